#include "cissep.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "lassw.h"
#include "testing/errcapt.h"
#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;
using Vec = Eigen::VectorXd;

// NVec vectors of L words onto a new scratch file.
int putvecs(const std::vector<std::vector<double>>& V) {
  const long l = long(V[0].size());
  const int f = igetrw(wlen(l * V.size()), 0);
  for (std::size_t k = 0; k < V.size(); ++k) fileio(1, -f, wlen(l), const_cast<double*>(V[k].data()), wlen(k * l));
  return f;
}
std::vector<double> getvec(int F, long L, long K) {
  std::vector<double> v(L);
  fileio(2, -F, wlen(L), v.data(), wlen(K * L));
  return v;
}

TEST(LASSW, SpinCodesLargestPairAndZeroedElements) {
  // NOcc 2, NVir 2: alpha block then beta block.
  struct Case {
    const char* name;
    int4 same;
    std::vector<double> v;
    int4 spin, iocc, ivir;
  };
  const double t = 1e-3;
  for (const Case& c : std::vector<Case>{
           {"singlet", 1, {0.1, 0.5, 1e-4, -0.2, 0.1, 0.5, 1e-4, -0.2}, SpinSing, 1, 4},
           {"triplet", 1, {0.1, -0.6, 0.0, 0.2, -0.1, 0.6, 0.0, -0.2}, SpinTrip, 1, 4},
           {"mixed kinds", 1, {0.1, 0.5, 0.0, 0.0, 0.1, -0.5, 0.0, 0.0}, SpinMixed, 1, 4},
           {"unequal magnitudes", 1, {0.1, 0.5, 0.0, 0.0, 0.1, 0.4, 0.0, 0.0}, SpinMixed, 1, 4},
           {"one of a pair", 1, {0.7, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, SpinMixed, 0, 0},
           {"alpha block alone", 0, {0.3, 0.0, -0.8, 0.0, 9.0, 9.0, 9.0, 9.0}, SpinMixed, 2, 3},
           {"nothing above T", 1, {1e-4, 0.0, 0.0, -1e-3, 0.0, 0.0, 0.0, 0.0}, SpinNone, 0, 0},
       }) {
    SCOPED_TRACE(c.name);
    std::vector<double> v = c.v;
    int4 io = -9, iv = -9, spin = -9;
    testing::internal::CaptureStdout();
    LASSW(6, t, c.same, io, iv, spin, 2, 2, v.data());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(spin, c.spin);
    EXPECT_EQ(io, c.iocc);
    EXPECT_EQ(iv, c.ivir);
    // The spin code says it all; the callers word it for the user.
    EXPECT_EQ(out, "");
    const long n = c.same == 1 ? 8 : 4;
    for (long p = 0; p < n; ++p) EXPECT_EQ(v[p], std::abs(c.v[p]) <= t ? 0.0 : c.v[p]) << p;
    for (long p = n; p < 8; ++p) EXPECT_EQ(v[p], c.v[p]) << "beyond the block " << p;
  }
}

// FixSSV on a table of vectors (NOVA = 3): each comes back exactly of one
// kind, the kind read at the largest element of either half; a tie goes
// by the vector's position; a vector with nothing above the threshold is 0.
TEST(FixSSV, EachVectorExactlyOfOneKind) {
  TestRwf rwf;
  const double thr = 1e-4;
  struct Case {
    const char* name;
    std::vector<double> in, out;
  };
  const std::vector<Case> cases = {
      {"nearly a singlet", {0.6, 0.1, -0.3, 0.59, 0.12, -0.31}, {0.6, 0.1, -0.3, 0.6, 0.1, -0.3}},
      {"nearly a triplet", {0.2, -0.7, 0.1, -0.21, 0.69, -0.1}, {0.2, -0.7, 0.1, -0.2, 0.7, -0.1}},
      {"tie at an odd position", {1.0, 0.2, 0.0, 0.0, 0.3, 0.0}, {1.0, 0.2, 0.0, 1.0, 0.2, 0.0}},
      {"tie at an even position", {1.0, 0.2, 0.0, 0.0, 0.3, 0.0}, {1.0, 0.2, 0.0, -1.0, -0.2, 0.0}},
      {"beta half dominant", {0.1, 0.2, 0.05, 0.1, -0.9, 0.04}, {0.1, 0.2, 0.05, -0.1, -0.2, -0.05}},
      {"below the threshold", {5e-5, -2e-5, 0.0, 1e-5, 0.0, 9e-5}, {0, 0, 0, 0, 0, 0}},
      {"small elements dropped", {0.5, 5e-5, 0.1, 0.5, 0.2, 0.1}, {0.5, 0.0, 0.1, 0.5, 0.0, 0.1}},
  };
  std::vector<std::vector<double>> in;
  for (const Case& c : cases) in.push_back(c.in);
  const int f = putvecs(in);
  std::vector<double> w(6);
  FixSSV(6, thr, 6, long(cases.size()), f, w.data(), 6);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].name);
    const std::vector<double> v = getvec(f, 6, long(k));
    for (int p = 0; p < 6; ++p) EXPECT_EQ(v[p], cases[k].out[p]) << p;
  }
  EXPECT_NE(errcapt([&] { FixSSV(6, thr, 6, 1, f, w.data(), 5); }).find("FixSSV"), std::string::npos);
}

