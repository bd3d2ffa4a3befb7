// Coefficients of incremental Fock formation.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Expresses the density change PA (and PB) in the NPrev earlier changes kept
// one after another in record IRwD (alpha, then for ISpin 1 beta, NTT words
// each): for k = 1 .. NPrev in turn, C(k) = <D_k, P> / <D_k, D_k> over both
// spins (0 for an earlier change of zero norm), clamped to [-3, 3], and P :=
// P - C(k) D_k.  On return PA (and PB) hold what remains; with ISpin 0 PB
// receives a copy of PA.  With IPrint > 0 and NPrev > 0 the size of the
// remainder and the coefficients are printed (" RMSU=" ...  "    CP:" ...).
// PB may be PA itself (one set of densities held).
// W is work of 2 NTT words.
void inccof(int4 IOut, int4 IPrint, int4 ISpin, int4 N, int4 NTT, int4 NPrev, int4 IRwD, real8* W, real8* C, real8* PA,
            real8* PB);

}  // namespace mrv
