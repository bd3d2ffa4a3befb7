// Integrals over normalised Slater-type valence functions
//   chi = (2 zeta)^(n + 1/2) / sqrt((2n)!) r^(n-1) exp(-zeta r) Y(l, m),
// s, p and d functions (real p along x, y, z; real d: dz2, dxz, dyz,
// dx2-y2, dxy).
#pragma once

#include "morvane/types.h"

namespace mrv {

// The Coulomb integral (s_A s_A | s_B s_B) in hartree of the ns function of
// exponent ZA on A and the n's function of exponent ZB on B, R bohr apart
// (R = 0: the one-centre integral).
real8 stogam(int4 NA, real8 ZA, int4 NB, real8 ZB, real8 R);

// The valence functions of one atom: s (principal quantum number N,
// exponent Zeta); px, py, pz (the same N and Zeta) when L >= 1; dz2, dxz,
// dyz, dx2-y2, dxy when L = 2, whose radial part CD[0] R(ND, ZD[0]) +
// CD[1] R(ND, ZD[1]) contracts two normalised Slater functions (CD[1] = 0
// for a single exponent).
struct STOShl {
  int4 N = 1;
  real8 Zeta = 0.0;
  int4 L = 0;
  int4 ND = 3;
  real8 ZD[2] = {0.0, 0.0}, CD[2] = {0.0, 0.0};
};

// The overlaps <chi_A|chi_B> of the valence functions of atoms A and B,
// RAB = B - A (bohr, not zero): S (nA x nB, row by row; 1, 4 or 9
// functions an atom, in the order above).
void stoovl(const STOShl& A, const STOShl& B, const real8 RAB[3], real8* S);

// The same for s (LA = 0) or s and p (LA = 1) functions of principal
// quantum number NA and exponent ZA on A, and the like on B.
void stoovl(int4 NA, real8 ZA, int4 LA, int4 NB, real8 ZB, int4 LB, const real8 RAB[3], real8* S);

}  // namespace mrv
