// Bucket files: four-index arrays of MO integrals and amplitudes on
// internal files of the read-write file, and the operations the correlated
// links apply to them through a work area, whatever its size.
//
// Conventions.  A "four-index array of dimensions m1, m2, m3, m4" holds
// element (p, q, r, s) (0-based) at word ((p*m2 + q)*m3 + r)*m4 + s: the
// last index runs fastest.  Pair lists are those of the single-bar buckets
// (docs/records.md): pairs p <= q with p outer (symmetric pairs, n(n+1)/2
// of them) and, for arrays antisymmetric in a pair, pairs p < q with p
// outer (n(n-1)/2).  A block of a contraction with "m x n" rows and
// columns is stored column by column (row index fastest).
//
// Every routine streams its files through Work (LWork words), in pieces
// as large as the area allows, and gives the same result with any area of
// at least the size its comment names; a smaller one ends the link with a
// message naming the routine.
#pragma once

#include "morvane/records.h"

namespace mrv {

// ---------------------------------------------------------------- expansions
// Each writes the full array to To (made its length) from the packed one in
// From.
//   expsym(1, N, ...): the N x N symmetric square of the triangle of pairs
//     (P, Q >= P), P outer.
//   exp78(N1, N2, ...): the (N1, N1, N2, N2) array of a rectangle of
//     symmetric pairs of N1 indices by symmetric pairs of N2.
//   expijs(.., NO, M): the (NO, NO, M) array of rows of symmetric pairs.
//   expabs(.., R, NV): the (R, NV, NV) array of columns of symmetric pairs.
//   expija(.., NO, NS): the (NO, NO, NS) array antisymmetric in its first
//     pair, from rows of pairs i < j (the diagonal 0).
//   expaba(.., R, NV): the (R, NV, NV) array antisymmetric in its last pair,
//     from columns of pairs b < c.
//   expand(.., NO, NV): the (NO, NO, NV, NV) array antisymmetric in both
//     pairs, from pairs i < j by pairs a < b.
// Work: at least 2 words.
void expsym(int4 Key, wlen N, int From, int To, real8* Work, wlen LWork);
void exp78(wlen N1, wlen N2, int From, int To, real8* Work, wlen LWork);
void expijs(int From, int To, wlen NO, wlen M, real8* Work, wlen LWork);
void expabs(int From, int To, wlen R, wlen NV, real8* Work, wlen LWork);
void expija(int From, int To, wlen NO, wlen NS, real8* Work, wlen LWork);
void expaba(int From, int To, wlen R, wlen NV, real8* Work, wlen LWork);
void expand(int From, int To, wlen NO, wlen NV, real8* Work, wlen LWork);

// ---------------------------------------------------------------- reordering
// To (made its length) receives the four-index array From of dimensions
// M1..M4 reordered, Y the result and X the input:
//   kind 1: Y(p, s, r, q) = X(p, q, r, s)  (dimensions M1, M4, M3, M2)
//   kind 2: Y(p, r, q, s) = X(p, q, r, s)  (M1, M3, M2, M4)
//   kind 3: Y(p, q, s, r) = X(p, q, r, s)  (M1, M2, M4, M3)
//   kind 4: Y(p, s, q, r) = X(p, q, r, s)  (M1, M4, M2, M3)
// With chemists' integrals X(i, j, k, l) = (ij|kl), kind 2 gives <ik|jl>
// and kind 3 then swaps the last two: <ik|lj>.  LBuf words of Work serve as
// the input and LBuf more as the output (2 LBuf <= LWork; at least 1 each).
void mattrn(wlen M1, wlen M2, wlen M3, wlen M4, int4 Kind, int From, int To, wlen LBuf, real8* Work);

// ---------------------------------------------------------------- arithmetic
// F2 = F2 + S F1 over Len words (sumn(f1, f2, n, -1.0): F2 - F1 in F2).
void sumn(int F1, int F2, wlen Len, real8 S, real8* Work, wlen LWork);
// F3 = A F1 + B F2 over Len words (F3 made that long when shorter).
void sumn3(wlen Len, int F1, int F2, int F3, real8 A, real8 B, real8* Work, wlen LWork);
// F = S F over Len words.
void multvc(int F, wlen Len, real8 S, real8* Work, wlen LWork);

// The contractions of two files into a block file (matca1, matcab) are
// util/linalg/filvec.h's.

// ---------------------------------------------------------------- small steps
// B = A with every value of magnitude below Thr set to 0 (N values; A and B
// may be the same array); returns the number set to 0.
long ipopvc(long N, const real8* A, real8 Thr, real8* B);

// The occupied-virtual block of one spin completed with its orbital
// energies E (NA values, the NO occupied first): NVec blocks of NO x
// (NA - NO) (occupied index fastest) from IFIn, element (i, a) divided by
// E(i) + Shift - E(NO + a), to IFOut (may be IFIn).
void formc1(int IFIn, int IFOut, const real8* E, real8 Shift, wlen NO, wlen NA, wlen NVec, real8* Work, wlen LWork);

// The AO form (packed, NBasis(NBasis+1)/2 reals, P) of an MO density of one
// spin given by its blocks: occupied-occupied (NO x NO, file IFOO),
// occupied-virtual (NO x NV, IFOV), virtual-virtual (NV x NV, IFVV), each
// by columns, times FOO, FOV and FVV; C the NBasis x (NO + NV) orbitals:
//   P = FOO Co Poo Co^T + FOV (Co Pov Cv^T + Cv Pov^T Co^T) + FVV Cv Pvv Cv^T.
// A file number 0 leaves its block out.  With IPrint above 1 the blocks
// are printed on unit IOut.
void mergzd(int IOut, int IPrint, wlen NO, wlen NV, wlen NBasis, int IFOO, int IFOV, int IFVV, real8 FOO, real8 FOV,
            real8 FVV, const real8* C, real8* P);

}  // namespace mrv
