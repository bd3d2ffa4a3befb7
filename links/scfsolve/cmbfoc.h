// The combined Fock matrix of a restricted open shell.
#pragma once

#include "morvane/records.h"

namespace mrv {

// From the alpha and beta Fock matrices FA, FB (packed, order N, atomic-
// orbital basis) and the M current orbitals of record IRwC (N x M), with NB
// closed-shell (doubly occupied) orbitals, NA - NB open-shell ones and the
// rest virtual, forms the one Fock matrix whose diagonalisation gives the
// orbitals of the restricted open shell.  In the orbital basis, block by
// block (row class, column class):
//   closed-closed FA/3 + 2FB/3   closed-open FB        closed-virtual (FA + FB)/2
//   open-open     FA/3 + FB/3    open-virtual FA       virtual-virtual 2FA/3 + FB/3
// It goes back to the atomic-orbital basis with S C (C itself when IRwS is
// 0, an orthonormal basis), is written to record IRwCmb (NTT words) and left
// in FA; FB is overwritten.  Prints the orbital-basis matrix at print level
// 4 and above, the atomic-orbital one at 3 and above.  V and W are work of
// N*N words each; Scr is not used.
void CmbFoc(int4 IOut, int4 IPrint, int4 N, int4 M, int4 NA, int4 NB, int4 IRwCmb, int4 IRwC, int4 IRwS, real8* FA,
            real8* FB, real8* V, real8* W, real8* Scr);

}  // namespace mrv
