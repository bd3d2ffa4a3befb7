// The external two-particle density stream: the separable density of a
// closed shell written here, quartet by quartet in the order of the loop,
// over the pure functions of water cc-pVDZ, gives the forces and second
// derivatives of the density built in the passes; a zero stream added to
// it changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "intderiv.h"
#include "morvane/basis.h"
#include "testing/datadirs.h"
#include "testing/testrwf.h"
#include "util/basis/basisset.h"
#include "util/basis/p2cart.h"
#include "util/ints/d2walk.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

class Strm : public DataDirs {
 protected:
  TestRwf rwf;
  int nb = 0, nb6 = 0;
  std::vector<double> p;  // a density over the basis as used
  void SetUp() override {
    DataDirs::SetUp();
    std::memset(&Mol, 0, sizeof Mol);
    const int z[3] = {8, 1, 1};
    const double c[9] = {0.03, 0.01, 0.222593, 0.02, 1.427624, -0.890370, -0.01, -1.437624, -0.880370};
    Mol.NAtoms = 3;
    for (int a = 0; a < 3; ++a) {
      Mol.IAn[a] = z[a];
      Mol.AtmChg[a] = z[a];
      for (int k = 0; k < 3; ++k) Mol.C[a][k] = c[3 * a + k];
    }
    int pd = 0, pf = 0;
    basisset("cc-pVDZ", 0, 0, pd, pf, nb);
    nb6 = getnb6();
    std::mt19937 g(5);
    std::uniform_real_distribution<double> u(-0.3, 0.3);
    for (int i = 0; i < nb; ++i)
      for (int j = 0; j <= i; ++j) p.push_back(u(g) + (i == j ? 0.5 : 0.0));
  }
  double at(int i, int j) const {
    return i >= j ? p[static_cast<size_t>(i) * (i + 1) / 2 + j] : p[static_cast<size_t>(j) * (j + 1) / 2 + i];
  }
  // The stream of the closed-shell separable density of p: every canonical
  // quartet (I, J, K, L) in loop order, its elements over the functions of
  // the shells (i, j to i when I = J, k to i when the pairs are the same,
  // l to k when K = L, to j when the pairs are the same and k = i), each
  // F [P_ij P_kl - (P_ik P_jl + P_il P_jk)/4] with the degeneracy F.
  std::vector<double> stream() const {
    std::vector<double> s;
    d2walk(0, 0, [&](long i, long j, long k, long l, double f) {
      s.push_back(0.5 * f * (at(i, j) * at(k, l) - 0.25 * (at(i, k) * at(j, l) + at(i, l) * at(j, k))));
    });
    return s;
  }
};

TEST_F(Strm, PureStreamGivesTheSeparableDensitysDerivatives) {
  std::vector<double> p6(static_cast<size_t>(nb6) * (nb6 + 1) / 2), h(p6.size());
  p2cart(0, 0, 1, p.data(), p6.data());
  for (size_t k = 0; k < p6.size(); ++k) h[k] = 0.5 * p6[k];
  D1Pass q;
  q.Den.D1 = q.Den.D2 = p6.data();
  q.Den.D3 = q.Den.D4 = h.data();
  q.Den.AtmChg = Mol.AtmChg;
  q.NAtoms = 3;
  q.NB6 = nb6;
  q.IPurD = q.IPurF = 0;
  const int nat3 = 9, ntt = nat3 * (nat3 + 1) / 2;
  // Without screening, and with the link's.
  for (double thr : {0.0, 1e-12}) {
    SCOPED_TRACE(thr);
    q.Thr = thr;
    q.Den.IDenTy = 1;
    q.Strm = nullptr;
    std::vector<double> f1(nat3), h1(ntt, 0.0), f2(nat3), h2(ntt, 0.0), f3(nat3), h3(ntt, 0.0);
    double ev = 0.0;
    DPhnix(q, ev, f1.data());
    ddphnx(q, h1.data());
    // The stream alone.
    const std::vector<double> s = stream();
    const D2Strm st = d2strm(602, 1, 0, 0);
    ASSERT_EQ(st.Off.back(), static_cast<long>(s.size()));
    EXPECT_EQ(d2count(0, 0), st.Off.back());
    xwrite(602, s.data(), static_cast<wlen>(s.size()));
    q.Strm = &st;
    q.Den.IDenTy = 2;
    DPhnix(q, ev, f2.data());
    ddphnx(q, h2.data());
    for (int k = 0; k < nat3; ++k) EXPECT_NEAR(f2[k], f1[k], 1e-10) << k;
    for (int k = 0; k < ntt; ++k) EXPECT_NEAR(h2[k], h1[k], 1e-10) << k;
    // A zero stream added to the separable density.
    const std::vector<double> z(s.size(), 0.0);
    xwrite(602, z.data(), static_cast<wlen>(z.size()));
    q.Den.IDenTy = 3;
    DPhnix(q, ev, f3.data());
    ddphnx(q, h3.data());
    for (int k = 0; k < nat3; ++k) EXPECT_NEAR(f3[k], f1[k], 1e-12) << k;
    for (int k = 0; k < ntt; ++k) EXPECT_NEAR(h3[k], h1[k], 1e-12) << k;
    // The forces are not all small.
    EXPECT_GT(std::abs(f1[2]), 0.1);
  }
}

}  // namespace
}  // namespace mrv
