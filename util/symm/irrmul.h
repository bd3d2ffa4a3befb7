// The multiplication table of the irreducible representations of the
// point groups in use (D2h and its subgroups, at most 8 irreducible
// representations, numbered from 1 in the order in which the product of
// irreps i and j is irrep ((i-1) XOR (j-1)) + 1, as for Ag, B1g, B2g, B3g,
// Au, B1u, B2u, B3u and the subgroups' orders A1, A2, B1, B2 ...).
#pragma once

#include "morvane/types.h"

namespace mrv {

// The 8 x 8 table, packed: MulTab[(i-1) + 8 (j-1)] the irrep of the
// product of irreps i and j.
void getmt(int4* MulTab);
// Spreads the packed MP x NP block at the start of A (leading dimension MP)
// in place over the LdA x NA array A (LdA >= MP, NA >= NP; the other
// entries are left as they were).  Mode 0; Scratch is not used.  So getmt
// then unpcki(0, s, MulTab, 10, 10, 8, 8) leaves MulTab(i,j) at
// MulTab[(i-1) + 10 (j-1)].
void unpcki(int Mode, int4& Scratch, int4* A, int LdA, int NA, int MP, int NP);

}  // namespace mrv
