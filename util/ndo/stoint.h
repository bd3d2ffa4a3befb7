// Integrals over normalised Slater-type valence functions
//   chi = (2 zeta)^(n + 1/2) / sqrt((2n)!) r^(n-1) exp(-zeta r) Y(l, m),
// s and p functions (real p along x, y, z).
#pragma once

#include "morvane/types.h"

namespace mrv {

// The Coulomb integral (s_A s_A | s_B s_B) in hartree of the ns function of
// exponent ZA on A and the n's function of exponent ZB on B, R bohr apart
// (R = 0: the one-centre integral).
real8 stogam(int4 NA, real8 ZA, int4 NB, real8 ZB, real8 R);

// The overlaps of the valence functions of two atoms: A with principal
// quantum number NA, exponent ZA and LA = 0 (s) or 1 (s, px, py, pz); the
// same for B; RAB = B - A (bohr, not both zero).  S (nA x nB, row by row,
// nA = 1 or 4 functions of A) receives <chi_A|chi_B>.
void stoovl(int4 NA, real8 ZA, int4 LA, int4 NB, real8 ZB, int4 LB, const real8 RAB[3], real8* S);

}  // namespace mrv
