// Linear algebra of the shared routine library.
//
// Storage conventions (docs/conventions.md):
// - a symmetric matrix of order N is held packed: its lower triangle by rows,
//   element (i, j), i >= j, at position i(i-1)/2 + j (1-based), NTT =
//   N(N+1)/2 words;
// - rectangular and square matrices are held column by column; a leading
//   dimension LD means element (i, j) lies at word (j-1)*LD + i;
// - orbital coefficients are N rows (basis functions) by M columns (orbitals).
//
// Products go through BLAS and the eigensolvers through LAPACK (OpenBLAS).
// Work arrays that the callers hand over for the kernels' scratch are accepted
// as the calling sequences fix them; the routines here take any scratch they
// need themselves, so the callers' scratch arrays are never read or written
// unless a comment says otherwise.
#pragma once

#include "morvane/records.h"

namespace mrv {

// ---------------------------------------------------------------------------
// Packed and square forms.

// Expands the packed triangle A of order N into the full symmetric N x N
// matrix B of leading dimension LDB (LDB >= N).  A and B may be the same array.
// Key 0 (symmetric) is the only form.
void square(const real8* A, real8* B, int4 LDB, int4 N, int4 Key);

// Packs the lower triangle of the N x N matrix A (leading dimension LDA) by
// rows into B.  A and B may be the same array.
void linear(const real8* A, real8* B, int4 LDA, int4 N);

// Transposes the N x N matrix A in place.
void trspn2(int4 N, real8* A);

// ---------------------------------------------------------------------------
// Products.

// C (M x N, leading dimension LDC) = Alpha op(A) op(B) + Beta C, op 'N' or
// 'T' as TA and TB say (BLAS dgemm; nothing when M or N is 0, C scaled by
// Beta when K is 0).
void gemm(char TA, char TB, int4 M, int4 N, int4 K, real8 Alpha, const real8* A, int4 LDA, const real8* B, int4 LDB,
          real8 Beta, real8* C, int4 LDC);
// C (M x N) = Alpha A B + Beta C (Side 'L', A symmetric M x M) or Alpha B A
// + Beta C (Side 'R', A symmetric N x N), A read from its triangle UpLo
// ('U' or 'L') alone (BLAS dsymm; nothing when M or N is 0).
void symm(char Side, char UpLo, int4 M, int4 N, real8 Alpha, const real8* A, int4 LDA, const real8* B, int4 LDB,
          real8 Beta, real8* C, int4 LDC);

// Matrix-vector kernels of the integral transformation:
//   gxmpy: Out(m) = sum over mu = 1..K of A((m-1)*LDA + mu) * B((mu-1)*IncB + 1),
//          m = 1..M, Out strided by IncOut (overwritten): Out = A^T B;
//   multmv: Y(p) += sum over q = 1..N of X((q-1)*LDX + p) * V((q-1)*IncV + 1),
//          p = 1..M (Key 0 adds to Y; any other Key overwrites it).  The
//          terms are added to each Y(p) one at a time in the order of q,
//          each product rounded before it is added, on every processor:
//          sums split over several calls (q = 1..k, then k+1..N) give the
//          same bits as one call (the transformation relies on it).
void gxmpy(int4 M, int4 IncOut, real8* Out, int4 K, int4 IncB, const real8* B, int4 LDA, const real8* A);
void multmv(int4 Key, int4 M, int4 N, int4 LDX, const real8* X, int4 IncV, const real8* V, real8* Y);
// multmv for K vectors at once: column j of Y (leading dimension LDY) takes
// X times column j of V (leading dimension LDV), each sum formed as multmv
// forms it (the same bits).
void multmm(int4 Key, int4 M, int4 N, int4 K, int4 LDX, const real8* X, int4 LDV, const real8* V, int4 LDY, real8* Y);

// R (M x N) = A (M x K) * B (K x N), all contiguous.  R must not overlap A or B.
void matmpy(int4 M, int4 K, int4 N, const real8* A, const real8* B, real8* R);

// Products of the N x N matrix A (contiguous) with the NVec vectors V (N x
// NVec): matmp2 gives U = A V, matmp1 U = A^T V.  U must not overlap A or V.
void matmp2(int4 N, int4 NVec, const real8* A, const real8* V, real8* U);
void matmp1(int4 N, int4 NVec, const real8* A, const real8* V, real8* U);
// Both at once for one vector each: U = A V and W = A^T X, A read once (a
// large A is read from memory at its bandwidth, so two products cost one).
// U and W must not overlap A, V, X or each other.
void matmp12(int4 N, const real8* A, const real8* V, real8* U, const real8* X, real8* W);

// In-place products of column-major matrices of leading dimension LD:
//   Kind 1: A (M x N) := A (M x K) * B (K x N)
//   Kind 3: A (M x N) := A (M x K) * B^T   (B is N x K)
//   Kind 4: B (M x N) := A (M x K) * B (K x N)
//   Kind 5: B (M x N) := A^T * B (K x N)   (A is K x M)
// The result overwrites the array named on the left; W is the caller's scratch
// (unused).  Any other kind ends the link.
void matrec(real8* A, real8* B, real8* W, int4 LD, int4 M, int4 K, int4 N, int4 Kind);

// Congruence transformation R = V^T F V of the packed symmetric F of order
// NIn by the NIn x NOut matrix V (contiguous, leading dimension NIn); R is
// packed of order NOut.  With V = C (N x M coefficients) it takes a matrix
// to the orbital basis; with V = (S C)^T or C^T it takes one back.  R may be
// the same array as F or W, and F may lie inside W.  I1..I4 select product
// variants this library does not have: every call forms the whole product.
// NBig (the larger order of the call) and the arrays W and Scr are the
// callers' scratch and are not used.
void vfvmul(int4 I1, int4 I2, int4 I3, int4 I4, int4 NIn, int4 NOut, int4 NBig, const real8* F, const real8* V,
            real8* W, real8* R, real8* Scr);

// ---------------------------------------------------------------------------
// Traces and dot products.

// Dot product of two N-vectors.
real8 sprod(int4 N, const real8* A, const real8* B);

// Sum over NMat pairs of packed symmetric matrices of order N, lying one
// after the other, of the full trace tr(A_k B_k) = sum_ij A_k(i,j) B_k(i,j).
real8 scftrc(const real8* A, const real8* B, int4 N, int4 NMat);

// Trace of the packed symmetric matrix A of order N.
real8 tralt(const real8* A, int4 N);

// ---------------------------------------------------------------------------
// Symmetric eigenproblems.  Eigenvalues come in ascending order, eigenvector
// k in column k.  A failure of the LAPACK solver ends the link.

// Eigenvalues and eigenvectors of the symmetric tridiagonal matrix of order N
// with diagonal D and off-diagonal E (N-1 words): the eigenvalues come back
// in D (ascending), eigenvector k in column k of Z (N x N); E is overwritten.
void trieig(int4 N, real8* D, real8* E, real8* Z);

// The N-point Gauss-Legendre rule on [-1, 1] (Golub-Welsch): nodes X in
// ascending order and weights W summing to 2.
void gauleg(int4 N, real8* X, real8* W);

// Eigenvalues (ascending) and eigenvectors of the full symmetric N x N matrix
// A (leading dimension LDA), the vectors overwriting A (column k belongs to
// eigenvalue k).  A failure of the LAPACK solver ends the link.
void syevd(int4 N, real8* A, int4 LDA, real8* W);

// Eigenvectors V (N x N, leading dimension LDV) and eigenvalues E of the packed
// symmetric A of order N.  A is not changed.  W1, W2 are the callers' scratch
// (unused); Key 0 is the only form.
void diagd(const real8* A, real8* V, real8* E, int4 N, real8* W1, real8* W2, int4 LDV, int4 Key);

// The full-matrix diagonaliser of the SCF: as diagd, with the output unit and
// the caller's control value (ICtl, unused) in its calling sequence.
void diagdn(int4 IOut, const real8* A, real8* V, real8* E, int4 N, real8* W1, int4 ICtl, real8* W2, int4 LDV, int4 Key);

// Symmetry-blocked diagonaliser.  F is packed of order M; its orbitals fall
// into NSym consecutive blocks of NOrbBk(k) orbitals.  Each diagonal block is
// diagonalised on its own: V (M x M, contiguous) is block diagonal with the
// eigenvectors of block k, in ascending order, in the block's own columns,
// and E holds each block's eigenvalues at the block's positions.  Elements of
// F between different blocks are ignored.
void diagds(int4 IOut, int4 NSym, const int4* NOrbBk, int4 M, const real8* F, real8* V, real8* E, int4 ICtl,
            real8* Scr);

// E(p) = F(p,p) for the M = sum NOrbBk orbitals of the packed F: the orbital
// energies of orbitals that are kept as they are.
void gtseig(int4 NSym, const int4* NOrbBk, const real8* F, real8* E);

// ---------------------------------------------------------------------------
// Orthogonalisation.

// Canonical orthogonalising vectors of the packed overlap S of order N:
// X = U s^(-1/2) over the eigenvectors U of S whose eigenvalues s exceed
// Thresh, at most MaxM of them (those of the largest eigenvalues), in
// ascending order of s.  X is N x M, column by column, so that X^T S X = 1.
// Returns M, the number of vectors formed (0 <= M <= min(N, MaxM)).  EMin,
// when given, receives the smallest eigenvalue of S.
int4 formv(int4 N, int4 MaxM, real8 Thresh, const real8* S, real8* X, real8* EMin = nullptr);

// ---------------------------------------------------------------------------
// Kernels of the Fock diagonalisation (DgFock).

// Checks that the packed orbital-basis matrix F of order M respects the NSym
// symmetry blocks: every element between two different blocks must be at most
// Thresh in size.  When it does, those elements are set to zero and the result
// is true; otherwise F is left as it is and the result is false.  With one
// block the result is true.  IOut, IPrint and W are not used.
bool spackf(int4 IOut, int4 IPrint, int4 NSym, const int4* NOrbBk, int4 M, real8 Thresh, real8* F, real8* W);

// Pseudo-diagonalisation.  F is the packed orbital-basis matrix (order M =
// sum NOrbBk) in the basis of the orbitals Coef (N x M); E holds its diagonal
// (gtseig).  Within each block, every occupied orbital i is rotated with every
// virtual orbital a by the smaller 2 x 2 Jacobi rotation that would annul
// F(a,i) between the unrotated orbitals i and a; the rotations are applied to
// Coef one after the other and their first-order shifts of the diagonal are
// added to E.  F is not changed.  The first two arguments and IWork are the
// callers' and are not used.
void psudgs(int4 I1, real8 X1, int4 NSym, const int4* NOrbBk, const int4* NOccBk, int4 N, const real8* F, real8* Coef,
            real8* E, int4& IWork);

// Occupied-space diagonaliser.  F is packed of order N (the Fock matrix in an
// orthonormal basis).  The NOcc lowest eigenvectors of F go to COcc (N x NOcc)
// and their eigenvalues to E(1..NOcc).  The orbitals that COcc holds on entry
// are not needed; ICtl, CW, CV, FW, Scr1 and Scr2 are the callers' and are not
// used.
void KyDiag(int4 IOut, int4 IPrint, int4 N, int4 NOcc, int4 ICtl, const real8* F, real8* COcc, real8* E, real8* CW,
            real8* CV, real8* FW, real8* Scr1, real8* Scr2);

// Puts the orbitals of symmetry-blocked order into the order of the whole
// set: the occupied orbitals of all blocks first, then the virtual ones, each
// group in ascending orbital energy (ties keep block order).  Coef (N x M)
// and E (M) are rearranged in place.  IOut, IPrint, I3, I8, I9, W, Scr1 and
// Scr2 are the callers' and are not used.
void unpers(int4 IOut, int4 IPrint, int4 I3, int4 I8, int4 I9, int4 NSym, const int4* NOrbBk, const int4* NOccBk,
            int4 N, int4 M, real8* Coef, real8* E, real8* W, real8* Scr1, real8* Scr2);

// ---------------------------------------------------------------------------
// Occupations and densities of one spin.

// Occupation numbers Occ(1..M) of the M orbitals of energies E (ascending)
// holding NOcc electrons of one spin.  With LFermi set and a temperature
// T > 0 (kelvin) they follow the Fermi-Dirac distribution
//   Occ(i) = 1 / (1 + exp((E(i) - EFermi) / kT)),
// the Fermi level EFermi chosen so that they sum to NOcc; otherwise the NOcc
// lowest orbitals are filled (Occ 1, then 0) and EFermi is set halfway between
// E(NOcc) and E(NOcc+1) (at the extreme level when either is missing).
// Alpha, T0 and Hist belong to the caller's occupation settings and are not
// used here.
void efermi(bool LFermi, bool Alpha, int4 M, int4 NOcc, const real8* E, real8 T0, real8 T, const real8* Hist,
            real8& EFermi, real8* Occ);

// Density matrix of one spin from the orbitals Coef (N x M):
//   P = sum_i Occ(i) c_i c_i^T over all M orbitals when IOcc > 0 and T > 0,
//   P = sum_{i <= NOcc} c_i c_i^T otherwise (E, EFermi, Occ not read).
// Tri true: P is packed (NTT words); false: the full N x N square.  IOut,
// EFermi, Hist, E and Scr are not used.
void formpsa(int4 IOut, bool Tri, int4 IOcc, int4 N, int4 M, int4 NOcc, real8 EFermi, const real8* Occ, real8 T,
             const real8* Hist, const real8* E, const real8* Coef, real8* P, real8* Scr);

}  // namespace mrv
