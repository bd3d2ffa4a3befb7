// Printing text held in integer words.
#pragma once

#include <cstdio>
#include <string_view>

namespace mrv {

// Characters held in one 4-byte integer word.
inline int nchrpw(int) { return 4; }
// Prints the first N characters of Text on Out, trailing blanks and NULs
// dropped, in lines of at most setlnl characters (72 unless set); each line
// starts with a blank when Lead is not 0.  Nothing is printed for an empty
// text.
void strout(std::FILE* Out, const void* Text, int N, int Lead);
// Sets the line length of strout (at least 1) and returns the one before.
int setlnl(int N);
// Length of Text up to its last character that is neither blank nor NUL.
int linend(std::string_view Text);

}  // namespace mrv
