/*
 * Wraps BLAS and LAPACK for column-major matrices and for packed lower triangles, in which element
 * (i, j), j <= i, lies at ntt(i) + j. Symmetric routines mostly unpack with square, call syevd,
 * dsyevr or dsyrk on the full copy, and pack again with linear when asked. On top of these sit
 * eigenvalue drivers, orthonormalisation by the overlap's eigenvectors, Jacobi rotations and
 * sorting of orbitals by symmetry block, Fermi occupations found by bisection, and the density
 * matrix built from the coefficients. Every call runs BLAS on one thread, set before any other
 * static initialiser.
 */
#include "util/linalg/linalg.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "util/base/errend.h"

// BLAS and LAPACK through their Fortran entry points (OpenBLAS).  Character
// arguments carry their hidden lengths.
extern "C" {
void dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c,
            const int* ldc, std::size_t, std::size_t);
void dsymm_(const char* side, const char* uplo, const int* m, const int* n, const double* alpha, const double* a,
            const int* lda, const double* b, const int* ldb, const double* beta, double* c, const int* ldc, std::size_t,
            std::size_t);
void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k, const double* alpha, const double* a,
            const int* lda, const double* beta, double* c, const int* ldc, std::size_t, std::size_t);
void dsyevd_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w, double* work,
             const int* lwork, int* iwork, const int* liwork, int* info, std::size_t, std::size_t);
void dgemv_(const char* t, const int* m, const int* n, const double* alpha, const double* a, const int* lda,
            const double* x, const int* incx, const double* beta, double* y, const int* incy, std::size_t);
void openblas_set_num_threads(int);
void gotoblas_init(void);
void dstev_(const char* jobz, const int* n, double* d, double* e, double* z, const int* ldz, double* work, int* info,
            std::size_t);
void dsyevr_(const char* jobz, const char* range, const char* uplo, const int* n, double* a, const int* lda,
             const double* vl, const double* vu, const int* il, const int* iu, const double* abstol, int* m, double* w,
             double* z, const int* ldz, int* isuppz, double* work, const int* lwork, int* iwork, const int* liwork,
             int* info, std::size_t, std::size_t, std::size_t);
}

