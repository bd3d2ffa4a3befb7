// The Fock matrices of one set of orbitals, for the links that evaluate
// the Hartree-Fock energy of orbitals they made themselves (the
// wavefunction reoptimisation): from the densities of the spin spaces and
// the core Hamiltonian, through the Coulomb and exchange service (jk.h,
// integrals recomputed over the job's basis /B/).
#pragma once

#include "morvane/records.h"

namespace mrv {

// KSM 1: P (packed) is the total density of a closed shell and
//   F = H + J(P) - K(P)/2;
// KSM 2: P holds the alpha density, the beta density Shift words further
// on, and F_s = H + J(Pa + Pb) - K(P_s), each F_s at the place of its P_s
// in F.  H is packed, of order N (the functions of /B/ as used, pure choice
// IPurD, IPurF).  NProc processes share the MDV words at X (jk.h); Thr the
// accuracy of the Fock matrices (0: the service's default).  Returns the
// two-electron energy's building block sum_s tr(P_s F_s), so that the
// Hartree-Fock electronic energy of the densities is
//   0.5 (sum_s tr(P_s H) + the result).
real8 formf(int4 N, int4 KSM, const real8* H, const real8* P, real8* F, wlen Shift, int IPurD, int IPurF,
            real8 Thr = 0.0, int NProc = 0, real8* X = nullptr, long MDV = 0);

}  // namespace mrv
