#include "diskd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "davfix.h"
#include "testing/errcapt.h"
#include "testing/testrwf.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

// A random symmetric matrix of order N with a dominant, spread diagonal
// (0.5 + 0.02 k, k = 0..N-1, shuffled) and off-diagonal elements below
// 0.02 in size, with its dense eigenvalues from LAPACK.
struct Problem {
  int4 N;
  std::vector<real8> A, Eig;
  Problem(int4 N_, unsigned Seed) : N(N_), A(wlen(N_) * N_), Eig(N_) {
    std::mt19937 g(Seed);
    std::uniform_real_distribution<real8> u(-0.02, 0.02);
    std::vector<real8> d(N);
    for (int4 k = 0; k < N; ++k) d[k] = 0.5 + 0.02 * k;
    std::shuffle(d.begin(), d.end(), g);
    for (int4 j = 0; j < N; ++j)
      for (int4 i = 0; i <= j; ++i) A[wlen(j) * N + i] = A[wlen(i) * N + j] = i == j ? d[i] : u(g);
    std::vector<real8> w = A;
    syevd(N, w.data(), N, Eig.data());
  }
  // The unit vectors on the K smallest diagonal elements.
  std::vector<real8> guesses(int4 K) const {
    std::vector<int4> idx(N);
    for (int4 k = 0; k < N; ++k) idx[k] = k;
    std::stable_sort(idx.begin(), idx.end(), [&](int4 a, int4 b) { return A[wlen(a) * N + a] < A[wlen(b) * N + b]; });
    std::vector<real8> v(wlen(K) * N, 0.0);
    for (int4 k = 0; k < K; ++k) v[wlen(k) * N + idx[k]] = 1.0;
    return v;
  }
};

struct DavRun {
  std::vector<real8> Eig;
  int4 MSek = 0;
  std::string Log;
  std::vector<real8> Vec;  // the result vectors (first set)
};

class DiskDTest : public testing::Test {
 protected:
  TestRwf rwf;
  // Davidson with the explicit matrix of P (product mode 0) from the
  // given guesses; Edit sets the case's options.
  template <class F>
  DavRun run(const Problem& P, int4 MSek, const std::vector<real8>& Guess, F Edit, bool Capture = true) {
    const wlen n = P.N;
    ScrFile mat(n * n);
    DavFiles fs(n, MSek);
    xwrite(mat.num(), P.A.data(), n * n);
    xwrite(fs.vecf.num(), Guess.data(), wlen(Guess.size()));
    DavArgs a = fs.args(n, MSek, 0, mat.num());
    Edit(a);
    DavRun r;
    r.Eig.assign(MSek, 0.0);
    std::vector<real8> w(200000);
    if (Capture) testing::internal::CaptureStdout();
    DiskD(a, r.Eig.data(), w.data(), wlen(w.size()));
    if (Capture) r.Log = testing::internal::GetCapturedStdout();
    r.MSek = a.MSek;
    r.Eig.resize(a.MSek);
    r.Vec.resize(n * a.MSek);
    fileio(2, -fs.r1.num(), n * a.MSek, r.Vec.data(), 0);
    std::vector<real8> v2(r.Vec.size()), e2(a.MSek);
    fileio(2, -fs.r2.num(), n * a.MSek, v2.data(), 0);
    fileio(2, -fs.re.num(), a.MSek, e2.data(), 0);
    EXPECT_EQ(v2, r.Vec);  // the Hermitian case stores the vectors twice
    EXPECT_EQ(e2, r.Eig);
    return r;
  }
  static int count(const std::string& s, const std::string& w) {
    int c = 0;
    for (std::size_t p = s.find(w); p != std::string::npos; p = s.find(w, p + 1)) ++c;
    return c;
  }
  // Each result vector is a unit eigenvector of P: |A x - lambda x| small.
  static void eigvecs(const Problem& P, const DavRun& R, real8 Tol) {
    for (int4 k = 0; k < R.MSek; ++k) {
      const real8* x = R.Vec.data() + wlen(k) * P.N;
      real8 nn = 0.0, res = 0.0;
      for (int4 i = 0; i < P.N; ++i) {
        real8 ax = 0.0;
        for (int4 j = 0; j < P.N; ++j) ax += P.A[wlen(j) * P.N + i] * x[j];
        res = std::max(res, std::abs(ax - R.Eig[k] * x[i]));
        nn += x[i] * x[i];
      }
      EXPECT_NEAR(nn, 1.0, 1e-12) << k;
      EXPECT_LT(res, Tol) << k;
    }
  }
};

