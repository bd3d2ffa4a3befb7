// The front end's command line.
#pragma once

#include <cstdio>
#include <string>

namespace mrv {

// The longest name a file-name record holds (1024 characters with the NUL).
constexpr int MaxNameLen = 1023;

// Directory delimiter of file names ('/').
char dirdel();
// Character that starts a switch on a command line ('-').
char swflag();

// The five optional texts of the front end's command line
//   morvane [-scrdir=DIR] [-exedir=DIR] [input [output [copy]]]
// Switches may stand anywhere; the file names are taken in order.  An absent
// text is left empty.  Returns 0, or 1 after printing the fault and the usage
// line on Out (an unknown switch, an empty value, a switch given twice, a
// fourth file name, a text longer than MaxNameLen).
int prsarg(std::FILE* Out, int Argc, const char* const* Argv, std::string& Scr, std::string& Exe, std::string& Inp,
           std::string& OutNam, std::string& Copy);

}  // namespace mrv
