/*
 * Checks each linear algebra routine against a plain reference: packed matrices are expanded by
 * the layout's definition (full), and products come from triple loops (mul). Each test seeds its
 * own generator, so the inputs repeat from run to run. Results are compared element by element
 * within 1e-12 to 1e-15. Comparisons are exact where the routine only moves data (square, linear,
 * trspn2, unpers, spackf) or where the header promises the same bits (multmm against multmv). Bad
 * Kind and Key values are expected to throw ErrorEnd.
 */
#include "util/linalg/linalg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "sys/stop.h"

namespace mrv {
namespace {

using Vec = std::vector<real8>;

// Words in a packed triangle of order n; for example n = 5 gives 15. The cast to size_t comes
// before the product, so the multiply is not done in int.
std::size_t ntt(int n) { return static_cast<std::size_t>(n) * (n + 1) / 2; }

// Deterministic random numbers in [-1, 1).
struct Rng {
  // The fixed seed gives the same sequence in every run; each test builds its own Rng, so results
  // do not depend on the order in which tests run.
  std::mt19937_64 g{12345};
  std::uniform_real_distribution<real8> u{-1.0, 1.0};
  real8 operator()() { return u(g); }
  // Draws from the same engine as operator(), so any call made before vec shifts the values it
  // returns.
  Vec vec(std::size_t n) {
    Vec v(n);
    for (auto& x : v) x = u(g);
    return v;
  }
};

// Full symmetric N x N from a packed triangle, by the definition of the layout.
Vec full(const Vec& p, int n) {
  Vec a(static_cast<std::size_t>(n) * n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j) {
      // The 1-based position i(i-1)/2 + j, minus one for the 0-based vector; for example, element
      // (3,2) is at word 4.
      const real8 x = p[i * (i - 1) / 2 + j - 1];
      // Both (j,i) and (i,j) are written, column by column with leading dimension n, so the result
      // is the full symmetric square.
      a[(j - 1) * n + (i - 1)] = x;
      a[(i - 1) * n + (j - 1)] = x;
    }
  return a;
}

// R = op(A) op(B), plain loops.
Vec mul(const Vec& a, int lda, bool ta, const Vec& b, int ldb, bool tb, int m, int k, int n) {
  Vec r(static_cast<std::size_t>(m) * n, 0.0);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) {
      real8 s = 0.0;
      for (int l = 0; l < k; ++l) {
        // With ta set, A is read as stored k by m, so its column i gives row i of op(A); tb does
        // the same for B. The result is always contiguous m x n, whatever lda and ldb are.
        const real8 x = ta ? a[i * lda + l] : a[l * lda + i];
        const real8 y = tb ? b[l * ldb + j] : b[j * ldb + l];
        s += x * y;
      }
      r[j * m + i] = s;
    }
  return r;
}

// A random symmetric positive definite packed matrix of order n.
Vec randomSpd(Rng& rng, int n) {
  Vec b = rng.vec(static_cast<std::size_t>(n) * n);
  // B^T B is positive semidefinite; adding 0.5 to the diagonal below lifts every eigenvalue to at
  // least 0.5, so the packed result is positive definite.
  Vec a = mul(b, n, true, b, n, false, n, n, n);
  Vec p(ntt(n));
  for (int i = 0, q = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) p[q++] = a[j * n + i] + (i == j ? 0.5 : 0.0);
  return p;
}

TEST(Linalg, SquareAndLinearFollowThePackedLayoutInPlaceAndWithLeadingDimension) {
  Rng rng;
  for (int n : {1, 2, 5, 9}) {
    for (int ld : {n, n + 3}) {
      const Vec p = rng.vec(ntt(n));
      const Vec ref = full(p, n);
      // Separate arrays.
      Vec b(static_cast<std::size_t>(ld) * n, 7.0);
      square(p.data(), b.data(), ld, n, 0);
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) EXPECT_EQ(b[j * ld + i], ref[j * n + i]);
      // In place.
      Vec c(static_cast<std::size_t>(ld) * n, 7.0);
      // The packed words sit at the start of the square's storage, so square must expand in place
      // without overwriting words it has still to read.
      std::copy(p.begin(), p.end(), c.begin());
      square(c.data(), c.data(), ld, n, 0);
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) EXPECT_EQ(c[j * ld + i], ref[j * n + i]);
      // Back, in place: the lower triangle wins for a non-symmetric matrix.
      if (n > 1) c[(n - 1) * ld] = 99.0;  // element (1, n), upper
      linear(c.data(), c.data(), ld, n);
      for (std::size_t q = 0; q < p.size(); ++q) EXPECT_EQ(c[q], p[q]);
    }
  }
}

