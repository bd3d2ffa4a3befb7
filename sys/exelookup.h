// Finding the executable of a link.
//
// A link's executable is "l<N>.exe".  A per-link directory of /Substn/
// decides first (without falling back); otherwise the entries of a
// ':'-separated search path are tried in order (an empty entry is the
// current directory): the Path argument, else the cached MORVA_EXEDIR of
// the environment copy, else the process's MORVA_EXEDIR.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mrv {

// Full path of the executable of Link.  No return when none is found (the
// failure lines and the stop with the system's error text; a program that is
// there without its execute permission is named, with one line, instead).  Path null:
// the cached search path or MORVA_EXEDIR.
std::string getexen(int Link, const char* Path = nullptr);
// The search path getexen takes when it is given none: the cached search
// path, else MORVA_EXEDIR ("" when neither is set).
std::string exepath();
// The entries of the ':'-separated search path Path, in order, an empty
// one (the current directory) kept as "".
std::vector<std::string> pathdirs(std::string_view Path);
// 1 when Name is executable in some directory of Path (Dst the full path),
// else 0 (also for an absent or empty Path).
int findexe(const char* Name, const char* Path, std::string& Dst);
// The message for the first directory entry of Path that holds Name as a
// regular file the process cannot execute (its execute bit not set): " The
// link program DIR/Name is not executable: ...", else "".
std::string noexe(const char* Name, const char* Path);
// True when the file exists and the execute bit that applies to the process
// is set: the owner's when the effective user owns it, else the group's when
// the effective group is the file's group, else the others'.
bool isexe(const char* Path);
// Looks for File in the directories of the environment variable VarName.
// Mode 0 accepts the first candidate, 1 one that exists, others one that
// exists with the owner's execute bit.  1 found (Dst set); 0 not found
// though some directory existed (Mode not 0); -1 otherwise.
int envfil(const char* VarName, const char* File, int Mode, std::string& Dst);

}  // namespace mrv
