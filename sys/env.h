// The program's own copy of the environment, environment reads, and shell
// commands.
//
// The runtime never changes the process environment: values it stores
// (MORVA_EXEDIR) go into a private copy.  Reads (get_envint,
// ggeten) look at the process environment.  Programs started by gsyst or by
// the hand-over to the next link get the process environment, not the copy.
#pragma once

#include <string>
#include <string_view>

namespace mrv {

// Builds the copy from the process environment (done on first use anyway).
int cpyenv();
// 0-based index of the first of Count entries whose name (the text before
// '=', or all of it) is exactly Name; Count when there is none.
int locenv(int Count, char* const* Array, std::string_view Name);
// Adds one empty slot at the end of the copy.
int incenv();
// Stores Name=Value in the copy.  A name beginning with MORVA_EXEDIR also
// sets the cached search path of the executable lookup.
int fixenv(std::string_view Name, std::string_view Value);
// Stores Name=Value (decimal) in the copy.
int put_envint(const char* Name, long Value);
// The process environment variable read as an unsigned decimal: -1 when
// unset, -2 when the value does not begin with a digit (also when empty).
long get_envint(const char* Name);
// The process environment variable read as a count: -1 when unset or
// empty, -2 when the value is anything but decimal digits (a sign, a blank,
// trailing letters) or above Max.  The job start refuses counts that this
// rejects, so that "4abc" is never taken as 4 further down.
long get_envcnt(const char* Name, long Max);
// Copies the value of the process environment variable into Dst (at most
// Len characters, the rest NUL-filled); Dst unchanged when unset.
int ggeten(const char* Name, char* Dst, int Len);
// Prints the copy ("numenv is %d", then "myenvir[%d] is %s").
int dmpenv();

// The copy itself (count and NULL-ended array), built on first use.
int envcount();
char* const* envarray();
// Value of Name in the copy, or nullptr.
const char* envvalue(std::string_view Name);
// The cached search path: the value last stored for MORVA_EXEDIR in the
// copy; empty when none was stored.
const std::string& exepath_cache();

// Text in single quotes for a POSIX shell: every single quote inside
// becomes '\'' so that the shell gives back exactly Text.
std::string qarg(std::string_view Text);
// Runs Command through the system's shell and waits.  Only for commands
// that the suite builds itself; never hand it outside input unquoted.
int gsyst(const char* Command);

}  // namespace mrv