TEST(Linalg, TransposeInPlace) {
  Vec a = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Column-major 3 x 3: the columns (1,2,3), (4,5,6), (7,8,9) become the rows.
  trspn2(3, a.data());
  EXPECT_EQ(a, (Vec{1, 4, 7, 2, 5, 8, 3, 6, 9}));
}

TEST(Linalg, MatmpyAndEveryKindOfMatrecAgreeWithPlainProducts) {
  Rng rng;
  const int m = 4, k = 3, n = 5, ld = 7;
  const Vec a = rng.vec(m * k), b = rng.vec(k * n);
  Vec r(m * n);
  matmpy(m, k, n, a.data(), b.data(), r.data());
  const Vec ref = mul(a, m, false, b, k, false, m, k, n);
  for (int q = 0; q < m * n; ++q) EXPECT_NEAR(r[q], ref[q], 1e-14);

  struct Case {
    int kind;
    bool ta, tb, resultInA;
    int arows, acols, brows, bcols;
  };
  // Each case gives the kind, whether op transposes A and B in the reference, which array receives
  // the result, and the stored shapes of A and B; for kind 3, B is held n x k.
  const Case cases[] = {
      {1, false, false, true, m, k, k, n},
      {3, false, true, true, m, k, n, k},
      {4, false, false, false, m, k, k, n},
      {5, true, false, false, k, m, k, n},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Leading dimension ld for both, big enough for the result too.
    Vec A(ld * 8, 0.0), B(ld * 8, 0.0);
    for (int j = 0; j < c.acols; ++j)
      for (int i = 0; i < c.arows; ++i) A[j * ld + i] = rng();
    for (int j = 0; j < c.bcols; ++j)
      for (int i = 0; i < c.brows; ++i) B[j * ld + i] = rng();
    // The reference is formed before matrec runs, because matrec overwrites one of its operands.
    const Vec want = mul(A, ld, c.ta, B, ld, c.tb, m, k, n);
    const Vec A0 = A, B0 = B;
    matrec(A.data(), B.data(), nullptr, ld, m, k, n, c.kind);
    const Vec& got = c.resultInA ? A : B;
    const Vec& other = c.resultInA ? B : A;
    const Vec& other0 = c.resultInA ? B0 : A0;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < m; ++i) EXPECT_NEAR(got[j * ld + i], want[j * m + i], 1e-14);
    // The operand that is not named as the result must come back unchanged, word for word.
    EXPECT_EQ(other, other0);
    // Rows beyond M of the result columns are untouched.
    const Vec& got0 = c.resultInA ? A0 : B0;
    for (int j = 0; j < n; ++j)
      for (int i = m; i < ld; ++i) EXPECT_EQ(got[j * ld + i], got0[j * ld + i]);
  }
}

