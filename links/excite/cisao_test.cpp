#include "cisao.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "testing/errcapt.h"
#include "testing/testrwf.h"
#include "util/intfile/intfile.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

using Quad = std::array<int, 4>;

// The distinct index orders of (pq|rs) (1-based), found by comparing them.
std::set<Quad> orders(int p, int q, int r, int s) {
  return {Quad{p, q, r, s}, Quad{q, p, r, s}, Quad{p, q, s, r}, Quad{q, p, s, r},
          Quad{r, s, p, q}, Quad{s, r, p, q}, Quad{r, s, q, p}, Quad{s, r, q, p}};
}

// A batch of NMat random non-symmetric matrices of order N, matrix index
// fastest.
std::vector<double> randbatch(int N, int NMat, unsigned Seed) {
  std::mt19937 g(Seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> d(std::size_t(N) * N * NMat);
  for (double& x : d) x = u(g);
  return d;
}

// J and K of matrix k of a batch from the full integrals E(p,q,r,s)
// (0-based), brute force.
struct JK {
  std::vector<double> j, k;
};
template <class E>
JK brute(const E& Eri, int N, int NMat, const std::vector<double>& D, int Kmat) {
  auto d = [&](int a, int b) { return D[Kmat + std::size_t(NMat) * (a + N * b)]; };
  JK r{std::vector<double>(N * N, 0.0), std::vector<double>(N * N, 0.0)};
  for (int m = 0; m < N; ++m)
    for (int n = 0; n < N; ++n)
      for (int l = 0; l < N; ++l)
        for (int s = 0; s < N; ++s) {
          r.j[m + N * n] += Eri(m, n, l, s) * d(l, s);
          r.k[m + N * n] += Eri(m, l, n, s) * d(l, s);
        }
  return r;
}

// The largest deviation of the results of CISAO1 (NSB singlets) and of
// CISAO2 from the brute-force J and K of every matrix.
template <class E>
void check(const E& Eri, int N, IBFRec& Ibf, int NMat, int NSB, double Tol) {
  SCOPED_TRACE("NMat=" + std::to_string(NMat) + " NSB=" + std::to_string(NSB));
  const long len = long(N) * N * NMat;
  const std::vector<double> da = randbatch(N, NMat, 3 + NMat), db = randbatch(N, NMat, 4 + NMat);
  std::vector<double> f(len, 9.0), fa(len, 9.0), fb(len, 9.0);
  std::vector<int4> buf(2 * Ibf(29));
  CISAO1(6, N, NMat, NSB, da.data(), f.data(), Ibf, buf.data());
  CISAO2(6, N, NMat, da.data(), db.data(), fa.data(), fb.data(), Ibf, buf.data());
  std::vector<double> dt(len);
  for (long p = 0; p < len; ++p) dt[p] = da[p] + db[p];
  double dev = 0.0;
  for (int k = 0; k < NMat; ++k) {
    const JK a = brute(Eri, N, NMat, da, k), b = brute(Eri, N, NMat, db, k), t = brute(Eri, N, NMat, dt, k);
    for (int e = 0; e < N * N; ++e) {
      const long at = k + long(NMat) * e;
      const double want1 = k < NSB ? 2.0 * a.j[e] - a.k[e] : -a.k[e];
      dev = std::max(
          {dev, std::abs(f[at] - want1), std::abs(fa[at] - (t.j[e] - a.k[e])), std::abs(fb[at] - (t.j[e] - b.k[e]))});
    }
  }
  EXPECT_LT(dev, Tol);
}

// One entry of the coincidence list, its label made with the given values
// and code, as a file of its own (file 3001).
void onecoi(IBFRec& Ibf, int4 I, int4 J, int4 K, int4 Code, double X) {
  IntWri w(Ibf, I2Reg, 6, {3001}, 40, 10);
  w.add(6, 6, 6, 6, X);  // a coincidence entry, relabelled below
  w.close();
  std::vector<int4> b(40);
  fileio(2, -3001, 20, b.data(), 0);
  b[Ibf(22)] = labcoi(I, J, K, Code);
  fileio(1, -3001, 20, b.data(), 0);
}

// The pattern codes of the coincidence list: the integral each stands
// for, with its number of distinct index orders; codes the file should
// not hold fall back as the readers expect.
TEST(CISAO, PatternCodesStandForTheirIntegrals) {
  struct Case {
    const char* what;
    int4 I, J, K, Code;  // the label
    Quad ints;           // the integral it stands for
    int nperm;
  } cases[] = {
      {"0 (IJ|IK)", 5, 3, 2, 0, {5, 3, 5, 2}, 8},   {"1 (IJ|JK)", 5, 3, 2, 1, {5, 3, 3, 2}, 8},
      {"2 as 1", 5, 3, 2, 2, {5, 3, 3, 2}, 8},      {"3 (IJ|IJ)", 5, 3, 0, 3, {5, 3, 5, 3}, 4},
      {"4 (II|JK)", 5, 3, 2, 4, {5, 5, 3, 2}, 4},   {"5 (IJ|KK)", 5, 3, 2, 5, {5, 3, 2, 2}, 4},
      {"6.1 (IJ|JJ)", 5, 3, 1, 6, {5, 3, 3, 3}, 4}, {"6.2 (II|JJ)", 5, 3, 2, 6, {5, 5, 3, 3}, 2},
      {"6.3 (II|IJ)", 5, 3, 3, 6, {5, 5, 5, 3}, 4}, {"6.9 as 6.1", 5, 3, 9, 6, {5, 3, 3, 3}, 4},
      {"7 (II|II)", 5, 0, 0, 7, {5, 5, 5, 5}, 1},   {"8 as 0", 5, 3, 2, 8, {5, 3, 5, 2}, 8},
      {"255 as 0", 5, 3, 2, 255, {5, 3, 5, 2}, 8},
  };
  const int n = 6;
  const double x = 0.7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::set<Quad> o = orders(c.ints[0], c.ints[1], c.ints[2], c.ints[3]);
    EXPECT_EQ(int(o.size()), c.nperm);
    int4 p[8][4];
    EXPECT_EQ(CISPrm(false, c.I, c.J, c.K, c.Code, p), c.nperm);
    auto eri = [&](int a, int b, int cc, int d) { return o.count(Quad{a + 1, b + 1, cc + 1, d + 1}) ? x : 0.0; };
    TestRwf rwf;
    IBFRec ibf{};
    onecoi(ibf, c.I, c.J, c.K, c.Code, x);
    // Two matrices: the first a singlet, the second a triplet.
    check(eri, n, ibf, 2, 1, 1e-15);
  }
  // A general entry: eight orders.
  int4 p[8][4];
  EXPECT_EQ(CISPrm(true, 5, 4, 2, 1, p), 8);
}

