#include "nonher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "davfix.h"
#include "testing/errcapt.h"
#include "diskd.h"
#include "testing/testrwf.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

// An RPA problem of order N: A symmetric with a dominant, spread diagonal
// (0.5 + 0.02 k, shuffled) and off-diagonal elements below 0.02, B
// symmetric with elements below Bmax.  The dense reference: the roots w of
// [[A, B], [-B, -A]] are the square roots of the eigenvalues of
// (A-B)^1/2 (A+B) (A-B)^1/2.
struct Rpa {
  int4 N;
  std::vector<real8> P, Q, Diag, W;  // A+B, A-B, diag(A), dense roots
  Rpa(int4 N_, unsigned Seed, real8 Bmax) : N(N_), P(wlen(N_) * N_), Q(P.size()), Diag(N_), W(N_) {
    std::mt19937 g(Seed);
    std::uniform_real_distribution<real8> u(-0.02, 0.02), ub(-Bmax, Bmax);
    std::vector<real8> d(N), a(P.size()), b(P.size());
    for (int4 k = 0; k < N; ++k) d[k] = 0.5 + 0.02 * k;
    std::shuffle(d.begin(), d.end(), g);
    for (int4 j = 0; j < N; ++j)
      for (int4 i = 0; i <= j; ++i) {
        a[wlen(j) * N + i] = a[wlen(i) * N + j] = i == j ? d[i] : u(g);
        b[wlen(j) * N + i] = b[wlen(i) * N + j] = ub(g);
      }
    for (size_t k = 0; k < P.size(); ++k) {
      P[k] = a[k] + b[k];
      Q[k] = a[k] - b[k];
    }
    Diag = d;
    // Q^1/2 by its eigenvectors, then the symmetric product.
    std::vector<real8> v = Q, q(N), s(P.size()), t(P.size()), m(P.size());
    syevd(N, v.data(), N, q.data());
    for (int4 j = 0; j < N; ++j)
      for (int4 i = 0; i < N; ++i) {
        real8 x = 0.0;
        for (int4 k = 0; k < N; ++k) x += v[wlen(k) * N + i] * std::sqrt(q[k]) * v[wlen(k) * N + j];
        s[wlen(j) * N + i] = x;
      }
    matmpy(N, N, N, P.data(), s.data(), t.data());
    matmpy(N, N, N, s.data(), t.data(), m.data());
    syevd(N, m.data(), N, W.data());
    for (real8& w : W) w = std::sqrt(w);
  }
  // Products of M with the basis vectors NOld+1 .. NOld+NNew.
  DavProduct product(const std::vector<real8>& M) const {
    return [this, &M](int4 NOld, int4 NNew, int Basis, int Prod, real8*, wlen) {
      const wlen n = N;
      std::vector<real8> x(n * NNew), y(n * NNew);
      fileio(2, -Basis, n * NNew, x.data(), n * NOld);
      matmp2(N, NNew, M.data(), x.data(), y.data());
      fileio(1, -Prod, n * NNew, y.data(), n * NOld);
    };
  }
};

struct RpaRun {
  std::vector<real8> W, R, L;  // roots, right vectors X+Y, left vectors X-Y
  std::string Log;
};

class NonHerTest : public testing::Test {
 protected:
  TestRwf rwf;
  template <class F>
  RpaRun run(const Rpa& p, int4 MSek, F Edit, bool Capture = true) {
    const wlen n = p.N;
    ScrFile dia(n);
    DavFiles fs(n, MSek);
    xwrite(dia.num(), p.Diag.data(), n);
    std::vector<int4> idx(n);
    for (int4 k = 0; k < n; ++k) idx[k] = k;
    std::stable_sort(idx.begin(), idx.end(), [&](int4 a, int4 b) { return p.Diag[a] < p.Diag[b]; });
    std::vector<real8> g(n * MSek, 0.0);
    for (int4 k = 0; k < MSek; ++k) g[k * n + idx[k]] = 1.0;
    xwrite(fs.vecf.num(), g.data(), n * MSek);
    DavArgs a = fs.args(n, MSek, 1, dia.num());
    a.NonHer = true;
    a.Product = p.product(p.P);
    a.ProductAmB = p.product(p.Q);
    Edit(a);
    RpaRun r;
    r.W.assign(MSek, 0.0);
    std::vector<real8> w(200000);
    if (Capture) testing::internal::CaptureStdout();
    DiskD(a, r.W.data(), w.data(), wlen(w.size()));
    if (Capture) r.Log = testing::internal::GetCapturedStdout();
    r.W.resize(a.MSek);
    r.R.resize(n * a.MSek);
    r.L.resize(n * a.MSek);
    fileio(2, -fs.r1.num(), n * a.MSek, r.R.data(), 0);
    fileio(2, -fs.r2.num(), n * a.MSek, r.L.data(), 0);
    std::vector<real8> e(a.MSek);
    fileio(2, -fs.re.num(), a.MSek, e.data(), 0);
    EXPECT_EQ(e, r.W);
    return r;
  }
  // The roots are the dense ones, the pairs biorthonormal, and each pair
  // solves (A+B) R = w L and (A-B) L = w R.
  static void check(const Rpa& p, const RpaRun& r, int4 MSek) {
    const wlen n = p.N;
    ASSERT_EQ(int4(r.W.size()), MSek) << r.Log;
    EXPECT_EQ(r.Log.find("Renormalizing"), std::string::npos) << r.Log;
    for (int4 i = 0; i < MSek; ++i) {
      EXPECT_NEAR(r.W[i], p.W[i], 1e-8) << i << r.Log;
      for (int4 j = 0; j < MSek; ++j)
        EXPECT_NEAR(sprod(p.N, r.L.data() + j * n, r.R.data() + i * n), i == j ? 1.0 : 0.0, 1e-10) << i << " " << j;
      std::vector<real8> pr(n), ql(n);
      matmp2(p.N, 1, p.P.data(), r.R.data() + i * n, pr.data());
      matmp2(p.N, 1, p.Q.data(), r.L.data() + i * n, ql.data());
      real8 res = 0.0;
      for (wlen k = 0; k < n; ++k)
        res = std::max({res, std::abs(pr[k] - r.W[i] * r.L[i * n + k]), std::abs(ql[k] - r.W[i] * r.R[i * n + k])});
      EXPECT_LT(res, 1e-5) << i;
    }
  }
};