namespace mrv {

namespace {

// The suite spreads work over forked processes; BLAS and LAPACK run on one
// thread in each process (set once, when the program starts).  This runs
// before the program's other static initialisers, and OpenBLAS is made
// ready first: in a link program with OpenBLAS linked in statically its own
// initialiser would otherwise run after the program's (they run in the
// order of the objects on the link line), and setting the thread count of
// an OpenBLAS not yet initialised starts a thread on its unset state.  Its
// initialiser does nothing when it has already run.
__attribute__((constructor(101))) void blasone() {
  gotoblas_init();
  openblas_set_num_threads(1);
}

using Vec = std::vector<real8>;

// The length of a packed triangle of order n, and so the offset of its row n: ntt(3) = 6, so
// element (3, 1) sits at 7. The product is taken in size_t.
inline std::size_t ntt(int4 n) { return static_cast<std::size_t>(n) * (n + 1) / 2; }
// Element count, or the offset of column m at leading dimension n, in size_t so that large
// matrices do not overflow int.
inline std::size_t sq(int4 m, int4 n) { return static_cast<std::size_t>(m) * n; }

// Copies the M x N matrix A (lda) into B (ldb).
void copymat(int4 m, int4 n, const real8* a, int4 lda, real8* b, int4 ldb) {
  // Copies column by column with memmove, so a column may overlap its own source.
  for (int4 j = 0; j < n; ++j) std::memmove(b + sq(j, ldb), a + sq(j, lda), sizeof(real8) * m);
}

}  // namespace

// Eigenvalues ascending into w; eigenvectors overwrite the columns of a. Only the lower triangle
// of a is read. Order 0 or less does nothing.
void syevd(int4 n, real8* a, int4 lda, real8* w) {
  if (n <= 0) return;
  const char jobz = 'V', uplo = 'L';
  int info = 0, lwork = -1, liwork = -1, iwq = 0;
  real8 wq = 0.0;
  // First call is a workspace query: lwork = liwork = -1 returns the needed sizes in wq and iwq.
  dsyevd_(&jobz, &uplo, &n, a, &lda, w, &wq, &lwork, &iwq, &liwork, &info, 1, 1);
  lwork = static_cast<int>(wq);
  liwork = iwq;
  // At least one element, so data() is never null.
  Vec work(static_cast<std::size_t>(std::max(lwork, 1)));
  std::vector<int> iwork(static_cast<std::size_t>(std::max(liwork, 1)));
  dsyevd_(&jobz, &uplo, &n, a, &lda, w, work.data(), &lwork, iwork.data(), &liwork, &info, 1, 1);
  // A failed diagonalisation ends the run through mrverr.
  if (info != 0) mrverr("Diagonalization failed, LAPACK dsyevd info=" + std::to_string(info) + ".");
}

void gemm(char ta, char tb, int4 m, int4 n, int4 k, real8 alpha, const real8* a, int4 lda, const real8* b, int4 ldb,
          real8 beta, real8* c, int4 ldc) {
  if (m <= 0 || n <= 0) return;
  // With nothing to contract, C only takes the factor beta.
  if (k <= 0) {
    for (int4 j = 0; j < n; ++j)
      for (int4 i = 0; i < m; ++i) c[sq(j, ldc) + i] *= beta;
    return;
  }
  dgemm_(&ta, &tb, &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
}

void symm(char side, char uplo, int4 m, int4 n, real8 alpha, const real8* a, int4 lda, const real8* b, int4 ldb,
          real8 beta, real8* c, int4 ldc) {
  if (m <= 0 || n <= 0) return;
  dsymm_(&side, &uplo, &m, &n, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
}

// Out(m IncOut) = sum_k A(k, m) B(k IncB) for the K x M matrix A (leading dimension LDA): A^T B
// through dgemv 'T'. K <= 0 zeroes the M outputs.
void gxmpy(int4 M, int4 IncOut, real8* Out, int4 K, int4 IncB, const real8* B, int4 LDA, const real8* A) {
  if (M <= 0) return;
  if (K <= 0) {
    for (int4 m = 0; m < M; ++m) Out[sq(m, IncOut)] = 0.0;
    return;
  }
  const char t = 'T';
  const real8 one = 1.0, zero = 0.0;
  dgemv_(&t, &K, &M, &one, A, &LDA, B, &IncB, &zero, Out, &IncOut, 1);
}

// ---------------------------------------------------------------------------

void square(const real8* A, real8* B, int4 LDB, int4 N, int4 Key) {
  // Only the packed lower triangle (Key 0) is expanded.
  if (Key != 0) mrverr("square: unsupported key " + std::to_string(Key) + ".");
  // Row i of the packed triangle becomes the upper part of column i, last
  // row first: its target never lies below its source, so the expansion
  // works in place.
  for (int4 i = N; i >= 1; --i) std::memmove(B + sq(i - 1, LDB), A + ntt(i - 1), sizeof(real8) * i);
  // Mirrors the upper triangle into the lower. For N = 2, packed {a00, a10, a11} becomes column 0
  // = (a00, a10) and column 1 = (a10, a11).
  for (int4 j = 0; j < N; ++j)
    for (int4 i = j + 1; i < N; ++i) B[sq(j, LDB) + i] = B[sq(i, LDB) + j];
}

// Packs the lower triangle of A row by row into B. It goes through a copy, so B may be A itself.
void linear(const real8* A, real8* B, int4 LDA, int4 N) {
  Vec t(ntt(N));
  std::size_t p = 0;
  for (int4 i = 0; i < N; ++i)
    for (int4 j = 0; j <= i; ++j) t[p++] = A[sq(j, LDA) + i];
  std::copy(t.begin(), t.end(), B);
}

// Transposes the N x N matrix in place by swapping each pair across the diagonal.
void trspn2(int4 N, real8* A) {
  for (int4 j = 0; j < N; ++j)
    for (int4 i = j + 1; i < N; ++i) std::swap(A[sq(j, N) + i], A[sq(i, N) + j]);
}

// ---------------------------------------------------------------------------

void matmpy(int4 M, int4 K, int4 N, const real8* A, const real8* B, real8* R) {
  // R = A B for A M x K and B K x N. max(., 1) keeps each leading dimension at least 1, as BLAS
  // demands even for empty matrices.
  gemm('N', 'N', M, N, K, 1.0, A, std::max(M, 1), B, std::max(K, 1), 0.0, R, std::max(M, 1));
}

namespace {
// U = op(A) V for the N x N matrix A and one vector: a matrix-vector
// product, which reads A once and does not pack it as a matrix product
// does.
void matvec1(char T, int4 N, const real8* A, const real8* V, real8* U) {
  const real8 one = 1.0, zero = 0.0;
  const int4 inc = 1;
  dgemv_(&T, &N, &N, &one, A, &N, V, &inc, &zero, U, &inc, 1);
}
}  // namespace

// U = A V for NVec vectors of length N.
void matmp2(int4 N, int4 NVec, const real8* A, const real8* V, real8* U) {
  if (NVec == 1 && N > 0) return matvec1('N', N, A, V, U);
  gemm('N', 'N', N, NVec, N, 1.0, A, N, V, N, 0.0, U, N);
}

// U = A^T V, the same as matmp2 with A transposed.
void matmp1(int4 N, int4 NVec, const real8* A, const real8* V, real8* U) {
  if (NVec == 1 && N > 0) return matvec1('T', N, A, V, U);
  gemm('T', 'N', N, NVec, N, 1.0, A, N, V, N, 0.0, U, N);
}

// In one pass over A, gives U = A V and W = A^T X. It is built for avx512f, avx2 and a default
// target, chosen at run time. The __restrict qualifiers require that no two arrays overlap.
__attribute__((target_clones("avx512f", "avx2", "default"))) void matmp12(int4 N, const real8* __restrict A,
                                                                          const real8* __restrict V,
                                                                          real8* __restrict U,
                                                                          const real8* __restrict X,
                                                                          real8* __restrict W) {
  const wlen n = N;
  // U is zeroed first because every column adds into it.
  std::fill(U, U + n, 0.0);
  for (wlen q = 0; q < n; ++q) {
    // Column q: U += A(:, q) V(q), W(q) = A(:, q) . X, eight sums side by
    // side for the vector units.
    const real8* c = A + q * n;
    const real8 vq = V[q];
    real8 acc[8] = {};
    wlen p = 0;
    // Eight independent sums per column, then the tail. For n = 13, elements 0..7 go through the
    // blocked loop and 8..12 through the loop below. The sum order therefore differs from a plain
    // loop in the last bits.
    for (; p + 8 <= n; p += 8)
      for (int k = 0; k < 8; ++k) {
        U[p + k] += c[p + k] * vq;
        acc[k] += c[p + k] * X[p + k];
      }
    real8 d = ((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7]));
    for (; p < n; ++p) {
      U[p] += c[p] * vq;
      d += c[p] * X[p];
    }
    W[q] = d;
  }
}

// Kind 1: A = A B; 3: A = A B^T; 4: B = A B; 5: B = A^T B. All share the leading dimension LD. The
// result goes through t, so it may overwrite an input. Any other kind ends the run.
void matrec(real8* A, real8* B, real8*, int4 LD, int4 M, int4 K, int4 N, int4 Kind) {
  if (M <= 0 || N <= 0) return;
  Vec t(sq(M, N));
  switch (Kind) {
    case 1:
      gemm('N', 'N', M, N, K, 1.0, A, LD, B, LD, 0.0, t.data(), M);
      copymat(M, N, t.data(), M, A, LD);
      break;
    case 3:
      gemm('N', 'T', M, N, K, 1.0, A, LD, B, LD, 0.0, t.data(), M);
      copymat(M, N, t.data(), M, A, LD);
      break;
    case 4:
      gemm('N', 'N', M, N, K, 1.0, A, LD, B, LD, 0.0, t.data(), M);
      copymat(M, N, t.data(), M, B, LD);
      break;
    case 5:
      gemm('T', 'N', M, N, K, 1.0, A, LD, B, LD, 0.0, t.data(), M);
      copymat(M, N, t.data(), M, B, LD);
      break;
    default:
      mrverr("matrec: unsupported kind " + std::to_string(Kind) + ".");
  }
}

// R (packed, order NOut) = V^T F V for packed F of order NIn and V NIn x NOut.
void vfvmul(int4, int4, int4, int4, int4 NIn, int4 NOut, int4, const real8* F, const real8* V, real8*, real8* R,
            real8*) {
  if (NOut <= 0) return;
  if (NIn <= 0) {
    std::fill(R, R + ntt(NOut), 0.0);
    return;
  }
  Vec fs(sq(NIn, NIn)), fv(sq(NIn, NOut)), r(sq(NOut, NOut));
  square(F, fs.data(), NIn, NIn, 0);
  const char side = 'L', uplo = 'L';
  const real8 one = 1.0, zero = 0.0;
  // fv = F V, reading the lower triangle of the unpacked F.
  dsymm_(&side, &uplo, &NIn, &NOut, &one, fs.data(), &NIn, V, &NIn, &zero, fv.data(), &NIn, 1, 1);
  gemm('T', 'N', NOut, NOut, NIn, 1.0, V, NIn, fv.data(), NIn, 0.0, r.data(), NOut);
  std::size_t p = 0;
  for (int4 i = 0; i < NOut; ++i)
    for (int4 j = 0; j <= i; ++j) R[p++] = 0.5 * (r[sq(j, NOut) + i] + r[sq(i, NOut) + j]);
}

// ---------------------------------------------------------------------------

real8 sprod(int4 N, const real8* A, const real8* B) {
  real8 s = 0.0;
  for (int4 i = 0; i < N; ++i) s += A[i] * B[i];
  return s;
}

// Sum over the NMat pairs of packed symmetric matrices of sum_ij A_ij B_ij, taking each
// off-diagonal element twice. For N = 2 this is a00 b00 + 2 a10 b10 + a11 b11.
real8 scftrc(const real8* A, const real8* B, int4 N, int4 NMat) {
  const std::size_t nt = ntt(N);
  real8 off = 0.0, diag = 0.0;
  for (int4 k = 0; k < NMat; ++k) {
    const real8* a = A + k * nt;
    const real8* b = B + k * nt;
    std::size_t p = 0;
    for (int4 i = 0; i < N; ++i) {
      for (int4 j = 0; j < i; ++j, ++p) off += a[p] * b[p];
      diag += a[p] * b[p];
      ++p;
    }
  }
  return 2.0 * off + diag;
}

// Trace of a packed matrix: diagonal element i (from 1) lies at ntt(i) - 1, e.g. 0, 2, 5.
real8 tralt(const real8* A, int4 N) {
  real8 t = 0.0;
  for (int4 i = 1; i <= N; ++i) t += A[ntt(i) - 1];
  return t;
}

// ---------------------------------------------------------------------------

void trieig(int4 N, real8* D, real8* E, real8* Z) {
  // Symmetric tridiagonal eigenproblem: D (diagonal) gets the ascending eigenvalues, E
  // (subdiagonal) is overwritten, and Z gets the N x N eigenvectors.
  if (N < 1) return;
  const char jobz = 'V';
  int info = 0;
  // Small orders (the quadrature rules) take no heap memory.
  double small[64];
  // dstev needs max(1, 2N - 2) words. The 64 on the stack cover N <= 32 (62 words); larger N gets
  // 2N on the heap.
  std::vector<double> big(N > 32 ? 2 * N : 0);
  dstev_(&jobz, &N, D, E, Z, &N, N > 32 ? big.data() : small, &info, 1);
  if (info != 0) mrverr("Diagonalization failed, LAPACK dstev info=" + std::to_string(info) + ".");
}

// Gauss-Legendre nodes X and weights W on [-1, 1]. The nodes are the eigenvalues of the Jacobi
// matrix with zero diagonal and off-diagonal k / sqrt(4k^2 - 1); each weight is 2 times the
// squared first component of its eigenvector. For N = 2 the nodes are ±1/sqrt(3) and both weights
// are 1.
void gauleg(int4 N, real8* X, real8* W) {
  if (N <= 0) return;
  // At least one element, so that N = 1 still passes a valid pointer.
  std::vector<real8> e(std::max(N - 1, 1)), z(sq(N, N));
  for (int4 k = 0; k < N; ++k) X[k] = 0.0;
  for (int4 k = 1; k < N; ++k) e[k - 1] = k / std::sqrt(4.0 * k * k - 1.0);
  trieig(N, X, e.data(), z.data());
  for (int4 k = 0; k < N; ++k) W[k] = 2.0 * z[sq(k, N)] * z[sq(k, N)];
}

// Eigenvalues ascending into E and eigenvectors into V (leading dimension LDV) of the packed
// matrix A. The two scratch pointers are not used.
void diagd(const real8* A, real8* V, real8* E, int4 N, real8*, real8*, int4 LDV, int4 Key) {
  if (Key != 0) mrverr("diagd: unsupported key " + std::to_string(Key) + ".");
  if (N <= 0) return;
  Vec a(sq(N, N));
  square(A, a.data(), N, N, 0);
  syevd(N, a.data(), N, E);
  copymat(N, N, a.data(), N, V, LDV);
}

void diagdn(int4, const real8* A, real8* V, real8* E, int4 N, real8* W1, int4, real8* W2, int4 LDV, int4 Key) {
  diagd(A, V, E, N, W1, W2, LDV, Key);
}

// F is packed of order M and treated as block diagonal with blocks NOrbBk. Each block is
// diagonalised alone, so V has the block eigenvectors on its diagonal blocks and zeros elsewhere.
// E ascends within each block, not across blocks.
void diagds(int4, int4 NSym, const int4* NOrbBk, int4 M, const real8* F, real8* V, real8* E, int4, real8*) {
  std::fill(V, V + sq(M, M), 0.0);
  int4 off = 0;
  for (int4 k = 0; k < NSym; ++k) {
    const int4 nk = NOrbBk[k];
    if (nk <= 0) continue;
    // Blocks that run past order M end the run.
    if (off + nk > M) mrverr("diagds: symmetry blocks exceed the matrix order.");
    Vec a(sq(nk, nk));
    for (int4 j = 0; j < nk; ++j)
      for (int4 i = j; i < nk; ++i) {
        // Element (off + i, off + j), i >= j, of the packed F.
        const real8 f = F[ntt(off + i) + off + j];
        a[sq(j, nk) + i] = f;
        a[sq(i, nk) + j] = f;
      }
    syevd(nk, a.data(), nk, E + off);
    for (int4 j = 0; j < nk; ++j) std::copy(a.data() + sq(j, nk), a.data() + sq(j + 1, nk), V + sq(off + j, M) + off);
    off += nk;
  }
}

// E = the diagonal of the packed F over the total of the block sizes.
void gtseig(int4 NSym, const int4* NOrbBk, const real8* F, real8* E) {
  int4 m = 0;
  for (int4 k = 0; k < NSym; ++k) m += NOrbBk[k];
  for (int4 p = 1; p <= m; ++p) E[p - 1] = F[ntt(p) - 1];
}

// ---------------------------------------------------------------------------

int4 formv(int4 N, int4 MaxM, real8 Thresh, const real8* S, real8* X, real8* EMin) {
  // Diagonalises the overlap S and keeps the eigenvectors of the largest eigenvalues above Thresh,
  // at most MaxM of them. Each is scaled by 1/sqrt(s), so X^T S X = 1 over the m columns returned.
  // EMin gets the smallest eigenvalue.
  if (N <= 0 || MaxM <= 0) return 0;
  Vec u(sq(N, N)), s(static_cast<std::size_t>(N));
  diagd(S, u.data(), s.data(), N, nullptr, nullptr, N, 0);
  if (EMin) *EMin = s[0];
  int4 first = N;  // first kept eigenvalue (they ascend)
  while (first > 0 && s[first - 1] > Thresh && N - first < MaxM) --first;
  const int4 m = N - first;
  for (int4 k = 0; k < m; ++k) {
    const real8 f = 1.0 / std::sqrt(s[first + k]);
    const real8* uk = u.data() + sq(first + k, N);
    real8* xk = X + sq(k, N);
    for (int4 i = 0; i < N; ++i) xk[i] = f * uk[i];
  }
  return m;
}

// ---------------------------------------------------------------------------

bool spackf(int4, int4, int4 NSym, const int4* NOrbBk, int4 M, real8 Thresh, real8* F, real8*) {
  // With one block there is nothing to check.
  if (NSym <= 1) return true;
  // Block number of every orbital.
  std::vector<int4> blk(static_cast<std::size_t>(M), NSym - 1);
  for (int4 k = 0, p = 0; k < NSym; ++k)
    for (int4 i = 0; i < NOrbBk[k] && p < M; ++i) blk[p++] = k;
  // Any element coupling two blocks above Thresh refuses the matrix, with F left untouched.
  for (int4 i = 0; i < M; ++i)
    for (int4 j = 0; j < i; ++j)
      if (blk[i] != blk[j] && std::fabs(F[ntt(i) + j]) > Thresh) return false;
  // Cross-block elements are zeroed only after every one has passed the check, so F is never left
  // half changed.
  for (int4 i = 0; i < M; ++i)
    for (int4 j = 0; j < i; ++j)
      if (blk[i] != blk[j]) F[ntt(i) + j] = 0.0;
  return true;
}

// Within each block, one Jacobi rotation of coefficient columns i and a for each occupied-virtual
// pair. Its angle is the one that zeroes F_ai in the 2 x 2 problem from F's diagonal, and E shifts
// by ∓t F_ai. F itself is not updated between rotations.
void psudgs(int4, real8, int4 NSym, const int4* NOrbBk, const int4* NOccBk, int4 N, const real8* F, real8* Coef,
            real8* E, int4&) {
  int4 off = 0;
  for (int4 k = 0; k < NSym; ++k) {
    for (int4 i = off; i < off + NOccBk[k]; ++i)
      for (int4 a = off + NOccBk[k]; a < off + NOrbBk[k]; ++a) {
        const real8 fai = F[ntt(a) + i];
        if (fai == 0.0) continue;
        // Diagonal element p (from 0) of the packed F lies at ntt(p + 1) - 1.
        const real8 fii = F[ntt(i + 1) - 1], faa = F[ntt(a + 1) - 1];
        // Smaller rotation angle: t = tan(theta), from theta' = (faa - fii)/(2 fai).
        const real8 th = (faa - fii) / (2.0 * fai);
        // The smaller root of t^2 + 2 th t - 1 = 0, so |t| <= 1. For fii = 0, faa = 2 and fai = 1,
        // th = 1 and t = 0.414, moving E to -0.414 and 2.414: the exact eigenvalues 1 ∓ sqrt 2.
        const real8 t = (th >= 0.0 ? 1.0 : -1.0) / (std::fabs(th) + std::sqrt(th * th + 1.0));
        const real8 c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        real8* ci = Coef + sq(i, N);
        real8* ca = Coef + sq(a, N);
        for (int4 mu = 0; mu < N; ++mu) {
          const real8 x = ci[mu], y = ca[mu];
          ci[mu] = c * x - s * y;
          ca[mu] = s * x + c * y;
        }
        E[i] -= t * fai;
        E[a] += t * fai;
      }
    off += NOrbBk[k];
  }
}

// The lowest NOcc eigenpairs of the packed F by dsyevr over index range 1..NOcc. Vectors go to
// COcc (N x NOcc) and ascending eigenvalues to E. An abstol of 0 leaves the tolerance to LAPACK.
void KyDiag(int4, int4, int4 N, int4 NOcc, int4, const real8* F, real8* COcc, real8* E, real8*, real8*, real8*, real8*,
            real8*) {
  if (NOcc <= 0 || N <= 0) return;
  if (NOcc > N) mrverr("KyDiag: more occupied orbitals than basis functions.");
  Vec a(sq(N, N));
  square(F, a.data(), N, N, 0);
  const char jobz = 'V', range = 'I', uplo = 'L';
  const real8 vl = 0.0, vu = 0.0, abstol = 0.0;
  const int il = 1, iu = NOcc;
  int m = 0, info = 0, lwork = -1, liwork = -1, iwq = 0;
  real8 wq = 0.0;
  Vec w(static_cast<std::size_t>(N));
  std::vector<int> isuppz(2 * static_cast<std::size_t>(N));
  // Workspace query, as in syevd.
  dsyevr_(&jobz, &range, &uplo, &N, a.data(), &N, &vl, &vu, &il, &iu, &abstol, &m, w.data(), COcc, &N, isuppz.data(),
          &wq, &lwork, &iwq, &liwork, &info, 1, 1, 1);
  lwork = static_cast<int>(wq);
  liwork = iwq;
  Vec work(static_cast<std::size_t>(std::max(lwork, 1)));
  std::vector<int> iwork(static_cast<std::size_t>(std::max(liwork, 1)));
  dsyevr_(&jobz, &range, &uplo, &N, a.data(), &N, &vl, &vu, &il, &iu, &abstol, &m, w.data(), COcc, &N, isuppz.data(),
          work.data(), &lwork, iwork.data(), &liwork, &info, 1, 1, 1);
  // Fewer vectors found than NOcc is also a failure.
  if (info != 0 || m != NOcc) mrverr("Diagonalization failed, LAPACK dsyevr info=" + std::to_string(info) + ".");
  std::copy(w.begin(), w.begin() + NOcc, E);
}

// Reorders the orbitals: all occupied ones (the first NOccBk[k] of each block) by energy, then all
// virtual ones by energy, moving the Coef columns and E together. For blocks {2 orbitals, 1
// occupied} and {1, 1} with E = {-1, 3, -2}, the order becomes 2, 0, 1 and E becomes {-2, -1, 3}.
void unpers(int4, int4, int4, int4, int4, int4 NSym, const int4* NOrbBk, const int4* NOccBk, int4 N, int4 M,
            real8* Coef, real8* E, real8*, real8*, real8*) {
  std::vector<int4> occ, vir;
  for (int4 k = 0, off = 0; k < NSym; ++k) {
    for (int4 i = 0; i < NOrbBk[k]; ++i) (i < NOccBk[k] ? occ : vir).push_back(off + i);
    off += NOrbBk[k];
  }
  auto byE = [E](int4 x, int4 y) { return E[x] < E[y]; };
  // A stable sort keeps block order among equal energies.
  std::stable_sort(occ.begin(), occ.end(), byE);
  std::stable_sort(vir.begin(), vir.end(), byE);
  occ.insert(occ.end(), vir.begin(), vir.end());
  if (static_cast<int4>(occ.size()) != M) mrverr("unpers: symmetry blocks do not add up to M.");
  // Copies of the originals, so the permutation reads unmoved data.
  Vec c(Coef, Coef + sq(N, M)), e(E, E + M);
  for (int4 p = 0; p < M; ++p) {
    std::copy(c.data() + sq(occ[p], N), c.data() + sq(occ[p] + 1, N), Coef + sq(p, N));
    E[p] = e[occ[p]];
  }
}

// ---------------------------------------------------------------------------

namespace {

// Boltzmann's constant in hartree per kelvin (CODATA 2018).
constexpr real8 BoltzH = 3.166811563455546e-6;

real8 fermi(real8 x) {  // 1 / (1 + exp(x)) without overflow
  // exp(x) overflows a double just above 709; at ±700 the result is already 0 or 1 to double
  // precision.
  if (x > 700.0) return 0.0;
  if (x < -700.0) return 1.0;
  return 1.0 / (1.0 + std::exp(x));
}

}  // namespace

void efermi(bool LFermi, bool, int4 M, int4 NOcc, const real8* E, real8, real8 T, const real8*, real8& EFermi,
            real8* Occ) {
  if (M <= 0) return;
  const int4 nocc = std::clamp(NOcc, 0, M);
  // Without smearing, or with nothing to smear, the first nocc levels in the order given get 1 and
  // EFermi lies midway in the gap, or at the end level.
  if (!LFermi || T <= 0.0 || nocc == 0 || nocc == M) {
    for (int4 i = 0; i < M; ++i) Occ[i] = i < nocc ? 1.0 : 0.0;
    if (nocc == 0)
      EFermi = E[0];
    else if (nocc == M)
      EFermi = E[M - 1];
    else
      EFermi = 0.5 * (E[nocc - 1] + E[nocc]);
    return;
  }
  // At 300 K, kT is about 9.5e-4 hartree.
  const real8 kt = BoltzH * T;
  auto count = [&](real8 ef) {
    real8 s = 0.0;
    for (int4 i = 0; i < M; ++i) s += fermi((E[i] - ef) / kt);
    return s;
  };
  const auto [emin, emax] = std::minmax_element(E, E + M);
  // count rises with ef: it is about 0 at lo and about M at hi, 50 kT beyond the extreme levels,
  // so the bracket holds nocc.
  real8 lo = *emin - 50.0 * kt, hi = *emax + 50.0 * kt;
  // Bisection until the bracket is within 1e-15 relative (absolute below 1), or for at most 200
  // steps.
  for (int it = 0; it < 200 && hi - lo > 1.0e-15 * std::max(1.0, std::fabs(hi)); ++it) {
    const real8 mid = 0.5 * (lo + hi);
    (count(mid) < nocc ? lo : hi) = mid;
  }
  EFermi = 0.5 * (lo + hi);
  for (int4 i = 0; i < M; ++i) Occ[i] = fermi((E[i] - EFermi) / kt);
}

// Density matrix P = sum of c_k c_k^T. Without smearing it uses the first NOcc columns of Coef;
// with it (IOcc > 0 and T > 0), all M columns weighted by Occ. P is packed when Tri, otherwise a
// full square.
void formpsa(int4, bool Tri, int4 IOcc, int4 N, int4 M, int4 NOcc, real8, const real8* Occ, real8 T, const real8*,
             const real8*, const real8* Coef, real8* P, real8*) {
  if (N <= 0) return;
  if (NOcc > M || NOcc < 0) mrverr("formpsa: more occupied orbitals than orbitals.");
  const bool smear = IOcc > 0 && T > 0.0;
  Vec ps(sq(N, N), 0.0);
  const char uplo = 'L', trans = 'N';
  const real8 one = 1.0, zero = 0.0;
  if (smear) {
    // Scale each orbital by the square root of its occupation.
    Vec c(sq(N, M));
    for (int4 k = 0; k < M; ++k) {
      // Negative occupations count as 0 before the square root.
      const real8 f = std::sqrt(std::max(Occ[k], 0.0));
      for (int4 i = 0; i < N; ++i) c[sq(k, N) + i] = f * Coef[sq(k, N) + i];
    }
    // dsyrk fills only the lower triangle of ps.
    dsyrk_(&uplo, &trans, &N, &M, &one, c.data(), &N, &zero, ps.data(), &N, 1, 1);
  } else if (NOcc > 0) {
    dsyrk_(&uplo, &trans, &N, &NOcc, &one, Coef, &N, &zero, ps.data(), &N, 1, 1);
  }
  // linear packs the lower triangle filled by dsyrk; with NOcc = 0 and no smearing, P is zero.
  if (Tri) {
    linear(ps.data(), P, N, N);
  } else {
    // Copies the lower triangle into the upper for the full square.
    for (int4 j = 0; j < N; ++j)
      for (int4 i = j + 1; i < N; ++i) ps[sq(i, N) + j] = ps[sq(j, N) + i];
    std::copy(ps.begin(), ps.end(), P);
  }
}

}  // namespace mrv
