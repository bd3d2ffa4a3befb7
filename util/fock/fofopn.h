// The open-shell Fock build from the stored two-electron integrals.
#pragma once

#include "morvane/records.h"

namespace mrv {

// The two-electron parts G1 (alpha) and G2 (beta) of the Fock matrices
// (packed, order N) of the densities D1 (alpha) and D2 (beta) from one pass
// over the integral file of Ibf (/IBF/):
//   G1 = J(D1 + D2) - K(D1), G2 = J(D1 + D2) - K(D2).
// D1 and D2 are overwritten (combined for Raffenetti-format integrals).
// Buf holds two buffers of /IBF/ word 29 integers; IRMode below 2 reads
// the file (1 becomes 2 on return), 2 or more takes the integrals from the
// two buffers as an earlier pass left them.  ISymM 2 asks for the integrals
// to be expanded over the symmetry operations, which only unsorted
// Raffenetti integrals allow; the integral files of this build carry no
// symmetry (/IBF/ word 30 = 0).  A wrong integral count ends the link
// (" Bad integral count:").  ISupM 3 (canonical) or 4 (square) takes the
// integrals from the Raffenetti forms S1 and S2 that lodraf made of the
// file instead (util/fock/fofclo.h).
void FoFOpn(int IOut, int4 N, IBFRec& Ibf, real8* D1, real8* D2, real8* G1, real8* G2, int4* Buf, int4 ISymM,
            int4& IRMode, int4 ISupM = 0, const real8* S1 = nullptr, const real8* S2 = nullptr);

}  // namespace mrv