TEST_F(NonHerTest, RootsEqualTheDenseRpaSolution) {
  struct Case {
    int4 n, roots;
    real8 bmax;
  };
  for (const Case c : {Case{40, 1, 0.01}, Case{120, 4, 0.02}, Case{300, 5, 0.05}}) {
    SCOPED_TRACE("N=" + std::to_string(c.n) + " roots=" + std::to_string(c.roots));
    const Rpa p(c.n, 13u * c.n + c.roots, c.bmax);
    check(p, run(p, c.roots, [](DavArgs&) {}), c.roots);
  }
}

TEST_F(NonHerTest, RestartAndFinalCollapseKeepTheRoots) {
  const Rpa p(150, 21u, 0.03);
  {
    SCOPED_TRACE("subspace restart");
    const RpaRun r = run(p, 3, [](DavArgs& a) { a.MaxMI = 12; });
    EXPECT_NE(r.Log.find("  Restart with updated initial guess:"), std::string::npos) << r.Log;
    check(p, r, 3);
  }
  {
    SCOPED_TRACE("final collapse");
    const RpaRun r = run(p, 3, [](DavArgs& a) { a.FinalIt = true; });
    EXPECT_NE(r.Log.find(" Collapse Vectors for a Final Davidson Iteration."), std::string::npos) << r.Log;
    check(p, r, 3);
  }
}

// With B = 0 the problem is Hermitian: the right and left vectors are the
// same eigenvectors of A and the roots its eigenvalues.
TEST_F(NonHerTest, WithoutBTheRootsAreTheEigenvaluesOfA) {
  const Rpa p(80, 5u, 0.0);
  std::vector<real8> a = p.P, ev(p.N);
  syevd(p.N, a.data(), p.N, ev.data());
  const RpaRun r = run(p, 2, [](DavArgs&) {});
  check(p, r, 2);
  for (int4 i = 0; i < 2; ++i) EXPECT_NEAR(r.W[i], ev[i], 1e-8);
  for (size_t k = 0; k < r.R.size(); ++k) EXPECT_NEAR(r.R[k], r.L[k], 1e-6);
}

// A subspace too small for the restart of every root's right and left
// vectors and one expansion (4 MSek) is refused with a line naming the
// option that sizes it: it would restart into a full subspace each
// iteration until the iteration cap.
TEST_F(NonHerTest, ASubspaceBelowFourTimesTheRootsIsRefused) {
  const Rpa p(60, 7u, 0.02);
  const std::string out = errcapt([&] { run(p, 3, [](DavArgs& a) { a.MaxMI = 11; }, false); });
  EXPECT_NE(out.find(" A subspace of 11 vectors cannot hold 3 roots, which need 12: IOp(914/6) sets its size."),
            std::string::npos)
      << out;
}