// sortss: singlets first, then triplets, each made exact, in their order;
// the followed vector moves with them; only an unclear kind is announced.
TEST(Sortss, SingletsFirstTheFollowedVectorTracked) {
  TestRwf rwf;
  const double thr = 1e-5;
  // NOcc 1, NVir 2 (NOVA 2).  Vector 0 is not sorted (Offset 1).
  const std::vector<std::vector<double>> in = {
      {9.0, 9.0, 9.0, 9.0},     // before the run
      {0.3, 0.7, -0.3, -0.7},   // 1 triplet
      {0.5, 0.1, 0.5, 0.1},     // 2 singlet
      {0.8, 0.1, 0.6, 0.1},     // 3 unclear: nearer a singlet
      {0.2, 0.9, -0.2, -0.6},   // 4 unclear: nearer a triplet
      {0.7, 0.0, 0.0, 0.0},     // 5 tie at an odd position: singlet
  };
  for (long target = 1; target <= 5; ++target) {
    SCOPED_TRACE("followed vector " + std::to_string(target));
    const int f = putvecs(in);
    std::vector<double> w(4);
    long t = target, ns = -1, ns2 = -1, nt = -1;
    testing::internal::CaptureStdout();
    sortss(6, thr, 1, 2, f, 1, 5, t, ns, ns2, nt, w.data(), 4);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ns, 3);
    EXPECT_EQ(ns2, 3);
    EXPECT_EQ(nt, 2);
    const long newpos[] = {0, 4, 1, 2, 5, 3};
    EXPECT_EQ(t, newpos[target]);
    const std::vector<std::vector<double>> want = {{9, 9, 9, 9},          {0.5, 0.1, 0.5, 0.1},
                                                   {0.8, 0.1, 0.8, 0.1},  {0.7, 0.0, 0.7, 0.0},
                                                   {0.3, 0.7, -0.3, -0.7}, {0.2, 0.9, -0.2, -0.9}};
    for (long k = 0; k < 6; ++k)
      for (int p = 0; p < 4; ++p) EXPECT_EQ(getvec(f, 4, k)[p], want[k][p]) << k << " " << p;
    EXPECT_EQ(out,
              " Vector   3 SDiff=0.20D+00 TDiff=0.14D+01 assumed to be singlet.\n"
              " Vector   4 SDiff=0.15D+01 TDiff=0.30D+00 assumed to be triplet.\n"
              " Vector   5 SDiff=0.70D+00 TDiff=0.70D+00 assumed to be singlet.\n");
    freerw(f);
  }
  // A followed vector outside the run comes back as the singlet count.
  const int f = putvecs(in);
  std::vector<double> w(4);
  long t = 0, ns = 0, ns2 = 0, nt = 0;
  testing::internal::CaptureStdout();
  sortss(6, thr, 1, 2, f, 1, 5, t, ns, ns2, nt, w.data(), 4);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(t, 3);
}

