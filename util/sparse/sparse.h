// Sparse matrices of the suite: compressed columns, their storage as
// internal files of the read-write file, and the Cholesky factor of a
// symmetric positive definite matrix with its inverse.
#pragma once

#include <string>
#include <vector>

#include "morvane/records.h"

namespace mrv {

// An N x N sparse matrix by compressed columns, indices from 0: the
// entries of column j are I(k), X(k) for k from P(j) to P(j+1) - 1, rows
// ascending.  A symmetric matrix keeps its lower triangle (Sym).
struct SpMat {
  int4 N = 0;
  bool Sym = false;
  std::vector<long> P;
  std::vector<int4> I;
  std::vector<real8> X;
  long nnz() const { return P.empty() ? 0 : P.back(); }
  // Element (i, j), 0-based (the mirror of the lower triangle when Sym).
  real8 at(int4 i, int4 j) const;
};

// The lower triangle of the packed symmetric A of order N, keeping the
// diagonal and the elements with |a| > ZThr.
SpMat sppack(int4 N, const real8* A, real8 ZThr);

// The symmetric matrix of order N held by NItems 4-word items (word 1 the
// row and column from 1 as two 4-byte integers, row >= column, words 2 to
// 4 three values): value column Col (1 to 3), keeping the diagonal and the
// elements with |a| > ZThr.  A position given twice adds up.
SpMat unpklt(int4 N, long NItems, const real8* Items, int4 Col, real8 ZThr);

// A + F B over the union of the two patterns (both symmetric or both not).
SpMat spad2(const SpMat& A, real8 F, const SpMat& B);

// The packed lower triangle of a symmetric sparse matrix (NTT words at A).
void spunpk(const SpMat& S, real8* A);

// Stores S as internal file IFile and reads it back; layout in
// docs/records.md ("Sparse storage").  A file that does not hold a sparse
// matrix ends the link.
void spstor(int4 IFile, const SpMat& S);
SpMat spretr(int4 IFile);

// What is wrong with the structure of M ("" when nothing): column pointers
// that do not start at 0 and grow to the element count, row indices out of
// range or not ascending in a column, an element above the diagonal of a
// symmetric matrix (its lower triangle), a value that is not a finite
// number.
std::string spbad(const SpMat& M);
// Ends the link with " Sparse matrix <Title> is damaged: <what>." when
// spbad finds M faulty.
void checkf(const std::string& Title, const SpMat& M);
// Prints M under Title: a line with its order and element count, then one
// line per stored element, row and column from 1 and the value, column by
// column.
void spdisp(const std::string& Title, const SpMat& M);

// Orderings of the basis functions for the factor.
enum class ChoOrd { None = 0, MinDeg = 1, NestDis = 2 };

// The Cholesky factor of the symmetric positive definite S (Sym) under an
// ordering: S = U^T U with U = L^T P, L the lower factor of P S P^T and P
// the permutation of the ordering (the identity for None), so U is upper
// triangular when no ordering is applied and a column permutation of one
// otherwise.  Perm receives the ordering (Perm(k) = the function in place
// k); NNZ the nonzero elements of L.  Elements of U and of its inverse not
// above ZThr2 in size are dropped.  Returns false when S is not positive
// definite (U is then empty).
bool spchol(const SpMat& S, ChoOrd Ord, real8 ZThr2, SpMat& U, SpMat& UInv, std::vector<int4>& Perm, long& NNZ);

// Only the nonzero count of the factor of S under the ordering (the
// symbolic analysis: no numbers are factorised).
long spcnt(const SpMat& S, ChoOrd Ord);

}  // namespace mrv
