#include "util/sparse/sparse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "testing/errcapt.h"
#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

// The overlap of N normalised s Gaussians (exponent 1) on a line, 1.5 bohr
// apart, in a scrambled order (function k sits at position (7k mod N)):
// banded in space, not in the numbering, so the orderings differ.
std::vector<double> chain(int N) {
  std::vector<double> a(static_cast<size_t>(N) * (N + 1) / 2);
  for (int i = 0; i < N; ++i)
    for (int j = 0; j <= i; ++j) {
      const double d = 1.5 * (((7 * i) % N) - ((7 * j) % N));
      a[i * (i + 1) / 2 + j] = std::exp(-0.5 * d * d);
    }
  return a;
}

std::vector<double> dense(const SpMat& M) {
  std::vector<double> d(static_cast<size_t>(M.N) * M.N, 0.0);
  for (int j = 0; j < M.N; ++j)
    for (long k = M.P[j]; k < M.P[j + 1]; ++k) {
      d[M.I[k] * M.N + j] = M.X[k];
      if (M.Sym) d[j * M.N + M.I[k]] = M.X[k];
    }
  return d;
}

// U^T U = S and U U^-1 = I under each ordering; the factor is triangular
// without an ordering; the orderings cut the fill of the scrambled chain.
TEST(Sparse, CholeskyFactorAndInverseUnderEachOrdering) {
  const int n = 61;
  const std::vector<double> a = chain(n);
  const SpMat s = sppack(n, a.data(), 1e-12);
  ASSERT_LT(s.nnz(), n * 7L);
  const std::vector<double> sd = dense(s);
  long cnt[3];
  for (ChoOrd o : {ChoOrd::None, ChoOrd::MinDeg, ChoOrd::NestDis}) {
    SCOPED_TRACE(static_cast<int>(o));
    SpMat u, ui;
    std::vector<int4> perm;
    long nnz = 0;
    ASSERT_TRUE(spchol(s, o, 0.0, u, ui, perm, nnz));
    cnt[static_cast<int>(o)] = nnz;
    EXPECT_EQ(nnz, spcnt(s, o));
    const std::vector<double> ud = dense(u), vd = dense(ui);
    double e1 = 0.0, e2 = 0.0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        double utu = 0.0, uv = 0.0;
        for (int k = 0; k < n; ++k) {
          utu += ud[k * n + i] * ud[k * n + j];
          uv += ud[i * n + k] * vd[k * n + j];
        }
        e1 = std::max(e1, std::fabs(utu - sd[i * n + j]));
        e2 = std::max(e2, std::fabs(uv - (i == j ? 1.0 : 0.0)));
      }
    EXPECT_LT(e1, 1e-12);
    EXPECT_LT(e2, 1e-12);
    if (o == ChoOrd::None) {
      for (int j = 0; j < n; ++j)
        for (long k = u.P[j]; k < u.P[j + 1]; ++k) {
          EXPECT_LE(u.I[k], j);
        }
    }
  }
  EXPECT_LT(cnt[1], cnt[0]);
  EXPECT_LT(cnt[2], cnt[0]);
}