// DivMsk keeps a balanced set: vectors of unclear kind always, singlets and
// triplets each up to (NOut - NUnk + 1)/2, compacting the coefficient
// columns and the eigenvalues in step; too few of a kind ends the link.
// The vectors kept are those given, to the last bit: the Davidson
// iteration restarts from them as an orthonormal set, and one with its
// small elements zeroed is not (Ritz values then fall below the
// eigenvalues).
TEST(DivMsk, BalancedSelectionWithColumnsAndEigenvalues) {
  TestRwf rwf;
  const double thr = 1e-4;
  struct Case {
    const char* name;
    std::vector<int> kinds;  // 0 singlet, 2 triplet, -1 mixed
    long nout;
    std::vector<int> kept;  // positions kept, empty: the link ends
  };
  for (const Case& c : std::vector<Case>{
           {"two of each from a run of singlets first", {0, 0, 0, 2, 2, 0}, 4, {0, 1, 3, 4}},
           {"odd count: the kinds differ by one", {2, 0, 2, 2, 0}, 3, {0, 1, 2}},
           {"unclear vectors always kept", {0, -1, 0, 0, 2, 2}, 4, {0, 1, 2, 4}},
           {"fewer than asked", {0, 0, 0, 2}, 4, {}},
       }) {
    SCOPED_TRACE(c.name);
    const long nin = long(c.kinds.size()), lsub = 3;
    std::vector<std::vector<double>> vecs, cols;
    std::vector<double> eig;
    for (long k = 0; k < nin; ++k) {
      // NOcc 2, NVir 2: an alpha part with an element below the threshold
      // (kept: the kind is told from a copy), then the beta part of the
      // kind.
      const std::vector<double> al = {0.5 + 0.01 * k, 3e-5, 0.25, 0.0};
      std::vector<double> v = al;
      for (int e = 0; e < 4; ++e) v.push_back(c.kinds[k] == 2 ? -al[e] : al[e]);
      if (c.kinds[k] == -1) v[6] = -v[6];
      vecs.push_back(v);
      cols.push_back({double(k), 10.0 + k, 20.0 + k});
      eig.push_back(0.1 * (k + 1));
    }
    const int fv = putvecs(vecs), fc = putvecs(cols);
    std::vector<double> w(8 + lsub);
    if (c.kept.empty()) {
      const std::string out =
          errcapt([&] { DivMsk(6, nin, c.nout, fv, thr, 2, 2, lsub, fc, w.data(), long(w.size()), eig.data()); });
      EXPECT_NE(out.find(" DivMsk: NUnk=   0 NSing=   2 NTrip=   1 NNew=   4."), std::string::npos) << out;
      continue;
    }
    DivMsk(6, nin, c.nout, fv, thr, 2, 2, lsub, fc, w.data(), long(w.size()), eig.data());
    for (std::size_t j = 0; j < c.kept.size(); ++j) {
      const int k = c.kept[j];
      EXPECT_DOUBLE_EQ(eig[j], 0.1 * (k + 1)) << j;
      const std::vector<double> col = getvec(fc, lsub, long(j)), v = getvec(fv, 8, long(j));
      EXPECT_EQ(col[0], double(k)) << j;
      EXPECT_EQ(col[2], 20.0 + k) << j;
      for (int p = 0; p < 8; ++p) EXPECT_EQ(v[p], vecs[k][p]) << j << " " << p;
    }
  }
}