TEST(Linalg, VfvmulFormsTheCongruenceEvenWhenTheInputLiesInTheOutputArea) {
  Rng rng;
  const int n = 6, mo = 4;
  const Vec f = rng.vec(ntt(n));
  const Vec v = rng.vec(n * mo);
  const Vec fv = mul(full(f, n), n, false, v, n, false, n, n, mo);
  const Vec ref = mul(v, n, true, fv, n, false, mo, n, mo);
  Vec r(ntt(mo));
  // I1..I4 are zero and W and Scr are null, which the header allows since they are not used.
  vfvmul(0, 0, 0, 0, n, mo, n, f.data(), v.data(), nullptr, r.data(), nullptr);
  for (int i = 0, q = 0; i < mo; ++i)
    for (int j = 0; j <= i; ++j, ++q) EXPECT_NEAR(r[q], ref[j * mo + i], 1e-13);

  // The occupied-space route keeps F at the top of the work area and asks
  // for the result at its start.
  Vec w(n * n, 0.0);
  std::copy(f.begin(), f.end(), w.end() - f.size());
  const Vec x = rng.vec(n * n);
  // F occupies the last 21 of w's 36 words (offset 15), and the packed result is written from word
  // 0, so its last six words overlap F; ref2 reads the untouched copy f.
  vfvmul(0, 0, 0, 2, n, n, n, w.data() + (n * n - ntt(n)), x.data(), w.data(), w.data(), nullptr);
  const Vec ref2 = mul(x, n, true, mul(full(f, n), n, false, x, n, false, n, n, n), n, false, n, n, n);
  for (int i = 0, q = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j, ++q) EXPECT_NEAR(w[q], ref2[j * n + i], 1e-13);
}

TEST(Linalg, TracesAndDotProduct) {
  Rng rng;
  const int n = 5;
  // Two packed matrices lie back to back. Checking NMat = 1 after the first pair and NMat = 2
  // after both shows that scftrc sums across pairs.
  const Vec a = rng.vec(2 * ntt(n)), b = rng.vec(2 * ntt(n));
  real8 want = 0.0;
  for (int k = 0; k < 2; ++k) {
    const Vec ak(a.begin() + k * ntt(n), a.begin() + (k + 1) * ntt(n));
    const Vec bk(b.begin() + k * ntt(n), b.begin() + (k + 1) * ntt(n));
    const Vec fa = full(ak, n), fb = full(bk, n);
    for (int q = 0; q < n * n; ++q) want += fa[q] * fb[q];
    if (k == 0) {
      EXPECT_NEAR(scftrc(a.data(), b.data(), n, 1), want, 1e-13);
    }
  }
  EXPECT_NEAR(scftrc(a.data(), b.data(), n, 2), want, 1e-13);
  // full reads only the first ntt(n) words, so the trace check uses the first matrix alone.
  const Vec fa = full(a, n);
  real8 tr = 0.0;
  for (int i = 0; i < n; ++i) tr += fa[i * n + i];
  EXPECT_NEAR(tralt(a.data(), n), tr, 1e-15);
  // 1*4 + 2*5 + 3*6 = 32, exact in floating point.
  EXPECT_DOUBLE_EQ(sprod(3, Vec{1, 2, 3}.data(), Vec{4, 5, 6}.data()), 32.0);
}

TEST(Linalg, DiagdGivesAscendingEigenvaluesAndOrthonormalColumns) {
  Rng rng;
  const int n = 8, ldv = 10;
  const Vec a = rng.vec(ntt(n));
  const Vec a0 = a;
  Vec v(ldv * n), e(n);
  diagd(a.data(), v.data(), e.data(), n, nullptr, nullptr, ldv, 0);
  EXPECT_EQ(a, a0);
  const Vec fa = full(a, n);
  for (int k = 0; k < n; ++k) {
    if (k > 0) {
      EXPECT_LE(e[k - 1], e[k]);
    }
    for (int i = 0; i < n; ++i) {
      real8 av = 0.0;
      // Forms (A v_k)_i with column k at k*ldv; rows n..ldv-1 of v are never read.
      for (int j = 0; j < n; ++j) av += fa[j * n + i] * v[k * ldv + j];
      EXPECT_NEAR(av, e[k] * v[k * ldv + i], 1e-13);
    }
    for (int l = 0; l <= k; ++l) {
      real8 d = 0.0;
      for (int i = 0; i < n; ++i) d += v[k * ldv + i] * v[l * ldv + i];
      EXPECT_NEAR(d, k == l ? 1.0 : 0.0, 1e-13);
    }
  }
}

