// srcsplit: cuts a file of fixed-form program source into one file per
// program unit (or per "*deck" card), each named after its unit, in the
// current directory.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace mrv {

// Extension of the output names from the input file's name: "F" for .F,
// "FF" for .FF or .ff, "for" for .FOR or .for, "f" otherwise.
std::string srcext(std::string_view input);

// What one source line says about the name of the unit it starts.
struct UnitName {
  enum Kind {
    None,      // comment or blank line: try the next line
    Named,     // the unit is called Name
    KeepTemp,  // a heading with an empty name: the unit keeps its temporary name
    Main,      // a main program without a name: the next free mainNNN.f
    BlkDta,    // a block-data unit without a name: the next free blkdtaNNN.f
  } kind = None;
  std::string name;  // lower case, without extension (Named only)
};
UnitName unitname(std::string_view line);

// True when LINE ends a program unit: an END statement alone on its line,
// with nothing but blanks (or a tab) in columns 1 to 6.
bool isendline(std::string_view line);

// True when NAME may be used as a file name in the current directory: no
// directory part, no "..".
bool plainname(std::string_view name);

// Reads the next line, with its line feed, into LINE; false at the end of
// the input.  A line of 1024 characters or more is cut to 1023, reported on
// standard error, and ended with a line feed.  A last line without a line
// feed is returned as it is.
bool srcline(std::FILE* in, std::string& line);

// The whole program: arguments ARGV[1..ARGC-1]; returns the exit status.
int srcsplit(int argc, char** argv);

}  // namespace mrv
