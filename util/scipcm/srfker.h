// Kernels over the points of the SCI-PCM cavity surface.  Arrays of points
// are held column by column with the number of points N as leading
// dimension (all x, then all y, then all z); nuclear coordinates atom by
// atom (x, y, z of atom 1, then of atom 2, ...).  Point numbers count from 1.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Adds to F (N x 10) the potential, field and field gradient of the NAtoms
// nuclei of charges AtmChg at C at the N points X, column by column:
// 1 the potential, 2-4 the field in the order z, y, x, 5-10 the field
// gradient in the order zz, yz, yy, xz, xy, xx (E_ab = Z (delta_ab/r^3 -
// 3 d_a d_b / r^5)).
void NucFld(int4 N, const real8* X, int4 NAtoms, const real8* C, const real8* AtmChg, real8* F);

// The solid-angle sum seen from point K over the points I1..I2 of X (N x 3)
// with the vectors V (N x 3, the unit normals) and weights W:
// sum W_i (d_i . V_i) / |d_i|^3, d_i = X_i - X_K, in point order; 0 for
// I2 < I1.  Point K itself is not skipped.
real8 SolAng(int4 I1, int4 I2, int4 K, int4 N, const real8* X, const real8* V, const real8* W);

// SolAng's sums of all N points at once, each over all the other points:
// D(k) = sum over i != k of W_i (d_i . V_i) / |d_i|^3, d_i = X_i - X_k;
// the distance of a pair is taken once for both of its points (the sums
// in another order than SolAng's).
void SolAll(int4 N, const real8* X, const real8* V, const real8* W, real8* D);

// Copies the NRow x NCol block of Src (leading dimension LDS) into Dst
// (leading dimension LDD); nothing when NRow or NCol is below 1.
void BlkCpy(int4 NRow, int4 LDS, int4 LDD, int4 NCol, const real8* Src, real8* Dst);

// The end of a surface on which the solvation cannot be computed: the
// warning lines and the error end "Surface Problems in SciFoc".
[[noreturn]] void srfbad();

}  // namespace mrv