TEST(Linalg, DiagdsDiagonalisesEachBlockAndIgnoresCouplingsBetweenBlocks) {
  Rng rng;
  // The empty middle block checks that a zero-size block is skipped; 3 + 0 + 2 = m = 5.
  const int nb[3] = {3, 0, 2};
  const int m = 5;
  Vec f = rng.vec(ntt(m));
  Vec v(m * m), e(m);
  diagds(6, 3, nb, m, f.data(), v.data(), e.data(), 0, nullptr);
  // Each block by itself.
  for (auto [off, nk] : {std::pair{0, 3}, std::pair{3, 2}}) {
    Vec blk(ntt(nk));
    for (int i = 0, q = 0; i < nk; ++i)
      for (int j = 0; j <= i; ++j) blk[q++] = f[ntt(off + i) + off + j];
    Vec vb(nk * nk), eb(nk);
    diagd(blk.data(), vb.data(), eb.data(), nk, nullptr, nullptr, nk, 0);
    for (int k = 0; k < nk; ++k) {
      EXPECT_NEAR(e[off + k], eb[k], 1e-13);
      // Eigenvectors are fixed only up to sign, so the reference column is flipped to match the
      // sign of diagds's first in-block component.
      const real8 sgn = vb[k * nk] * v[(off + k) * m + off] < 0 ? -1.0 : 1.0;
      for (int i = 0; i < m; ++i) {
        const bool inside = i >= off && i < off + nk;
        EXPECT_NEAR(v[(off + k) * m + i], inside ? sgn * vb[k * nk + i - off] : 0.0, 1e-12);
      }
    }
  }
}

TEST(Linalg, FormvOrthonormalisesAndDropsSmallEigenvalues) {
  Rng rng;
  const int n = 6;
  const Vec s = randomSpd(rng, n);
  Vec x(n * n);
  // S has every eigenvalue at least 0.5, so threshold 0 keeps all n vectors.
  ASSERT_EQ(formv(n, n, 0.0, s.data(), x.data()), n);
  const Vec sx = mul(full(s, n), n, false, x, n, false, n, n, n);
  const Vec w = mul(x, n, true, sx, n, false, n, n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) EXPECT_NEAR(w[j * n + i], i == j ? 1.0 : 0.0, 1e-12);

  // Two functions nearly the same: one eigenvalue of S is tiny.
  // Basis: unit vectors with f3 = f1 + 1e-4 f2 normalised.
  const real8 d = 1e-4, nrm = 1.0 / std::sqrt(1.0 + d * d);
  // The packed S has (1,1), (2,2) and (3,3) equal to 1, (2,1) = 0, (3,1) = nrm and (3,2) = d*nrm.
  // Since f3 nearly equals f1, one eigenvalue is of order d squared, far below 1e-6.
  const Vec s3 = {1.0, 0.0, 1.0, nrm, d * nrm, 1.0};
  Vec x3(9);
  EXPECT_EQ(formv(3, 3, 1e-6, s3.data(), x3.data()), 2);
  EXPECT_EQ(formv(3, 3, 0.0, s3.data(), x3.data()), 3);
  // MaxM = 1 keeps only the vector of the largest eigenvalue.
  EXPECT_EQ(formv(3, 1, 0.0, s3.data(), x3.data()), 1);
  // The kept vector is the one of the largest eigenvalue (about 2).
  const Vec sx3 = mul(full(s3, 3), 3, false, x3, 3, false, 3, 3, 1);
  EXPECT_NEAR(sprod(3, x3.data(), sx3.data()), 1.0, 1e-13);
  // X = u s^(-1/2) with unit u gives x.x = 1/s, so 1/(x.x) recovers that eigenvalue, close to 2.
  EXPECT_NEAR(1.0 / sprod(3, x3.data(), x3.data()), 2.0, 1e-3);
}

