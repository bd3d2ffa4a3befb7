// The coupling matrices of the SCI-PCM surface-charge equations and their
// products with trial vectors.
//
// N surface points XSrf (N x 3, column by column) with unit normals NrmSrf
// (N x 3), r_ab the distance of points a and b:
//   the normal-field matrix D (order N): D(a,b) = NrmSrf(a).(XSrf(a) -
//   XSrf(b)) / r_ab^3, D(a,a) = 0;
//   the potential matrix S over a second set of M <= N points (rows 1..M of
//   an array of leading dimension N, each the point IMap(P) of the N points,
//   IMap increasing): S(a,b) = W(b) / r_ab, S(a,a) = (W(a) - 1) Z(a).
//
// Memory modes IMem (what the matrix storage A holds):
//   0 nothing: the couplings are recomputed on every product;
//   1 the inverse distances of the N points, packed strictly lower triangle
//     by rows, entry (P-1)(P-2)/2 + Q = 1/r_PQ for P > Q (N(N-1)/2 words);
//   2, 3 the square matrix, D (N x N) or S (M x M), column by column.
// Products with operation Iop (two subspaces, n the vector length):
//   Iop 0: n = N (M in modes 2 and 3; callers pass M = N), subspace 1 D,
//          subspace 2 D^T, both scaled by PFac column 1;
//   Iop 1: n = N, D for both, subspace s scaled by PFac column s;
//   Iop 2: n = M, S and S^T, both scaled by PFac column 1;
//   Iop 3: n = N, D^T for both, subspace s scaled by PFac column s.
// The product of a trial vector v is u(a) = -PFac(a, j) (T v)(a).
#pragma once

#include "morvane/records.h"

namespace mrv {

// Words of matrix storage that mode IMem keeps for N points: 0, N(N-1)/2,
// N^2, or 2 N^2 (mode 3 keeps S after D).
wlen lenrfa(int4 IMem, int4 N);

// Fills A as mode IMem keeps it: in modes 2 and 3 Iop 1 builds D over the N
// points and Iop 2 S over the M points (another Iop leaves A alone); mode 1
// the inverse distances whatever Iop; mode 0 nothing.  Another mode ends the
// link ("Invalid IMem in GetRFA").
void GetRFA(int4 IMem, int4 Iop, int4 N, int4 M, const real8* XSrf, const real8* NrmSrf, const real8* Z,
            const real8* W, real8* A);

// The products of the new trial vectors of each active subspace s (LAct(s);
// NSub must be 2): vectors NDone(s)+1 .. NDone(s)+NNew(s) of length LDim(s)
// are read from file IFV(s) and their products written at the same places
// of file IFP(s).  V (LenV words) is the work array: the vectors, then the
// products, then the rest for the file routines.  Ends the link on "Wrong
// number of subspaces in DoRFA", "Out of memory type 1 in DoRFA", "Out of
// memory type 2 in DoRFA", and, after the line " Offending Iop = ..."
// on the output, "Invalid Iop in DoRFA" and "Invalid Imem"; nothing is
// written before these checks.  IOut is not used (the output is standard
// output).
void DoRFA(int4 IOut, int4 Iop, int4 IMem, int4 NSub, int4 N, int4 M, const real8* XSrf, const real8* NrmSrf,
           const real8* Z, const real8* W, const real8* PFac, const int4* IMap, const int4* IFV, const int4* IFP,
           const int4* LDim, const bool* LAct, const int4* NDone, const int4* NNew, const real8* A, real8* V,
           wlen LenV);

// Iop 1: all of L(1..N) true (true for N <= 0); Iop 2: any of them true
// (false for N <= 0).  Another Iop ends the link ("Invalid Iop for LogArr").
bool LogArr(int4 Iop, int4 N, const bool* L);

// For i = 1..Count the row IOff + i of G (leading dimension LDA, three
// columns) as a unit vector (UX, UY, UZ)(i) and its inverse length RInv(i).
void UnitVc(int4 LDA, int4 IOff, int4 Count, const real8* G, real8* UX, real8* UY, real8* UZ, real8* RInv);

}  // namespace mrv
