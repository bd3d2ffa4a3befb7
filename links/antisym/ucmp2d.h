// The MP2 one-particle density of link 901.
#pragma once

#include <vector>

#include "morvane/records.h"

namespace mrv {

// The MP2 density from the amplitude buckets 22 to 24 and the double-bar
// buckets 11 to 18: its occupied-occupied and virtual-virtual blocks, the
// orbital response of its occupied-virtual block (mp2rlx), in the AO basis
// with the SCF density added, stored as density 8 of the generalized-
// density directory (603): the total density of a closed shell, the alpha
// and beta densities of an unrestricted reference.  E: the active orbital
// energies (alpha, then beta from word NOrbAc + 1); Work: N words.  Every
// orbital must be active (a frozen core is refused).
void UCMP2D(int4 IPrint, int4 IUnres, int4 NBasis, const real8* E, real8* Work, wlen N);

// The orbital response of the MP2 density: the occupied-virtual blocks Y of
// both spins (NO x NV each, occupied index fastest) that solve
//   (e_a - e_i) Y(i, a) + [Cv^T G(D_Y) Co](a, i) = R(i, a),
// R = (e_a - e_i) Y0(i, a) - [Cv^T G(D2) Co](a, i),
// with G the two-electron Fock part of the densities of both spins (J of
// their sum less K of the spin's own), D_Y = Co Y Cv^T + Cv Y^T Co^T and D2
// the AO form of the occupied-occupied and virtual-virtual blocks.  Y holds
// the start Y0 on entry (the blocks completed with the orbital energies)
// and the solution on return.  C: the active orbitals of each spin (N x
// NA), E their energies; a closed shell (Open false) has the alpha arrays
// alone.  The integrals come from the integral file of /IBF/ (508).
// Preconditioned conjugate gradients to a residual of 1.0D-10; a response
// that does not converge in 100 steps ends the link.
struct RlxSpin {
  int4 NO = 0;
  std::vector<real8> C, E, Y, D2;  // D2: packed AO form of the oo and vv blocks
};
void mp2rlx(int4 NBasis, int4 NA, bool Open, RlxSpin* S);

}  // namespace mrv