TEST(Linalg, SpackfAcceptsBlockDiagonalMatricesWithinTheThreshold) {
  const int nb[2] = {2, 1};
  // Order 3: blocks {1,2} and {3}.  (3,1) and (3,2) couple the blocks.
  Vec f = {1.0, 0.5, 2.0, 1e-12, -1e-12, 3.0};
  EXPECT_TRUE(spackf(6, 0, 2, nb, 3, 1e-10, f.data(), nullptr));
  EXPECT_EQ(f, (Vec{1.0, 0.5, 2.0, 0.0, 0.0, 3.0}));
  Vec g = {1.0, 0.5, 2.0, 1e-3, 0.0, 3.0};
  const Vec g0 = g;
  // 1e-3 exceeds the threshold, so the result is false and g is left as it was.
  EXPECT_FALSE(spackf(6, 0, 2, nb, 3, 1e-10, g.data(), nullptr));
  EXPECT_EQ(g, g0);
  const int one[1] = {3};
  // With a single block there are no couplings, so the result is true even with the 1e-3 entry.
  EXPECT_TRUE(spackf(6, 0, 1, one, 3, 1e-10, g.data(), nullptr));
}

TEST(Linalg, PseudoDiagonalisationOfOnePairIsTheExactRotation) {
  // One occupied and one virtual orbital: the Jacobi step diagonalises exactly.
  const int nb[1] = {2}, no[1] = {1};
  // Packed 2 x 2 with F(1,1) = -1, F(2,1) = 0.2, F(2,2) = 0.5, and Coef the identity. A single
  // Jacobi rotation diagonalises a 2 x 2 matrix exactly, so E and the columns of c must match
  // diagd up to sign.
  const Vec f = {-1.0, 0.2, 0.5};
  Vec c = {1.0, 0.0, 0.0, 1.0}, e = {-1.0, 0.5};
  int4 iw = 0;
  psudgs(0, 0.0, 1, nb, no, 2, f.data(), c.data(), e.data(), iw);
  Vec v(4), ev(2);
  diagd(f.data(), v.data(), ev.data(), 2, nullptr, nullptr, 2, 0);
  EXPECT_NEAR(e[0], ev[0], 1e-14);
  EXPECT_NEAR(e[1], ev[1], 1e-14);
  for (int k = 0; k < 2; ++k) {
    const real8 dot = c[2 * k] * v[2 * k] + c[2 * k + 1] * v[2 * k + 1];
    EXPECT_NEAR(std::fabs(dot), 1.0, 1e-14);
  }
  // Occupied-occupied and virtual-virtual couplings are not rotated away.
  const int nb3[1] = {3}, no3[1] = {2};
  // The only off-diagonal element couples two occupied orbitals, and every occupied-virtual
  // element is zero, so each rotation angle is zero and c3 and e3 stay exactly the same.
  const Vec f3 = {-1.0, 0.3, -0.8, 0.0, 0.0, 1.0};  // only F(2,1) non-zero off the diagonal
  Vec c3 = {1, 0, 0, 0, 1, 0, 0, 0, 1}, e3 = {-1.0, -0.8, 1.0};
  psudgs(0, 0.0, 1, nb3, no3, 3, f3.data(), c3.data(), e3.data(), iw);
  EXPECT_EQ(c3, (Vec{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(e3, (Vec{-1.0, -0.8, 1.0}));
}

TEST(Linalg, KyDiagReturnsTheLowestEigenvectors) {
  Rng rng;
  const int n = 7, nocc = 3;
  const Vec f = rng.vec(ntt(n));
  Vec v(n * n), e(n);
  diagd(f.data(), v.data(), e.data(), n, nullptr, nullptr, n, 0);
  // The fill values 5.0 and 1000.0 show writes: E beyond NOcc must keep 1000.
  Vec c(n * nocc, 5.0), ek(n, 1000.0);
  KyDiag(6, 0, n, nocc, 0, f.data(), c.data(), ek.data(), nullptr, nullptr, nullptr, nullptr, nullptr);
  for (int k = 0; k < nocc; ++k) {
    EXPECT_NEAR(ek[k], e[k], 1e-13);
    // Each returned orbital must match the reference eigenvector up to sign.
    EXPECT_NEAR(std::fabs(sprod(n, c.data() + k * n, v.data() + k * n)), 1.0, 1e-12);
  }
  EXPECT_EQ(ek[nocc], 1000.0);
}

TEST(Linalg, UnpersPutsOccupiedOrbitalsOfAllBlocksFirstInEnergyOrder) {
  // Two blocks: block 1 has orbitals (occ -2.0, occ -0.5, vir 0.7), block 2
  // (occ -1.0, vir 0.3).
  const int nb[2] = {3, 2}, no[2] = {2, 1};
  const int n = 2, m = 5;
  Vec e = {-2.0, -0.5, 0.7, -1.0, 0.3};
  Vec c(n * m);
  // Column k is tagged with k and 10 + k, so the permutation can be read back from c.
  for (int k = 0; k < m; ++k) c[k * n] = k, c[k * n + 1] = 10 + k;
  unpers(6, 0, 0, 0, 0, 2, nb, no, n, m, c.data(), e.data(), nullptr, nullptr, nullptr);
  EXPECT_EQ(e, (Vec{-2.0, -1.0, -0.5, 0.3, 0.7}));
  // Occupied by energy: -2.0 (0), -1.0 (3), -0.5 (1); then virtual: 0.3 (4), 0.7 (2).
  const int from[m] = {0, 3, 1, 4, 2};
  for (int k = 0; k < m; ++k) {
    EXPECT_EQ(c[k * n], from[k]);
    EXPECT_EQ(c[k * n + 1], 10 + from[k]);
  }
}

TEST(Linalg, EfermiFillsByAufbauOrByTheFermiDistribution) {
  const Vec e = {-1.0, -0.5, -0.2, -0.2, 0.4};
  Vec occ(5);
  real8 ef = 0.0;
  const real8 hist[3] = {0, 0, 0};
  efermi(false, true, 5, 2, e.data(), 3000.0, 3000.0, hist, ef, occ.data());
  EXPECT_EQ(occ, (Vec{1, 1, 0, 0, 0}));
  // Halfway between E(2) = -0.5 and E(3) = -0.2.
  EXPECT_DOUBLE_EQ(ef, -0.35);
  // Temperature 0 with the flag on is aufbau too.
  efermi(true, true, 5, 2, e.data(), 3000.0, 0.0, hist, ef, occ.data());
  EXPECT_EQ(occ, (Vec{1, 1, 0, 0, 0}));
  // A degenerate pair at the Fermi level shares one electron.
  efermi(true, true, 5, 3, e.data(), 3000.0, 3000.0, hist, ef, occ.data());
  real8 sum = 0.0;
  for (real8 o : occ) sum += o;
  EXPECT_NEAR(sum, 3.0, 1e-12);
  EXPECT_NEAR(ef, -0.2, 1e-9);
  EXPECT_NEAR(occ[2], 0.5, 1e-9);
  EXPECT_NEAR(occ[3], 0.5, 1e-9);
  EXPECT_NEAR(occ[0], 1.0, 1e-12);
  // kT = 3000 K * 3.1668e-6 = 0.0095 hartree: 0.3 hartree below is 1 - 2e-14.
  EXPECT_NEAR(occ[1], 1.0 / (1.0 + std::exp(-0.3 / (3000.0 * 3.166811563455546e-6))), 1e-12);
  // All orbitals filled, or none.
  efermi(true, true, 5, 5, e.data(), 3000.0, 3000.0, hist, ef, occ.data());
  EXPECT_EQ(occ, (Vec{1, 1, 1, 1, 1}));
  efermi(true, true, 5, 0, e.data(), 3000.0, 3000.0, hist, ef, occ.data());
  EXPECT_EQ(occ, (Vec{0, 0, 0, 0, 0}));
}

TEST(Linalg, FormpsaSumsTheOccupiedOrbitalsOrTheWeightedOnes) {
  Rng rng;
  const int n = 4, m = 3;
  const Vec c = rng.vec(n * m);
  const Vec occ = {1.0, 0.25, 0.5};
  const real8 hist[3] = {0, 0, 0};
  Vec p(ntt(n)), ps(n * n);
  // Scheme 0 takes the NOcc branch (the first two orbitals with weight 1); scheme 1 with T = 3000
  // weights all three by occ.
  for (int scheme : {0, 1}) {
    formpsa(6, true, scheme, n, m, 2, 0.0, occ.data(), 3000.0, hist, nullptr, c.data(), p.data(), nullptr);
    formpsa(6, false, scheme, n, m, 2, 0.0, occ.data(), 3000.0, hist, nullptr, c.data(), ps.data(), nullptr);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        real8 want = 0.0;
        for (int k = 0; k < m; ++k) {
          const real8 w = scheme > 0 ? occ[k] : (k < 2 ? 1.0 : 0.0);
          want += w * c[k * n + i] * c[k * n + j];
        }
        EXPECT_NEAR(ps[j * n + i], want, 1e-14);
        if (j <= i) {
          // ntt(i) + j is the 0-based packed word of element (i, j) with j <= i.
          EXPECT_NEAR(p[ntt(i) + j], want, 1e-14);
        }
      }
  }
}

TEST(Linalg, BadKindsEndTheLink) {
  Vec a(4), b(4);
  // Kind 2 is not among 1, 3, 4 and 5, and Key 1 is not the symmetric form 0.
  EXPECT_THROW(matrec(a.data(), b.data(), nullptr, 2, 2, 2, 2, 2), ErrorEnd);
  EXPECT_THROW(square(a.data(), b.data(), 2, 2, 1), ErrorEnd);
}

// multmm against multmv column by column, to the last bit: row counts on
// both sides of the register blocks (8 rows, 4 columns), leading
// dimensions beyond the sizes, a fresh product (Key 1) and one added to
// (Key 0).
TEST(Linalg, MultmmGivesTheBitsOfMultmvColumnByColumn) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  // Each entry is {M, N, K}. Together they give row counts below, at and above multiples of 8,
  // column counts around 4, and a long sum of 230 terms.
  const int4 dims[][3] = {{1, 3, 1}, {7, 5, 3}, {8, 9, 4}, {17, 230, 9}, {51, 31, 51}};
  for (const auto& d : dims) {
    const int4 m = d[0], n = d[1], k = d[2], ldx = m + 3, ldv = n + 2, ldy = m + 1;
    std::vector<double> x(size_t(ldx) * n), v(size_t(ldv) * k), y0(size_t(ldy) * k);
    for (double& e : x) e = u(rng);
    for (double& e : v) e = u(rng);
    for (double& e : y0) e = u(rng);
    for (int4 key : {0, 1}) {
      std::vector<double> y = y0, ref = y0;
      multmm(key, m, n, k, ldx, x.data(), ldv, v.data(), ldy, y.data());
      // Column j of v is contiguous, so IncV is 1; each column of ref gets its own multmv call.
      for (int4 j = 0; j < k; ++j) multmv(key, m, n, ldx, x.data(), 1, v.data() + size_t(j) * ldv, ref.data() + size_t(j) * ldy);
      // Plain vector equality: no tolerance is allowed.
      EXPECT_TRUE(y == ref) << m << " x " << n << " x " << k << " Key " << key;
    }
  }
}

}  // namespace
}  // namespace mrv
