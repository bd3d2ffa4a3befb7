// Vectors and small matrices held on internal files of the job files
// (scratch files of the read-write file, util/rwf/rwfile.h), for the
// subspace solvers that keep their trial vectors out of memory.
//
// A file of vectors of length L holds vector k (from 1) at words
// (k-1)L+1 .. kL.  A matrix on a file is held column by column.  Every
// routine takes a work array V of LenV words for its transfers; a routine
// that cannot do its work in the words given ends the link with a message
// that names it.  Files are read and written from their start (negative
// file numbers in fileio terms), so no routine depends on or changes a
// caller's sequential position.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Norms(1..N) = the lengths |v_k| of the N vectors of length L on IFV.
void nrmbuc(int4 N, wlen L, int4 IFV, real8* Norms, real8* V, wlen LenV);

// Takes the Count vectors of length L of file IFSrc from vector First+1 on,
// orthogonalises each against the NDone + NNew vectors already on IFV (two
// Gram-Schmidt sweeps) and appends the ones it keeps to IFV after them,
// their lengths to Norms(NDone + NNew + 1 ...), counting them in NNew
// (which the caller sets to 0 before the first call of a batch).  The
// vectors on IFV are orthogonal, not normalised; Norms holds their lengths.
// A vector x is kept when what is left of it is not below the criteria,
// |x|^2 > Thr1 or max|x_i| > Thr2, and is not lost in rounding, |x|^2 >
// 1e-20 |x before|^2.  Needs 2L words of V; with room for all the vectors
// and a panel of 32 new ones, (NDone + NNew + Count + 32) L + 32 (NDone +
// NNew + Count) words, the vectors of IFV are read once and held in memory
// and each panel is freed of the vectors before it by matrix products.
void ortvec(real8 Thr1, real8 Thr2, wlen L, int4 Count, int4 First, int4 IFSrc, int4 IFV, int4 NDone, int4& NNew,
            real8* Norms, real8* V, wlen LenV);

// The M1 x M2 block on file FC (by columns) = the block (Acc 1) or 0 (Acc
// 0), plus F times
//   matca1: A^T B, A a K x M1 and B a K x M2 matrix on FA and FB (by
//           columns, the contracted index fastest);
//   matcab: A B^T, A an M1 x K and B an M2 x K matrix (by columns, the
//           result's index fastest).
// The factors are read in pieces of the contracted index as the work area
// allows.  Key is not used.  Needs M1 M2 + M1 + M2 words of Work.
void matca1(int4 Key, wlen K, wlen M1, wlen M2, int FA, int FB, int FC, real8 F, int4 Acc, real8* Work, wlen LWork);
void matcab(int4 Key, wlen K, wlen M1, wlen M2, int FA, int FB, int FC, real8 F, int4 Acc, real8* Work, wlen LWork);
// Writes to Fout the Nb x Na matrix of dot products of the Nb vectors of
// length L on F2 with the Na vectors on F1: element (j, k) = F2_j . F1_k
// (matca1 above with A the vectors of F2, B those of F1).  Needs Na Nb + Na
// + Nb words of V.
void matca1(wlen L, int4 Na, int4 Nb, int4 F1, int4 F2, int4 Fout, real8* V, wlen LenV);

// C(j, k) = the dot product of vector A1 + j of FA with vector B1 + k of FB
// (j < M1, k < M2; vectors of length L numbered from 0) into C, leading
// dimension LDC: one product of the library for each segment of the
// vectors' elements that V holds.  Needs M1 + M2 words of V.
void matdot(wlen L, int4 M1, int4 A1, int4 FA, int4 M2, int4 B1, int4 FB, real8* C, int4 LDC, real8* V, wlen LenV);

// Writes to Fout the NRHS vectors sum_i Y(i, k) Fv_i (k = 1..NRHS) of the N
// vectors of length L on Fv, the N x NRHS coefficients Y on Fc (one matrix
// product of the library for each segment of the vectors that V holds).
// Needs N NRHS + NRHS + N words of V.
void matca2(int4 N, int4 NRHS, wlen L, int4 Fc, int4 Fv, int4 Fout, real8* V, wlen LenV);

// Fout = the transpose of the NRow x NCol matrix on Fin.  Needs 2 NRow NCol
// words of V.
void transp(int4 NCol, int4 NRow, int4 Fin, int4 Fout, real8* V, wlen LenV);

// Takes a reduced matrix on IFile to the basis of the normalised vectors:
// Code 1, the N x N matrix: element (j, i) / (Norms(j) Norms(i)); Code 3, an
// N x M block: element (j, k) / Norms(j).  Coefficients over the normalised
// vectors go back to coefficients over the stored ones with Code 3 as
// well.  Needs N max(N, M) words of V.
void rescal(int4 Code, int4 N, int4 M, const real8* Norms, int4 IFile, real8* V, wlen LenV);

// Removes vector IDrop (from 1) of the N vectors of length L on IFile: the
// vectors after it move down by one.
void delvec(wlen L, int4 N, int4 IDrop, int4 IFile, real8* V, wlen LenV);

// Makes IFile accept a write of Len words at word Pos: a file shorter than
// Pos + Len is lengthened (with zeros).  V and LenV are not needed.
void fixfil(int4 IFile, wlen Pos, wlen Len, real8* V, wlen LenV);

// Inverts the N x N matrix A in place by an LU factorisation with partial
// pivoting and returns true, with Det its determinant; it returns false
// (A then undefined) when a pivot falls to 1e-12 of the largest element of
// A or below.  One step of refinement X <- X + X (1 - A X) follows, with the
// matrix read back from IFA (which holds A column by column): IMode 1 in
// memory (W at least 2 N^2 words), IMode -1 a column at a time (W at least
// 2N words); IMode 0 or too little W: no refinement.  IOut > 0 prints the
// failed pivot.
bool inv2(int4 IOut, int4 IMode, int4 N, real8* A, real8* W, wlen LW, int4 IFA, real8& Det);

// Chooses the trial vector to drop from a singular reduced matrix A (N x N,
// in the basis of the normalised vectors) and takes it out: IDrop (from 1)
// is the index with the largest weight in the singular vector of A's
// smallest singular value (the later index on equal weights).  Row and
// column IDrop leave A, which is then held contiguous at order N-1, and
// Norms(IDrop) leaves Norms.
void reddim(int4 N, int4& IDrop, real8* Norms, real8* A);

// Solves the N x N reduced problem (1 - R) y_k = B_k of NRHS right-hand
// sides by DIIS on the fixed-point iteration y <- B_k + R y: R^T is on IFRT,
// B (N x NRHS) on IFRB, and the coefficients y go to IFRX.  The extrapolation
// over all the iterates held is the least-squares combination of their
// residuals (a residual difference that is not independent of the earlier
// ones, what is left of it at most Cut2 of its length, is dropped);
// the iteration of one right-hand side stops when the largest residual is
// at most Cut1 (relative to the largest element of B_k, when above 1), at
// the latest after 4N + 20 steps with the best iterate.  IDiis returns the
// largest number of steps a right-hand side took.  IPrint 1 and above print
// the steps.  Memory of its own (the reduced problem is small); V, LenV are
// not used.
void diis(int4 IPrint, int4 IFRT, int4 IFRB, int4 IFRX, int4 N, int4 NRHS, real8 Cut1, real8 Cut2, int4& IDiis,
          real8* V, wlen LenV);

}  // namespace mrv