// NHDiagK on a basis of two kinds that the matrices do not couple, the two
// kinds' blocks alike: every root is a singlet-triplet pair of one energy,
// which a solution of the whole problem returns as any two mixtures.  Each
// root comes out of one kind (its coefficients zero on the other), the
// lower kind first within a pair, with the roots of the whole problem, and
// P U = w W, Q W = w U root by root.
TEST(NHDiagK, NoRootMixesTwoKinds) {
  const int4 m = 4, n = 2 * m;
  const std::vector<int4> kind = {1, 3, 3, 1, 1, 3, 1, 3};
  std::mt19937 g(5);
  std::uniform_real_distribution<real8> u(-0.05, 0.05);
  std::vector<real8> pb(m * m), qb(m * m);
  for (int4 j = 0; j < m; ++j)
    for (int4 i = 0; i <= j; ++i) {
      const real8 b = u(g);
      const real8 a = i == j ? 0.4 + 0.1 * i : u(g);
      pb[j * m + i] = pb[i * m + j] = a + b;
      qb[j * m + i] = qb[i * m + j] = a - b;
    }
  std::vector<real8> p(n * n, 0.0), q(n * n, 0.0);
  std::vector<int4> pos[4];
  for (int4 i = 0; i < n; ++i) pos[kind[i]].push_back(i);
  for (int4 k : {1, 3})
    for (int4 j = 0; j < m; ++j)
      for (int4 i = 0; i < m; ++i) {
        p[pos[k][j] * n + pos[k][i]] = pb[j * m + i];
        q[pos[k][j] * n + pos[k][i]] = qb[j * m + i];
      }
  std::vector<real8> lam(n), uu(n * n), ww(n * n), lw(n), uw(n * n), ww2(n * n), qw = q;
  NHDiagK(n, p.data(), q.data(), kind, lam.data(), uu.data(), ww.data());
  NHDiag(n, p.data(), qw.data(), lw.data(), uw.data(), ww2.data());
  for (int4 r = 0; r < n; ++r) {
    SCOPED_TRACE("root " + std::to_string(r));
    EXPECT_NEAR(lam[r], lw[r], 1e-12);
    int4 of = 0;
    for (int4 i = 0; i < n; ++i)
      if (uu[r * n + i] != 0.0 || ww[r * n + i] != 0.0) {
        if (of == 0) of = kind[i];
        EXPECT_EQ(kind[i], of) << i;
      }
    EXPECT_EQ(of, r % 2 == 0 ? 1 : 3);
    const real8 w = std::sqrt(lam[r]);
    for (int4 i = 0; i < n; ++i) {
      real8 pu = 0.0, qv = 0.0;
      for (int4 k = 0; k < n; ++k) {
        pu += p[k * n + i] * uu[r * n + k];
        qv += q[k * n + i] * ww[r * n + k];
      }
      EXPECT_NEAR(pu, w * ww[r * n + i], 1e-12) << i;
      EXPECT_NEAR(qv, w * uu[r * n + i], 1e-12) << i;
    }
  }
}

// HDiagK on the same kind of basis, one symmetric block for both kinds:
// every root a singlet-triplet pair of one energy.  Each root comes out of
// one kind, the lower kind first within a pair, with the roots of the
// whole matrix, H U = lambda U, and the columns orthonormal.
TEST(HDiagK, NoRootMixesTwoKinds) {
  const int4 m = 4, n = 2 * m;
  const std::vector<int4> kind = {3, 1, 1, 3, 1, 3, 3, 1};
  std::mt19937 g(7);
  std::uniform_real_distribution<real8> u(-0.05, 0.05);
  std::vector<real8> hb(m * m);
  for (int4 j = 0; j < m; ++j)
    for (int4 i = 0; i <= j; ++i) hb[j * m + i] = hb[i * m + j] = i == j ? 0.3 + 0.1 * i : u(g);
  std::vector<real8> h(n * n, 0.0);
  std::vector<int4> pos[4];
  for (int4 i = 0; i < n; ++i) pos[kind[i]].push_back(i);
  for (int4 k : {1, 3})
    for (int4 j = 0; j < m; ++j)
      for (int4 i = 0; i < m; ++i) h[pos[k][j] * n + pos[k][i]] = hb[j * m + i];
  std::vector<real8> lam(n), uu(n * n), lw(n), hw = h;
  HDiagK(n, h.data(), kind, lam.data(), uu.data());
  syevd(n, hw.data(), n, lw.data());
  for (int4 r = 0; r < n; ++r) {
    SCOPED_TRACE("root " + std::to_string(r));
    EXPECT_NEAR(lam[r], lw[r], 1e-12);
    int4 of = 0;
    for (int4 i = 0; i < n; ++i)
      if (uu[r * n + i] != 0.0) {
        if (of == 0) of = kind[i];
        EXPECT_EQ(kind[i], of) << i;
      }
    EXPECT_EQ(of, r % 2 == 0 ? 1 : 3);
    for (int4 i = 0; i < n; ++i) {
      real8 hu = 0.0;
      for (int4 k = 0; k < n; ++k) hu += h[k * n + i] * uu[r * n + k];
      EXPECT_NEAR(hu, lam[r] * uu[r * n + i], 1e-12) << i;
    }
    for (int4 c = 0; c <= r; ++c) {
      real8 d = 0.0;
      for (int4 i = 0; i < n; ++i) d += uu[c * n + i] * uu[r * n + i];
      EXPECT_NEAR(d, c == r ? 1.0 : 0.0, 1e-12) << c;
    }
  }
}

TEST(LRPick, LargestUnusedOverlapLowestOnTies) {
  // S by columns, 3 x 3: column 0 ties rows 0 and 2; column 1 prefers row 0.
  const std::vector<real8> s = {0.5, 0.1, -0.5, 0.9, 0.2, 0.0, 0.0, 0.0, 0.0};
  std::vector<char> used(3, 0);
  EXPECT_EQ(LRPick(0, 3, s.data(), used), 0);
  EXPECT_EQ(LRPick(1, 3, s.data(), used), 1);  // row 0 taken
  EXPECT_EQ(LRPick(2, 3, s.data(), used), -1);  // nothing non-zero left
}

}  // namespace
}  // namespace mrv
