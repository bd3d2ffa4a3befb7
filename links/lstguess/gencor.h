// Structures on the linear synchronous transit path: every interatomic
// distance interpolated linearly between reactant (p = 0) and product
// (p = 1), and the Cartesian coordinates whose distances fit these best.
#pragma once

#include "morvane/records.h"

namespace mrv {

// The structure CX at path parameter P between the reactant CR and the
// product CP (N atoms in the same order, bohr).  Up to four atoms are
// placed from the distances exactly, in the frame of atom 1 at the origin,
// atom 2 on +z, atom 3 in the xz-plane (x >= 0), atom 4 on the +y side;
// more atoms by the least-squares fit of LSFun1 (weights R**-4), started
// from the interpolated coordinates of CR and CP (both in that frame), by
// newrap (Abs its eigenvalue rule).
// Arrays, all the caller's: R, W (3N(3N+1)/2 each), DP (3N), Y (3N) and
// the distance work RC (3N(3N+1)/2) one after another from R on (the fit's
// function finds them there); X, G, Step, EVal, S1, S2 (3N each), H and
// EVec (3N x 3N).  DP: the derivative of the placed coordinates by P (atom
// 2's z and atom 3's x and z; zeros beyond).  The fit ends at a minimum
// of the misfit: one that stops on a saddle (the start of a collinear
// chain) is moved off it along its lowest mode and run again.  Ok false
// when the fit did not converge, or stayed on a saddle (CX then from its
// last point).
void GenCor(int4 IOut, int4 IPrint, int4 N, const int4* IAn, const real8* CR, const real8* CP, real8* CX, real8 P,
            real8* R, real8* W, real8* DP, real8* Y, real8* X, real8* G, real8* H, real8* Step, real8* EVal,
            real8* EVec, real8* S1, real8* S2, bool Abs, bool& Ok);

// The weighted misfit F = sum over pairs i > j of W(i,j) (s_ij - R(i,j))**2
// of the structure Y unpacked from the NV = 3N - 6 free coordinates X (s
// its distances, also left in RC), its gradient G (NV) and second
// derivatives H (NV x NV).
void LSFun1(int4 IOut, int4 IPrint, int4 NV, int4 N, const real8* R, const real8* W, real8* Y, real8* RC,
            const real8* X, real8& F, real8* G, real8* H);

// The coordinates of the N atoms (3N, the first three atoms in the frame)
// from the free coordinates X: z of atom 2, x and z of atom 3, then x, y, z
// of atoms 4 to N.
void unpkx(int4 N, const real8* X, real8* C);

}  // namespace mrv
