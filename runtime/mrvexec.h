// Hand-over from the ending link to the next one.
//
// The next link gets the command line
//   l<N>.exe MEM CHK k INT k RWF k D2E k SCR k INP k OUT k
// (MemNxt, then the seven job files with their keep flags).  A plain build
// replaces the process by the next link's program directly.  A parallel
// build writes the exec data file MVX-Exec.Dat in the current directory and
// ends through the kit's exit, which runs lexec.
#pragma once

#include <string>
#include <vector>

namespace mrv {

// Name of the exec data file.
constexpr const char* ExecFile = "MVX-Exec.Dat";

// The sixteen words of the next link's command line.
std::vector<std::string> execwords(const std::string& Exe);
// Starts link Link; does not return.
[[noreturn]] void mrvexec(int Link);
// Runs the exec data file: 0 when there is none; otherwise it reads and
// deletes it and replaces the process by the program it names.  A file that
// cannot be read, a malformed one, one naming anything but the executable
// that getexen finds for its link, and a failed replacement are error ends.
int lexec();

}  // namespace mrv
