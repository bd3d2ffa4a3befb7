// The MO-integral route of the gradient terms: F of a state from link 901's
// double-bar and mixed-spin buckets (written here in their layout from the
// MO integrals of water 6-31G* over core-Hamiltonian orbitals) and the
// singles matrices of CISMat, against F = C^T G^T C formed from the same
// integrals as sums, a closed shell and an open one.
#include "cisgrd.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "testing/intfix.h"
#include "testing/jkcase.h"
#include "testing/testrwf.h"
#include "util/ints/interi.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;

// (pq|rs) over the orbitals Ca (p, q) and Cb (r, s).
std::vector<double> moeri(const std::vector<double>& Eri, int N, const Mat& Ca, const Mat& Cb) {
  const long n = N, n2 = n * n;
  std::vector<double> a(n2 * n2), b(n2 * n2);
  // One index at a time: (mu nu|la si) -> (p nu|..) -> (p q|..) -> ...
  auto tr = [&](const std::vector<double>& In, std::vector<double>& Out, int Pos, const Mat& C) {
    std::fill(Out.begin(), Out.end(), 0.0);
    const long st[4] = {n * n2, n2, n, 1};
    for (long x = 0; x < n2 * n2; ++x) {
      if (In[x] == 0.0) continue;
      const long mu = (x / st[Pos]) % n, base = x - mu * st[Pos];
      for (long q = 0; q < n; ++q) Out[base + q * st[Pos]] += C(mu, q) * In[x];
    }
  };
  tr(Eri, a, 0, Ca);
  tr(a, b, 1, Ca);
  tr(b, a, 2, Cb);
  tr(a, b, 3, Cb);
  return b;
}

void put(int F, const std::vector<double>& V) {
  conddf(F, wlen(V.size()));
  fileio(1, -F, wlen(V.size()), const_cast<double*>(V.data()), 0);
}

