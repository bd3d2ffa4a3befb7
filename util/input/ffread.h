// Card input of the links: the job's input unit and the free-format reader.
//
// The job's input (unit 5) is the input copy of the job step, a plain text
// file that can be rewound.  One cursor reads it line by line and counts the
// lines consumed from the start of the file, so that a link can leave that
// count in /Info/ word 2 and the next link that reads input (drum rewinds
// and skips that many lines) starts right after them.
//
// The free-format reader takes one line (a card) at a time from the cursor
// and hands out its fields one after another, each with its kind: "INT ",
// "FP  ", "STR " or "END " (no more fields on the card).  The rules are in
// docs/input.md.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morvane/records.h"

namespace mrv {

// ---------------------------------------------------------------------------
// The input unit (line cursor).

// Opens the file Name as the job's input, read only, with the line count at
// 0.  An input already open is closed first.  A file that cannot be opened
// ends the link through gperror.
void inpopn(const char* Name);
// Makes the open stream F the job's input from its current position, with
// the line count at 0; the cursor closes F in inpcls.  (Tests hand in
// fmemopen streams.)
void inpatt(std::FILE* F);
// Makes Text the job's input (written to a temporary file); for tests.
void inptxt(std::string_view Text);
// Closes the job's input; reading then meets the end of the input at once.
void inpcls();
// Reads the next line into Line, without its line end (a carriage return
// before the line end is dropped as well).  Returns 0 for a line (counted),
// 1 at the end of the input, 2 on a read error.
int inprd(std::string& Line);
// Rewinds the input and reads N lines, counting them.  NRead receives the
// lines actually read; the result is 0 when all N were read, 1 when the
// input ended first, 2 on a read error (drum reports "after" NRead + 1).
int inpskp(long N, long& NRead);
// Lines consumed since the start of the input file.  A link that reads
// cards leaves this count in Info(2) before it ends.
long inpcnt();

// ---------------------------------------------------------------------------
// The free-format reader.

// Field kinds, four characters as in the suite's messages.
inline constexpr std::string_view FFInt = "INT ";
inline constexpr std::string_view FFFp = "FP  ";
inline constexpr std::string_view FFStr = "STR ";
inline constexpr std::string_view FFEnd = "END ";

// Longest card the reader accepts (trailing blanks not counted).
constexpr int LenCrd = 1024;

// One field of the current card.
struct FFld {
  std::string_view Kind = FFEnd;  // FFInt, FFFp, FFStr or FFEnd
  int4 I = 0;                     // "INT ": the value
  real8 X = 0.0;                  // "FP  " and "INT ": the value as a real
  std::string S;                  // the field as written ("" for "END ")
  int Num = 0;                    // position of the field on the card, from 1
  bool is(std::string_view K) const { return Kind == K; }
};

// Prepares the reader for a new section: forgets the current card.  ISet is
// the set-up value of the caller (IOp(34) in drum and in the charge card's
// reader); every value reads from the job's input.
void ffset(int ISet);
// Reads the next card.  Returns 0 when a card is ready (possibly blank: its
// first field is then "END "), 1 at the end of the input.  A card longer
// than LenCrd characters, or holding a control character other than a tab,
// ends the link with a message that names its line.
int ffread();
// The code of the first control character of S other than a tab (NUL
// included), or -1 when it holds none.
int ctlchr(std::string_view S);
// Ends the link with " Input line N holds a control character (code C)."
// when S, line Line of the input, holds one (ctlchr).
void chkctl(std::string_view S, long Line);
// The next field of the current card ("END " when none is left).  An integer
// or a real outside the range of its kind ends the link with a message.
FFld ffget();
// The next field as an integer.  IEnd -1: the end of the card gives IDef;
// IEnd 0: the end of the card is an error.  A field of another kind ends
// the link through fferr.
int4 iffget(int IEnd, int4 IDef);
// The next field as a real; a whole number is taken as a real.  IEnd as for
// iffget.
real8 rffget(int IEnd, real8 XDef);
// The next field as a logical: T, TRUE or .TRUE. and F, FALSE or .FALSE.
// (letter case ignored), or an integer, true when odd.  IEnd as for
// iffget.
bool lffget(int IEnd, bool LDef);
// The reader's error end: prints what the field F (by default the last field
// taken) is, the kinds that were expected there (Expected lists 4-character
// kinds, "INT STR END " say; empty: none), and the card with its line
// number, then ends the link.
[[noreturn]] void fferr(std::string_view Expected);
[[noreturn]] void fferr(std::string_view Expected, const FFld& F);
// The kind the text S has as a field ("INT ", "FP  " or "STR "; a number
// outside the range of its kind is "STR "), with its value in I or X.
std::string_view fftype(std::string_view S, int4& I, real8& X);
// Where the fields of a card lie, as the reader cuts them (blanks, tabs
// and commas between): the start and the length of each, in order.  For
// callers that look at a whole card before they read it.
std::vector<std::pair<std::size_t, std::size_t>> fffields(std::string_view Card);
// Prints the current card with its line number (" Input line 12: ..."), for
// error messages that concern the card.
void ffshow();
// A note on the current card that ffshow (and so fferr) prints after it,
// one or more lines each starting with a blank: what a newcomer's likely
// mistake on this card is.  Forgotten when the next card is read.
void ffnote(std::string_view Text);
// The current card and the number of its line in the input.
const std::string& ffcard();
long ffline();

}  // namespace mrv
