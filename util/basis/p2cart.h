// Symmetric matrices between the basis as used (pure or Cartesian d and f)
// and the NB6 Cartesian components of /B/ (numbering AOS(MaxShl + s)).
#pragma once

#include "morvane/records.h"

namespace mrv {

struct BRec;

// Densities to the Cartesian components: P6 = T P T^T shell pair by shell
// pair, T = purtab(l) for a pure shell and the identity otherwise.  NMat
// packed matrices over the basis as used (IPurD, IPurF: pure 0, Cartesian
// non-zero), one after another, give NMat packed matrices of order NB6.
void p2cart(int IPurD, int IPurF, int NMat, const real8* P, real8* P6);

// Vectors (orbitals) to the Cartesian components: C6 = T C shell by shell.
// NVec vectors over the basis as used, leading dimension LdC, give NVec
// vectors of NB6 words one after another.
void v2cart(int IPurD, int IPurF, int NVec, const real8* C, long LdC, real8* C6);

// Operators back to the basis as used: F = T^T F6 T shell pair by shell
// pair, for NMat packed matrices of order NB6 one after another.
void f2pure(int IPurD, int IPurF, int NMat, const real8* F6, real8* F);

// The same for square matrices that need not be symmetric, over the basis
// of the record Bs (its AOS numbering): NMat N x N squares (column by
// column, one after another) to NMat NB6 x NB6 squares, M6 = T M T^T, and
// back, M = T^T M6 T.
void p2carts(const BRec& Bs, int IPurD, int IPurF, int NMat, const real8* P, real8* P6);
void f2pures(const BRec& Bs, int IPurD, int IPurF, int NMat, const real8* F6, real8* F);

}  // namespace mrv