// Random integrals with the eightfold symmetry over six functions, on a
// file of two segments: every matrix of batches of 1, 7 and 1030 (across
// the block of 1024 matrices and the singlet boundary) gets its J and K.
TEST(CISAO, BatchesGetCoulombAndExchangeOfEveryMatrix) {
  const int n = 6;
  std::vector<double> v(n * n * n * n);
  std::mt19937 g(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  auto at = [&](int a, int b, int c, int d) -> double& { return v[((a * n + b) * n + c) * n + d]; };
  TestRwf rwf;
  IBFRec ibf{};
  {
    IntWri w(ibf, I2Reg, n, {3001, 3002}, 40, 10);  // 13 entries a buffer, 10 buffers a segment
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j)
        for (int k = 0; k <= i; ++k)
          for (int l = 0; l <= (k == i ? j : k); ++l) {
            const double x = u(g);
            for (const Quad& q : orders(i, j, k, l)) at(q[0], q[1], q[2], q[3]) = x;
            w.add(i + 1, j + 1, k + 1, l + 1, x);
          }
    w.close();
  }
  ASSERT_EQ(ibf(26), 231);
  ASSERT_GT(ibf(24), 10);  // two segments
  auto eri = [&](int a, int b, int c, int d) { return v[((a * n + b) * n + c) * n + d]; };
  for (auto [nmat, nsb] : {std::array{1, 0}, {1, 1}, {7, 0}, {7, 3}, {7, 7}, {1030, 1026}, {1030, 1030}})
    check(eri, n, ibf, nmat, nsb, 1e-12);
  // No matrices: the file is still read through and counted.
  std::vector<int4> buf(2 * ibf(29));
  CISAO1(6, n, 0, 0, nullptr, nullptr, ibf, buf.data());
  EXPECT_EQ(ibf(25), 231);
  EXPECT_EQ(ibf(5), 2);
}

// A file of the Raffenetti format, one whose count is one more than its
// entries and one cut short end the link with the message, the count in
// this link's words.
TEST(CISAO, DamagedOrForeignFilesEndTheLink) {
  const int n = 6;
  struct {
    const char* what;
    const char* msg;
  } cases[] = {{"raffenetti", "Mode>1 in CISAO1."},
               {"count", " Bad integral count: is         231 should be         232."},
               {"short", " Bad integral count: is          39 should be         231."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestRwf rwf;
    IBFRec ibf{};
    {
      IntWri w(ibf, I2Reg, n, {3001}, 40, 100);
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= i; ++j)
          for (int k = 1; k <= i; ++k)
            for (int l = 1; l <= (k == i ? j : k); ++l) w.add(i, j, k, l, 0.1);
      w.close();
    }
    const std::string what = c.what;
    if (what == "raffenetti") ibf(2) = I2RafP;
    if (what == "count") ++ibf(26);
    if (what == "short") conddf(3001, 3 * 20 + 7);
    std::vector<double> d(n * n, 0.5), f(n * n);
    std::vector<int4> buf(2 * ibf(29));
    const std::string out = errcapt([&] { CISAO1(6, n, 1, 1, d.data(), f.data(), ibf, buf.data()); });
    EXPECT_NE(out.find(c.msg), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace mrv