// A closed shell seeking singlets and triplets together: the matrix of the
// <AA,BB> block has the form [P Q; Q P], its eigenvectors are singlets
// (P + Q) and triplets (P - Q).  Slightly spoilt, the lowest eight Ritz
// vectors with their eigenvalues are sorted by kind (sortss) and cut to a
// balanced six (DivMsk): each vector kept is exactly of its kind and its
// eigenvalue is still its Rayleigh quotient, the eigenvalues in the order
// of the vectors kept.
TEST(CisSep, ClosedShellRitzVectorsStaySeparatedWithTheirEigenvalues) {
  TestRwf rwf;
  const int no = 2, nv = 4, nova = no * nv, l = 2 * nova;
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-0.1, 0.1);
  Mat p(nova, nova), q(nova, nova);
  for (int i = 0; i < nova; ++i)
    for (int j = 0; j <= i; ++j) {
      p(i, j) = p(j, i) = u(gen);
      q(i, j) = q(j, i) = u(gen);
    }
  // Q's diagonal puts the triplets below the singlets: the lowest Ritz
  // vectors hold more triplets than a balanced set keeps.
  for (int i = 0; i < nova; ++i) p(i, i) += 0.3 + 0.15 * i, q(i, i) += 0.2;
  Mat a(l, l);
  a << p, q, q, p;
  Eigen::SelfAdjointEigenSolver<Mat> es(a);
  const int nin = 8;
  std::vector<std::vector<double>> vecs, cols;
  std::vector<double> eig;
  int nsing = 0;
  for (int k = 0; k < nin; ++k) {
    Vec v = es.eigenvectors().col(k);
    const bool sing = (v.head(nova) - v.tail(nova)).norm() < 1e-8;
    nsing += sing;
    for (int e = 0; e < l; ++e) v(e) += 1e-9 * u(gen);
    vecs.emplace_back(v.data(), v.data() + l);
    cols.push_back(std::vector<double>(nin, 0.0));
    cols.back()[k] = 1.0;
    eig.push_back(es.eigenvalues()(k));
  }
  ASSERT_EQ(nsing, 3);
  const int fv = putvecs(vecs), fc = putvecs(cols);
  std::vector<double> w(l + nin);
  // DivMsk on the Ritz vectors in the order of their eigenvalues.
  DivMsk(6, nin, 6, fv, 1e-6, no, nv, nin, fc, w.data(), long(w.size()), eig.data());
  int ks = 0, kt = 0;
  for (int j = 0; j < 6; ++j) {
    const std::vector<double> x = getvec(fv, l, j);
    const Vec v = Eigen::Map<const Vec>(x.data(), l);
    const double rq = v.dot(a * v) / v.dot(v);
    EXPECT_NEAR(eig[j], rq, 1e-8) << "kept vector " << j;
    const std::vector<double> c = getvec(fc, nin, j);
    const int from = int(std::max_element(c.begin(), c.end()) - c.begin());
    EXPECT_DOUBLE_EQ(eig[j], es.eigenvalues()(from));
    ((v.head(nova) - v.tail(nova)).norm() < 1e-6 ? ks : kt)++;
  }
  EXPECT_EQ(ks, 3);
  EXPECT_EQ(kt, 3);
  // sortss then puts the three singlets first, each exact.
  long t = 0, ns = 0, ns2 = 0, nt = 0;
  sortss(6, 1e-6, no, nv, fv, 0, 6, t, ns, ns2, nt, w.data(), long(w.size()));
  EXPECT_EQ(ns, 3);
  EXPECT_EQ(nt, 3);
  for (int j = 0; j < 6; ++j) {
    const std::vector<double> x = getvec(fv, l, j);
    for (int e = 0; e < nova; ++e) EXPECT_EQ(x[nova + e], j < 3 ? x[e] : -x[e]);
  }
}

