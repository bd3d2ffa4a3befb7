// Formatted (fixed-field) card input: numbers read by columns, as the
// links' input lines in the notation of a format give them ("8F10.4": up to
// eight reals in fields of 10 columns, 4 implied decimals).
//
// A field of W columns holds one number; blanks anywhere in it are ignored
// and an all-blank field reads as 0.  A real is an optional sign, digits
// with an optional decimal point, and an optional exponent: a letter E or D
// (either case) with an optional sign and digits, or a sign and digits
// directly ("1.5-3" is 1.5E-3).  A real written without a decimal point has
// D implied decimals: in a field of F12.10, "1" reads as 1.0E-10 and
// "1.0" as 1.0.  An integer field (Iw) holds an optional sign and digits.
// A card shorter than a field reads as if padded with blanks.
#pragma once

#include <string>
#include <string_view>

#include "morvane/records.h"

namespace mrv {

// The real of the field Fld with D implied decimals; false (X unchanged)
// when the field is no number.
bool fxnum(std::string_view Fld, int D, real8& X);

// The next card of the job's input.  At the end of the input the link ends
// with " The input ended where What was expected."
std::string fxcard(std::string_view What);

// The real (integer) of the W columns of Card from column Col (from 1), D
// implied decimals.  A field that is no number ends the link with a line
// that names the input line, the columns, the field and What.
real8 fxreal(const std::string& Card, int Col, int W, int D, std::string_view What);
int4 fxint(const std::string& Card, int Col, int W, std::string_view What);

// N reals in fields of W columns (D implied decimals), PerLine to a card,
// the values running on from card to card (a new card after every PerLine
// fields).
void fxreals(long N, int PerLine, int W, int D, real8* X, std::string_view What);

// Reads to the end of the current input section: the cards up to and
// including the next blank card, or to the end of the input.
void rdweof();

}  // namespace mrv
