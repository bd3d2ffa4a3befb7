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
// it; nothing of the input is dropped silently), -2 when the card holds a
// NUL byte, which no text holds: the reading stops at it, at once (an input
// of NUL bytes alone, /dev/zero, has no line end to wait for), and Card
// holds what came before it on its line.
int getcrd(std::FILE* In, std::string& Card, int MaxLen);

// True when Card separates job steps: its first ten columns read
// "--LINK1-- " in any letter case (text after column 10 is allowed), white
// space at the end of the card (a carriage return, a tab) not counted.
bool islk1(const std::string& Card);
// True when Card is no step separator but looks like a misspelt one.
// Close: its letters and digits are LINK1 alone, in any case, with other
// characters around or between them ("--LINK-1--", "-- Link1 --",
// "--Link_1", " --LINK1--" with a blank before it).  With Near as well:
// a card that starts with "--" and is at most two characters from
// "--LINK1--" ("--LNIK1--", "--LINK1--x").
bool lk1near(const std::string& Card, bool Near = false);

}  // namespace mrv
