// Results on a layer's system carried onto the coordinates of the real
// system through the link atoms' positions: a link atom i with partner m(i)
// and distance factor g(i) sits at C(m) + g (C(i) - C(m)), so a derivative
// with respect to it goes g to atom i and 1 - g to the partner.
#pragma once

#include "morvane/types.h"

namespace mrv {

// X the gradient (3 NAtoms reals), Y a work vector of as many.  Y = X when
// CopyIn is odd, else Y = Y + X; then for each atom i with Map[i] not 0 the
// share 1 - G[i] of X(i) moves from atom i to atom Map[i]; X = Y when
// CopyOut is odd.
void PrjGrd(int CopyIn, int CopyOut, int NAtoms, const int4* Map, const real8* G, real8* X, real8* Y);

// H the force-constant triangle of the 3 NAtoms coordinates (lower, by rows),
// transformed in place; T a work triangle of as many reals.
void PrjHes(int NAtoms, const int4* Map, const real8* G, real8* H, real8* T);

// Row R (1-based) of the matrix S of NR rows and N columns (row fastest)
// into V (Dir 0), or V into that row (Dir 1).
void RowCpy(int R, int NR, long N, real8* S, real8* V, int Dir);

// The coordinate-derivative blocks of the electric-property record P
// (record 619, N3 = 3 NAtoms; docs/records.md) projected row by row as
// PrjGrd does; V and W work vectors of N3 reals.  Blocks past the length
// LenP of P are left alone.
void PrjPrp(int NAtoms, const int4* Map, const real8* G, real8* P, long LenP, real8* V, real8* W);

}  // namespace mrv
