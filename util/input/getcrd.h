// Card input: one line of a job's input at a time.
#pragma once

#include <cstdio>
#include <string>

namespace mrv {

// Reads the next line of In into Line, without its line end; a last line
// without a line end is a line.  Returns false at the end of the input (or
// on a read error, which the caller tells apart with ferror), Line empty.
bool getlin(std::FILE* In, std::string& Line);

// Reads the next card (line) from In into Card, without its line end and
// without trailing blanks.  A last line without a line end is a card.
// Returns 1 for a card, 0 at the end of the input, -1 when the card is longer
// than MaxLen characters (Card then holds all of it, so the caller can name
// it; nothing of the input is dropped silently).
int getcrd(std::FILE* In, std::string& Card, int MaxLen);

}  // namespace mrv