TEST_F(DiskDTest, LowestRootsEqualTheDenseEigenvaluesFromOrder50To500) {
  for (int4 n : {50, 137, 300, 500})
    for (int4 k : {1, 4}) {
      SCOPED_TRACE("N=" + std::to_string(n) + " roots=" + std::to_string(k));
      const Problem p(n, 7u * n + k);
      const DavRun r = run(p, k, p.guesses(k), [](DavArgs&) {});
      ASSERT_EQ(r.MSek, k) << r.Log;
      for (int4 i = 0; i < k; ++i) EXPECT_NEAR(r.Eig[i], p.Eig[i], 1e-8) << i << r.Log;
      eigvecs(p, r, 1e-6);
    }
}

TEST_F(DiskDTest, TheStatesOfTheIteration) {
  const Problem p(120, 11u);
  struct Case {
    const char* name;
    int4 msek;
    void (*edit)(DavArgs&);
    int4 roots;            // roots returned
    const char* line;      // a line the case prints
    bool exact;            // the roots are the dense ones
  };
  const Case cases[] = {
      // One root from its unit guess: the first subspace is 1 x 1, and one
      // pass stores its single element as the eigenvalue.
      {"one pass 1x1", 1, [](DavArgs& a) { a.OnePass = true; }, 1,
       " Just Printing results for one Davidson Iteration", false},
      {"subspace restart", 3, [](DavArgs& a) { a.MaxMI = 6; }, 3, "  Restart with updated initial guess:", true},
      {"root reduction", 6,
       [](DavArgs& a) {
         a.UseDav = true;
         a.RIter = 2;
         a.NFac = 2;
         a.NWant = 3;
       },
       3, " Iteration     3 Dimension", true},
      // Fewer guesses than NFac per state wanted (a space smaller than the
      // roots first sought): the reduction keeps every state wanted.
      {"root reduction keeps the states wanted", 6,
       [](DavArgs& a) {
         a.UseDav = true;
         a.RIter = 1;
         a.NFac = 4;
         a.NWant = 5;
       },
       5, " Iteration     2 Dimension", true},
      {"final collapse", 3, [](DavArgs& a) { a.FinalIt = true; }, 3,
       " Collapse Vectors for a Final Davidson Iteration.", true},
      // Without the state map only the expansion vectors can end the loop.
      {"no map", 2, [](DavArgs& a) { a.MapOn = false; }, 2, " Convergence achieved on expansion vectors.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DavRun r = run(p, c.msek, p.guesses(c.msek), c.edit);
    ASSERT_EQ(r.MSek, c.roots) << r.Log;
    EXPECT_GE(count(r.Log, c.line), 1) << r.Log;
    if (c.exact) {
      for (int4 i = 0; i < c.roots; ++i) EXPECT_NEAR(r.Eig[i], p.Eig[i], 1e-8) << i << r.Log;
      eigvecs(p, r, 1e-5);
    } else {
      const std::vector<real8> g = p.guesses(1);
      const wlen at = std::find(g.begin(), g.end(), 1.0) - g.begin();
      EXPECT_EQ(r.Eig[0], p.A[at * p.N + at]);
      EXPECT_EQ(count(r.Log, " Iteration     "), 1) << r.Log;
    }
  }
}

TEST_F(DiskDTest, DependentGuessesLowerTheRootCount) {
  const Problem p(60, 3u);
  std::vector<real8> g = p.guesses(3);
  std::copy(g.begin(), g.begin() + 60, g.begin() + 120);  // guess 3 = guess 1
  const DavRun r = run(p, 3, g, [](DavArgs& a) { a.MaxMI = 200; });
  EXPECT_EQ(count(r.Log, " *** WARNING: Number of orthogonal guesses is      2"), 1) << r.Log;
  ASSERT_EQ(r.MSek, 2);
  for (int4 i = 0; i < 2; ++i) EXPECT_NEAR(r.Eig[i], p.Eig[i], 1e-8);
}

TEST_F(DiskDTest, TheIterationCapEndsTheLinkNamingTheRoots) {
  const Problem p(80, 5u);
  const std::string out = errcapt([&] {
    run(p, 2, p.guesses(2), [](DavArgs& a) {
      a.MaxIter = 2;
      a.ConvIn = 1e-14;
      a.ConvE = 0.0;
    }, false);
  });
  EXPECT_NE(out.find("Davidson iterations stopped after 2 iterations without convergence; roots not converged: 1 2."),
            std::string::npos)
      << out;
}

TEST_F(DiskDTest, ASubspaceBelowTwiceTheRootsIsRefused) {
  const Problem p(40, 9u);
  const std::string out = errcapt([&] { run(p, 3, p.guesses(3), [](DavArgs& a) { a.MaxMI = 5; }, false); });
  EXPECT_NE(out.find(" MSek=    3 requested MaxMI=    5 MaxDav=  400."), std::string::npos) << out;
}

}  // namespace
}  // namespace mrv
