// pluck: copies the marked blocks of text files (the archive blocks of a
// job's output, for instance) to standard output.
#pragma once

#include <cstdio>

namespace mrv {

// Copies the blocks of the open text file IN to OUT.  A block starts at a
// line with a backslash in columns 1 to 6 and ends with the first line, from
// there on, that holds an at mark; a block not closed runs to the end of the
// file.  Lines are records of up to 132 characters (longer ones are cut);
// one leading blank of each copied line is dropped and trailing blanks go.
void pluck(std::FILE* in, std::FILE* out);

}  // namespace mrv
