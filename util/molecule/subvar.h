// Variables of a Z-matrix: their values put into the cards, and the names
// of Cartesian variables.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Puts the values of the NVar variables into the NZ cards: a value whose
// reference (LBl, LAlpha, LBeta) is +k or -k becomes Vals(k) or -Vals(k);
// a reference 0 keeps the card's value.  A reference beyond NVar (a
// damaged record) ends the link with a message naming the card.
void subvar(int NZ, const int4* LBl, const int4* LAlpha, const int4* LBeta, int NVar, const real8* Vals, real8* BL,
            real8* Alpha, real8* Beta);

// Writes the names of NVar Cartesian variables, three per card ("X1", "Y1",
// "Z1", "X2", ...), into the name area Names of LNames characters as a
// delimited text (util/print/text.h): a kind-5 delimiter, each name with a kind-2
// delimiter, a closing kind-5 delimiter.
void cartvn(int NVar, char* Names, int LNames);

}  // namespace mrv