TEST(CISGrM, FOfTheStateFromTheBucketsEqualsItsSums) {
  int pd = 0, pf = 0;
  const int n = jkcase::water(pd, pf);
  std::vector<double> eri(long(n) * n * n * n);
  interi(pd, pf, eri.data());
  const Mat c0 = intfix::coreorb(pd, pf, n, intfix::H2O).C;
  for (int open : {0, 1}) {
    SCOPED_TRACE(open ? "open shell" : "closed shell");
    TestRwf rwf;
    const int no[2] = {5, open ? 4 : 5}, nv[2] = {n - no[0], n - no[1]};
    Mat c[2] = {c0, c0};
    if (open) {
      const double cr = std::cos(0.3), sr = std::sin(0.3);
      c[1].col(2) = cr * c0.col(2) + sr * c0.col(7);
      c[1].col(7) = -sr * c0.col(2) + cr * c0.col(7);
    }
    std::vector<double> mo[2][2];
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) mo[a][b] = moeri(eri, n, c[a], c[b]);
    auto g = [&](int Sa, int Sb, int P, int Q, int R, int S) {
      return mo[Sa][Sb][((long(P) * n + Q) * n + R) * n + S];
    };
    const long nov[2] = {long(no[0]) * nv[0], long(no[1]) * nv[1]};
    // The state's vector: random, normalised over both spins; a closed
    // shell's singlet has equal halves.
    std::mt19937 gen(3 + open);
    std::normal_distribution<double> nd;
    std::vector<double> x(nov[0] + nov[1]);
    for (double& v : x) v = nd(gen);
    if (!open) std::copy(x.begin(), x.begin() + nov[0], x.begin() + nov[0]);
    double nrm = 0.0;
    for (double v : x) nrm += v * v;
    for (double& v : x) v /= std::sqrt(nrm);
    auto t = [&](int S, int A, int I) { return x[(S == 0 ? 0 : nov[0]) + long(I) * nv[S] + A]; };

    // The buckets in link 901's layout (docs/records.md), pairs with the
    // first index outermost.
    std::array<int4, 50> bucknr{};
    CISFiles f = CISFNr(open, false, bucknr);
    auto mix = [&](int S, int I, int A) { return long(I) * nv[S] + A; };
    for (int s = 0; s < (open ? 2 : 1); ++s) {
      const long v = nv[s], o = no[s], nsv = v * (v - 1) / 2, nso = o * (o - 1) / 2;
      std::vector<double> b15(nov[s] * nsv), b11(nso * nov[s]);
      for (int i = 0; i < o; ++i)
        for (int a = 0; a < v; ++a)
          for (long bc = 0, b = 0; b < v; ++b)
            for (long cc = b + 1; cc < v; ++cc, ++bc)
              b15[mix(s, i, a) * nsv + bc] = g(s, s, i, o + b, o + a, o + cc) - g(s, s, i, o + cc, o + a, o + b);
      for (long ij = 0, i = 0; i < o; ++i)
        for (long j = i + 1; j < o; ++j, ++ij)
          for (int k = 0; k < o; ++k)
            for (int a = 0; a < v; ++a)
              b11[ij * nov[s] + mix(s, k, a)] = g(s, s, i, k, j, o + a) - g(s, s, i, o + a, j, k);
      put(s == 0 ? 15 : 18, b15);
      put(s == 0 ? 11 : 14, b11);
    }
    // The other spin's (ia|bc) and (ij|ka): a mixed pair of spin So with a
    // virtual (occupied) pair of spin S, p <= q.
    auto mixed = [&](int K, int So, int S) {
      const long v = nv[S], o = no[S], ntv = v * (v + 1) / 2, nto = o * (o + 1) / 2;
      std::vector<double> b;
      if (K == 16 || K == 17) {
        b.resize(nov[So] * ntv);
        for (int j = 0; j < no[So]; ++j)
          for (int cc = 0; cc < nv[So]; ++cc)
            for (long ab = 0, a = 0; a < v; ++a)
              for (long bb = a; bb < v; ++bb, ++ab)
                b[mix(So, j, cc) * ntv + ab] = g(So, S, j, no[So] + cc, o + a, o + bb);
      } else {
        b.resize(nto * nov[So]);
        for (long ij = 0, i = 0; i < o; ++i)
          for (long j = i; j < o; ++j, ++ij)
            for (int k = 0; k < no[So]; ++k)
              for (int cc = 0; cc < nv[So]; ++cc)
                b[ij * nov[So] + mix(So, k, cc)] = g(S, So, i, j, k, no[So] + cc);
      }
      put(K, b);
    };
    if (open) {
      mixed(16, 0, 1), mixed(17, 1, 0), mixed(12, 1, 0), mixed(13, 0, 1);
    } else {
      mixed(16, 0, 0), mixed(12, 0, 0);
    }
    // The singles matrices' two-electron parts: the same spin (ia|jb) -
    // (ij|ab), the coupling (ia|jb) (beta pairs by alpha pairs).
    for (int s = 0; s < (open ? 2 : 1); ++s) {
      std::vector<double> m(nov[s] * nov[s]);
      for (int i = 0; i < no[s]; ++i)
        for (int a = 0; a < nv[s]; ++a)
          for (int j = 0; j < no[s]; ++j)
            for (int b = 0; b < nv[s]; ++b)
              m[mix(s, j, b) * nov[s] + mix(s, i, a)] =
                  g(s, s, i, no[s] + a, j, no[s] + b) - g(s, s, i, j, no[s] + a, no[s] + b);
      put(s == 0 ? f.AA : f.BB, m);
    }
    std::vector<double> ma(nov[1] * nov[0]), mb(nov[0] * nov[1]);
    for (int i = 0; i < no[0]; ++i)
      for (int a = 0; a < nv[0]; ++a)
        for (int j = 0; j < no[1]; ++j)
          for (int b = 0; b < nv[1]; ++b) {
            const double v = g(0, 1, i, no[0] + a, j, no[1] + b);
            ma[mix(0, i, a) * nov[1] + mix(1, j, b)] = v;
            mb[mix(1, j, b) * nov[0] + mix(0, i, a)] = v;
          }
    put(f.MatA, ma);
    if (open) put(f.MatB, mb);
    MatArgs m;
    m.IOpCl = open;
    m.BuckNr = &bucknr;
    m.F = f;
    m.NOccA = no[0], m.NOccB = no[1], m.NVirA = nv[0], m.NVirB = nv[1];

    std::vector<double> fa(long(n) * n), fb(long(n) * n), w(200000);
    ASSERT_TRUE(CISGrM(m, n, n, x.data(), fa.data(), fb.data(), w.data(), long(w.size())));
    for (int s = 0; s < 2; ++s) {
      SCOPED_TRACE("spin " + std::to_string(s));
      const int o = no[s], os = 1 - s;
      const double* fs = s == 0 ? fa.data() : fb.data();
      // F(p,q) = sum_s' sum_jc (qp|jc) T_s'(c,j) - sum_jc (qj|pc) T(c,j),
      // over the blocks the pieces read.
      auto ref = [&](int P, int Q) {
        double v = 0.0;
        for (int so : {s, os})
          for (int j = 0; j < no[so]; ++j)
            for (int cc = 0; cc < nv[so]; ++cc) v += g(s, so, Q, P, j, no[so] + cc) * t(so, cc, j);
        for (int j = 0; j < o; ++j)
          for (int cc = 0; cc < nv[s]; ++cc) v -= g(s, s, Q, j, P, o + cc) * t(s, cc, j);
        return v;
      };
      double worst = 0.0;
      for (int p = 0; p < n; ++p)
        for (int q = 0; q < n; ++q) {
          if (p < o && q >= o) continue;  // the occupied-virtual block is not read
          worst = std::max(worst, std::abs(fs[long(q) * n + p] - ref(p, q)));
        }
      EXPECT_LT(worst, 1e-12);
    }
  }
  // A bucket missing: no F, false.
  TestRwf rwf;
  std::array<int4, 50> bucknr{};
  MatArgs m;
  m.BuckNr = &bucknr;
  m.F = CISFNr(0, false, bucknr);
  m.NOccA = m.NOccB = 2, m.NVirA = m.NVirB = 3;
  std::vector<double> x(12, 0.1), fa(25), w(1000);
  EXPECT_FALSE(CISGrM(m, 5, 5, x.data(), fa.data(), nullptr, w.data(), 1000));
}

}  // namespace
}  // namespace mrv
