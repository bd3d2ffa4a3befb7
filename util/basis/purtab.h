// The suite's Cartesian components and pure functions of a shell.
//
// Cartesian components of a shell of type L in the suite's order (global
// component numbers 1 to 35): s; x, y, z; xx, yy, zz, xy, xz, yz; xxx, yyy,
// zzz, xyy, xxy, xxz, xzz, yzz, yyz, xyz; xxxx, xxxy, xxxz, xxyy, xxyz,
// xxzz, xyyy, xyyz, xyzz, xzzz, yyyy, yyyz, yyzz, yzzz, zzzz.  Pure
// functions: d0, d+1, d-1, d+2, d-2; f0, f+1, f-1, f+2, f-2, f+3, f-3; g0,
// g+1, g-1, ..., g+4, g-4, as combinations of the Cartesian components each
// normalised to one.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Component numbers: 1 to MaxCmp (s to g).
constexpr int MaxCmp = 35;

// x, y and z exponents of component number C (1 to MaxCmp).
int ipowx(int C);
int ipowy(int C);
int ipowz(int C);
// The factor that normalises Cartesian component C (1 to MaxCmp) on its own
// relative to x^L of its shell (the contraction coefficients of /B/ carry
// the normalisation of x^L): sqrt((2L-1)!! / ((2i-1)!! (2j-1)!! (2k-1)!!)).
double cmpnrm(int C);
// First and last component number of a shell of type L.
inline int cmpfst(int L) { return L * (L + 1) * (L + 2) / 6 + 1; }
inline int cmplst(int L) { return (L + 1) * (L + 2) * (L + 3) / 6; }

// Coefficients of the pure functions of a shell of type L (2, 3 or 4) over
// its Cartesian components: the coefficient of component m (0-based within
// the shell) in pure function n is T[m + ncart*n], ncart = (L+1)(L+2)/2.
const real8* purtab(int L);

// The coefficient of the Cartesian component x^Lx y^Ly z^Lz (normalised to
// one on its own) in the real solid harmonic of type L and order M (M > 0
// the cosine, M < 0 the sine function of |M|), the harmonic normalised to
// one: the general formula that purtab's g table is made of.
double solhar(int L, int M, int Lx, int Ly, int Lz);

}  // namespace mrv
