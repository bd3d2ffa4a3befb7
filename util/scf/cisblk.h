// The singles-vector kernels that links 914 and 1014 share: a vector
// taken to an AO matrix and an AO matrix back to the occupied-virtual
// block, and the six pieces of an excited state's gradient terms built
// from its vector T and F = U^T G U.
//
// T is the state's singles vector of one spin (NVir x NOcc over the active
// orbitals, virtual fastest); F is the two-electron AO matrix G of that
// vector in the basis of all NBsUse orbitals U.  The pieces are laid out
// over all orbitals of the spin: NO occupied (the NFC = NO - NOcc frozen
// ones first) and NV virtual (the NV - NVir frozen ones last); rows and
// columns of frozen orbitals stay 0.
//
//   C1   (NV x NO)  C1(b, NFC+i)      = 2 sum_a F(NO+a, NO+b) T(a,i)
//   C2   (NV x NO)  C2(a, j)          = 2 sum_i F(j, NFC+i) T(a,i)
//   F1ij (NO x NO)  F1ij(NFC+i,NFC+j) = sum_a T(a,i) T(a,j)
//   F1ab (NV x NV)  F1ab(a, b)        = sum_i T(a,i) T(b,i)
//   S1ij (NO x NO)  S1ij(NFC+i, j)    = sum_a T(a,i) F(NO+a, j)
//   S1ab (NV x NV)  S1ab(a, b)        = sum_i T(a,i) F(NO+b, NFC+i)
//
// Sums run over active indices; all matrices column by column, F with
// leading dimension LdF.  Each builder clears its whole output first.
#pragma once

#include "morvane/records.h"

namespace mrv {

void TFBlkA(int4 NOcc, int4 NVir, int4 NO, int4 NV, int4 LdF, const real8* T, const real8* F, real8* P);
void TFBlkB(int4 NOcc, int4 NVir, int4 NO, int4 NV, int4 LdF, const real8* T, const real8* F, real8* P);
void TFBlkC(int4 NOcc, int4 NVir, int4 NO, const real8* T, real8* P);
void TFBlkD(int4 NOcc, int4 NVir, int4 NV, const real8* T, real8* P);
void TFBlkE(int4 NOcc, int4 NVir, int4 NO, int4 LdF, const real8* T, const real8* F, real8* P);
void TFBlkF(int4 NOcc, int4 NVir, int4 NO, int4 NV, int4 LdF, const real8* T, const real8* F, real8* P);

// The singles vector of one spin (NOcc x NVir, virtual fastest) as the AO
// matrix D = Co X Cv^T (N x N, column by column); C holds the NOcc
// occupied then the NVir virtual orbitals (N rows).
void CISXAO(int4 N, int4 NOcc, int4 NVir, const real8* C, const real8* X, real8* D);
// The occupied-virtual block of an AO matrix F: G(a,i) = (Co^T F Cv)(i,a)
// = (Cv^T F^T Co)(a,i), virtual fastest (the product of a vector whose AO
// matrix CISXAO formed, D = Co X Cv^T).
void RdOVBk(int4 N, int4 NOcc, int4 NVir, const real8* C, const real8* F, real8* G);

}  // namespace mrv
