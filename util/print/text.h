// Text helpers: keyword comparison, numbers as text, fixed-length line and
// text buffers, and delimited texts.
//
// A delimited text is a list of items in a fixed-length character area: each
// item is followed by a delimiter, one byte whose value is the delimiter's
// kind (1 to 7).  Kind 2 ends an item, kind 5 ends the text; a kind-5
// delimiter at position 0 opens a text and is skipped by getb.  Items never
// hold bytes below 32 (the card reader refuses them), so a delimiter can not
// be mistaken for text.
#pragma once

#include <string>
#include <string_view>

#include "morvane/records.h"

namespace mrv {

constexpr int DelItm = 2;  // delimiter kind: end of an item
constexpr int DelEnd = 5;  // delimiter kind: end of the text

// True when the first N characters of Fld and of Key are equal, letter case
// ignored; false when either is shorter than N or N < 1.  With N the
// field's length, a leading part of the keyword matches ("M" selects
// "Medium").
bool steqhc(std::string_view Fld, std::string_view Key, int N);

// How far apart two texts are, letter case ignored: the fewest single
// characters to insert, delete or replace, or adjacent pairs to swap, that
// turn A into B ("Checkpiont" and "CHECKPOINT" are 1 apart).  For the
// "did you mean" of a misspelt keyword.
int strdst(std::string_view A, std::string_view B);

// An integer as text, no blanks ("-12").
std::string decchr(int4 I);
// A real as text for listings: Code decimals in fixed notation ("1.09000"
// for 1.09 with Code 5), or, for magnitudes of 1.0D5 and above, in exponent
// form with the letter D ("1.23450D+05").
std::string fmtfp(real8 X, int Code);

// Writes S into the LText-character area Text from position Pos (0-based)
// and advances Pos past it.  What does not fit is cut; the result is false
// when something was cut.
bool putb(char* Text, int LText, int& Pos, std::string_view S);
// putb of decchr(I) and of fmtfp(X, Code).
bool puti(char* Text, int LText, int& Pos, int4 I);
bool putfp(char* Text, int LText, int& Pos, real8 X, int Code);
// Appends a delimiter of kind Kind; false (nothing written) when the area is
// full.
bool putdel(char* Text, int LText, int& Pos, int Kind);
// Appends the item S and a kind-2 delimiter, or nothing when both do not fit
// (result false).
bool putitm(char* Text, int LText, int& Pos, std::string_view S);
// Reads the item that starts at Pos into Item and moves Pos past its
// delimiter.  Returns the kind of that delimiter; at a kind-5 delimiter
// Item is empty, Pos stays and the result is 5; 0 when the area ends without
// a delimiter.
int getb(const char* Text, int LText, int& Pos, std::string& Item);

}  // namespace mrv
