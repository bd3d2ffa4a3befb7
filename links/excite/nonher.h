// The non-Hermitian (TDHF/RPA) subspace step of the disk Davidson: with
// P = A+B and Q = A-B, right vectors R = X+Y and left vectors L = X-Y obey
// P R = w L and Q L = w R, so that Q P R = w^2 R.  The projected problem is
// solved through the square root of the projected Q; the right and left
// vectors are then paired and scaled so that <L_i|R_j> = delta_ij.
#pragma once

#include <vector>

#include "morvane/records.h"

namespace mrv {

// B = (A + A^T)/2 for the N x N matrix A (by columns); B may not be A.
void symav(int4 N, const real8* A, real8* B);

// The projected problem of order N: P and Q (N x N, by columns, symmetric)
// the projections of the first matrix and of A-B.  Returns the eigenvalues
// w^2 (increasing) in Lam, the right coefficients Q^1/2 T in U and the left
// coefficients P Q^1/2 T / w in W (column i for root i), T the eigenvectors
// of Q^1/2 P Q^1/2.  Q is overwritten by its square root (negative
// eigenvalues of Q keep their sign).  A root with w = 0 keeps its left
// column unscaled.
void NHDiag(int4 N, const real8* P, real8* Q, real8* Lam, real8* U, real8* W);

// NHDiag on a basis of vectors of kinds that the two matrices do not
// couple (a closed shell's singlets and triplets): Kind[i] is the kind of
// basis vector i, and the problem of each kind is solved on its own, so
// that no root mixes two kinds however close their energies (a singlet
// and a triplet of one energy would come back as any two mixtures of
// them).  The roots of all kinds are merged in increasing order (on equal
// values the lower kind first); the columns of U and W of a root are zero
// outside its kind.  P and Q are not changed.
void NHDiagK(int4 N, const real8* P, const real8* Q, const std::vector<int4>& Kind, real8* Lam, real8* U, real8* W);

// The same for the symmetric N x N matrix H (by columns, symmetrised per
// kind): its eigenvalues in Lam, increasing (on equal values the lower
// kind first), the eigenvectors as the columns of U, each zero outside its
// kind.  H is not changed.
void HDiagK(int4 N, const real8* H, const std::vector<int4>& Kind, real8* Lam, real8* U);

// Index k (from 0) of the row not yet used with the largest |S(k, I)| (S
// R x R by columns; strictly larger than any earlier candidate and than 0,
// so ties keep the lowest k), marked used; -1 when no row qualifies.
int4 LRPick(int4 I, int4 R, const real8* S, std::vector<char>& Used);

// Lam(k) = <vector k of VecF | sum_j Prod_j C(j, k)>, k = 1..R: the
// expectation value of the matrix whose products are on ProdF (NDim
// vectors of length N) for the combination whose coefficients are column k
// of the NDim x R matrix on CoefF ("NHLam").
void NHLam(int4 NDim, int4 R, wlen N, int CoefF, int ProdF, int VecF, real8* Lam, real8* V, wlen LV);

// Pairs the first R left coefficient columns (LCoefF) with the first R
// right ones (RCoefF) by their largest overlaps, scales each pair to
// <L_i|R_i> = 1 (the left column takes the sign), renormalises each pair so
// that the expectation value of the first matrix (products on ProdF) for
// R_i equals sqrt|Lam_i| (Lam the w^2 of NHDiag; a pair off by more than
// 1e-6 is named in a " Renormalizing" line on IOut), writes the
// coefficients back and expands the R right and left vectors over the
// basis (NDim vectors of length N on BasisF) into RVecF and LVecF.  NSub
// columns of NDim words stand on each coefficient file.
void BiOrth(int IOut, int4 NDim, int4 R, int4 NSub, wlen N, int LCoefF, int RCoefF, int BasisF, const real8* Lam,
            int ProdF, int RVecF, int LVecF, real8* V, wlen LV);

}  // namespace mrv