// SplitSS on a run of a singlet and a triplet of one energy returned as two
// mixtures (and a third state of another energy, a mixture alone): the
// pair comes back as the singlet and the triplet themselves (up to sign),
// singlet first, at their energy; the lone mixture keeps its larger part.
// Hermitian vectors (the second set a copy) stay orthonormal; the right and
// left vectors of a non-Hermitian run, scaled apart and rotated alike,
// stay biorthonormal.  A pure vector between them is not touched.
TEST(SplitSS, ASingletTripletPairSeparatedEachExactlyOfItsKind) {
  TestRwf rwf;
  const long nova = 4, l = 2 * nova;
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  // Orthonormal singlet s, triplet t (of other spatial parts), singlet s2.
  auto kind = [&](bool Sing, const Vec& Sp) {
    Vec v(l);
    v << Sp, (Sing ? 1.0 : -1.0) * Sp;
    return Vec(v / v.norm());
  };
  Vec a(nova), b(nova), c(nova);
  for (long k = 0; k < nova; ++k) a(k) = u(gen), b(k) = u(gen), c(k) = u(gen);
  b -= b.dot(a) / a.dot(a) * a;
  c -= c.dot(a) / a.dot(a) * a + c.dot(b) / b.dot(b) * b;
  const Vec s = kind(true, a), t = kind(false, b), s2 = kind(true, b), t2 = kind(false, c);
  const double th = 0.6, ph = 0.3;
  for (const bool rpa : {false, true}) {
    SCOPED_TRACE(rpa ? "non-Hermitian" : "Hermitian");
    // Right vectors scaled by f, left ones by 1/f: (X+Y).(X-Y) = 1.
    const double fs = rpa ? 1.3 : 1.0, ft = rpa ? 0.8 : 1.0;
    auto both = [&](double Cs, const Vec& S, double Ct, const Vec& T, bool Right) {
      return Vec(Cs * (Right ? fs : 1.0 / fs) * S + Ct * (Right ? ft : 1.0 / ft) * T);
    };
    std::vector<std::vector<double>> r, lv;
    auto add = [&](const Vec& R, const Vec& L) {
      r.emplace_back(R.data(), R.data() + l);
      lv.emplace_back(L.data(), L.data() + l);
    };
    add(both(std::cos(th), s, std::sin(th), t, true), both(std::cos(th), s, std::sin(th), t, false));
    add(both(-std::sin(th), s, std::cos(th), t, true), both(-std::sin(th), s, std::cos(th), t, false));
    add(s2, s2);
    add(std::cos(ph) * t2 + std::sin(ph) * s, std::cos(ph) * t2 + std::sin(ph) * s);
    std::vector<double> eig = {0.3, 0.3, 0.3 + 5e-7, 0.5};
    const int f1 = putvecs(r), f2 = putvecs(lv);
    EXPECT_EQ(SplitSS(1e-6, 1e-10, l, 4, f1, f2, eig.data()), 3);
    std::vector<Vec> x(4), y(4);
    for (int k = 0; k < 4; ++k) {
      x[k] = Eigen::Map<const Vec>(getvec(f1, l, k).data(), l);
      y[k] = Eigen::Map<const Vec>(getvec(f2, l, k).data(), l);
    }
    EXPECT_NEAR(std::abs(x[0].dot(s)), fs, 1e-12);
    EXPECT_NEAR(std::abs(x[1].dot(t)), ft, 1e-12);
    EXPECT_NEAR(std::abs(x[3].dot(t2)), 1.0, 1e-12);
    for (int k : {0, 1, 3}) {
      const bool sing = k == 0;
      for (long p = 0; p < nova; ++p) EXPECT_EQ(x[k](nova + p), sing ? x[k](p) : -x[k](p)) << k << " " << p;
    }
    EXPECT_TRUE(x[2] == s2);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(x[i].dot(y[j]), i == j ? 1.0 : 0.0, 1e-12) << i << " " << j;
    EXPECT_NEAR(eig[0], 0.3, 1e-15);
    EXPECT_NEAR(eig[1], 0.3, 1e-15);
    EXPECT_EQ(eig[2], 0.3 + 5e-7);
    EXPECT_NEAR(eig[3], 0.5, 1e-15);
    // Nothing of neither kind left: a second pass changes nothing.
    EXPECT_EQ(SplitSS(1e-6, 1e-10, l, 4, f1, f2, eig.data()), 0);
    freerw(f1);
    freerw(f2);
  }
}

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

// DegSel on a table of solved roots: the wanted ones always, and beyond
// them only the rest of a level cut at the highest wanted root of a kind,
// in the order of the energies.
TEST(DegSel, KeepsTheRestOfALevelCutAtTheLastStateWanted) {
  const struct Case {
    const char* name;
    int4 cut;
    std::vector<double> e;
    std::vector<int4> kinds;
    std::vector<int4> want;
  } cases[] = {
      {"no level cut", 2, {0.1, 0.2, 0.3}, {0, 0, 0}, {0, 1}},
      {"a pair cut", 2, {0.1, 0.2, 0.2 + 4e-7, 0.3}, {0, 0, 0, 0}, {0, 1, 2}},
      {"a triple cut after its first", 2, {0.1, 0.2, 0.2 + 4e-7, 0.2 + 8e-7, 0.3}, {0, 0, 0, 0, 0}, {0, 1, 2, 3}},
      {"a triple cut after its second", 3, {0.1, 0.2, 0.2, 0.2}, {0, 0, 0, 0}, {0, 1, 2, 3}},
      {"just beyond the window", 1, {0.1, 0.1 + 1.5e-6}, {0, 0}, {0}},
      // Singlets and triplets balanced: a singlet pair cut at the last
      // singlet, whose partner sits behind the wanted ones; a triplet of
      // that energy is of another kind, and a root of a kind not wanted
      // is never taken.
      {"kinds apart", 4, {0.1, 0.2, 0.25, 0.3, 0.25, 0.25, 0.25}, {1, 3, 1, 3, 1, 3, 0}, {0, 1, 2, 4, 3}},
      {"nothing beyond", 3, {0.1, 0.2, 0.3}, {0, 0, 0}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DegSel(c.cut, c.e, c.kinds, SSDegTol), c.want);
  }
}

}  // namespace
}  // namespace mrv