// The structure check: a sound matrix passes, each kind of damage is named,
// and checkf ends the link with the matrix's title.
TEST(Sparse, DamagedMatricesAreNamed) {
  const std::vector<double> a = chain(5);
  const SpMat good = sppack(5, a.data(), 1e-12);
  EXPECT_EQ(spbad(good), "");
  struct Case {
    const char* what;
    void (*spoil)(SpMat&);
    const char* says;
  } cases[] = {
      {"pointers", [](SpMat& M) { M.P.pop_back(); }, "its column pointers do not fit its order"},
      {"count", [](SpMat& M) { M.X.pop_back(); }, "its element count does not fit"},
      {"row out of range", [](SpMat& M) { M.I[1] = 9; }, "has row 10, outside 1 to 5"},
      {"rows not ascending", [](SpMat& M) { std::swap(M.I[0], M.I[1]); }, "the rows of the column do not ascend"},
      {"above the diagonal", [](SpMat& M) { M.I[M.P[2]] = 0; }, "lies above the diagonal of a symmetric matrix"},
      {"not a number", [](SpMat& M) { M.X[2] = std::nan(""); }, "is not a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpMat m = good;
    c.spoil(m);
    EXPECT_NE(spbad(m).find(c.says), std::string::npos) << spbad(m);
    const std::string out = errcapt([&] { checkf("Min. Deg. U matrix", m); });
    EXPECT_NE(out.find(" Sparse matrix Min. Deg. U matrix is damaged: "), std::string::npos) << out;
  }
}

TEST(Sparse, NotPositiveDefinite) {
  const std::vector<double> a{1.0, 2.0, 1.0};  // [[1 2] [2 1]]
  SpMat u, ui;
  std::vector<int4> perm;
  long nnz = 0;
  EXPECT_FALSE(spchol(sppack(2, a.data(), 0.0), ChoOrd::None, 0.0, u, ui, perm, nnz));
}

// Items to matrices: the chosen column, the diagonal always kept, small
// elements dropped, a position given twice added up; an item outside the
// lower triangle ends the link.  Sums and differences over the union of
// the patterns.
TEST(Sparse, ItemsAndSums) {
  std::vector<double> it(4 * 4, 0.0);
  auto put = [&](int k, int r, int c, double s, double t, double v) {
    const int4 rc[2] = {r, c};
    std::memcpy(&it[4 * k], rc, sizeof rc);
    it[4 * k + 1] = s, it[4 * k + 2] = t, it[4 * k + 3] = v;
  };
  put(0, 1, 1, 1.0, 0.5, 0.0);
  put(1, 3, 1, 1e-14, 0.25, -2.0);
  put(2, 3, 1, 1e-14, 0.25, 1.0);
  put(3, 3, 3, 1.0, 2.0, 3.0);
  const SpMat s = unpklt(3, 4, it.data(), 1, 1e-12), t = unpklt(3, 4, it.data(), 2, 1e-12),
              v = unpklt(3, 4, it.data(), 3, 1e-12);
  EXPECT_EQ(s.nnz(), 3);  // the three diagonal elements
  EXPECT_EQ(s.at(1, 1), 0.0);
  EXPECT_EQ(t.at(2, 0), 0.5);
  EXPECT_EQ(t.at(0, 2), 0.5);
  EXPECT_EQ(v.at(2, 0), -1.0);
  const SpMat h = spad2(t, -1.0, v);
  EXPECT_EQ(h.at(2, 0), 1.5);
  EXPECT_EQ(h.at(2, 2), -1.0);
  std::vector<double> p(6);
  spunpk(h, p.data());
  EXPECT_EQ(p, (std::vector<double>{0.5, 0.0, 0.0, 1.5, 0.0, -1.0}));
  put(0, 1, 2, 1.0, 1.0, 1.0);
  EXPECT_NE(errcapt([&] { unpklt(3, 1, it.data(), 1, 0.0); }).find("no place in a lower triangle"), std::string::npos);
}

// Stored and fetched whole; a file that is no sparse matrix ends the link.
TEST(Sparse, StorageRoundTrip) {
  TestRwf rwf;
  const std::vector<double> a = chain(9);
  const SpMat s = sppack(9, a.data(), 1e-6);
  spstor(1700, s);
  const SpMat r = spretr(1700);
  EXPECT_EQ(r.N, 9);
  EXPECT_TRUE(r.Sym);
  EXPECT_EQ(r.P, s.P);
  EXPECT_EQ(r.I, s.I);
  EXPECT_EQ(r.X, s.X);
  std::vector<double> junk(5, 1.0);
  conddf(1701, 5);
  fileio(1, -1701, 5, junk.data(), 0);
  EXPECT_NE(errcapt([] { spretr(1701); }).find("File 1701 does not hold a sparse matrix."), std::string::npos);
}

}  // namespace
}  // namespace mrv
