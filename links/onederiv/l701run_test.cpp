// Link 701 as a program with IOp(10) = 3: the one-electron and
// nuclear-repulsion second derivatives of the densities of 532 and 571
// added to the force constants already in 585, the gradient left alone;
// without a begun 585 the link ends before it reads anything.  Dipole
// derivatives begun in 619 get the dipole-integral and nuclear-charge
// terms of the same density.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "testing/datadirs.h"
#include "testing/linkstep.h"
#include "testing/molbas.h"
#include "testing/testrwf.h"
#include "util/basis/rdwrb.h"
#include "util/ints/d1e.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

class Run701 : public DataDirs {};

TEST_F(Run701, SecondDerivativesAddedToTheForceConstants) {
  for (bool begun : {true, false}) {
    SCOPED_TRACE(begun);
    TestRwf rwf;
    clear_records();
    int4 zero = 0;
    ilsw(3, IRwSw, zero);
    const int4 z[3] = {8, 1, 1};
    const double c[9] = {0.01, -0.02, 0.222593, 0.03, 1.427624, -0.890370, -0.02, -1.427624, -0.880370};
    // Cartesian d functions (switch 2 = 1).
    const int n = molbas(3, z, c, "6-31G*");
    for (int a = 0; a < 3; ++a) Mol.AtmChg[a] = z[a];
    Mol.NE = 10, Mol.NAE = Mol.NBE = 5, Mol.Multip = 1;
    Mol.NBasis = Mol.NBsUse = n;
    int4 one = 1;
    ilsw(1, 2, one);
    ilsw(1, 16, one);
    rdwrb(1, 0);
    stepfiles(rwf.dir);
    const long ntt = static_cast<long>(n) * (n + 1) / 2;
    std::mt19937 g(9);
    std::uniform_real_distribution<double> u(-0.3, 0.3);
    std::vector<double> p(ntt), w(ntt), f0(9), fc0(45);
    for (long k = 0; k < ntt; ++k) p[k] = u(g), w[k] = u(g);
    for (int k = 0; k < 9; ++k) f0[k] = 0.1 * (k + 1);
    for (int k = 0; k < 45; ++k) fc0[k] = -0.01 * (k + 1);
    xwrite(IRwPT, p.data(), ntt);
    xwrite(IRwW, w.data(), ntt);
    xwrite(IRwFrc, f0.data(), 9);
    if (begun) xwrite(IRwFC, fc0.data(), 45);
    // 619 with dipole derivatives (flag 2), 155 words.
    std::vector<double> prp0(155, 0.0);
    bnpack(2, 0, &prp0[0]);
    for (int k = 0; k < 27; ++k) prp0[4 + k] = 0.02 * (k + 1);
    xwrite(IRwPrp, prp0.data(), 155);
    std::vector<RouteEntry> r(1);
    r[0].link = 701;
    r[0].iop[9] = 3;
    steprte(r);
    std::string out;
    const int st = runlink(rwf.dir, 701, out);
    std::vector<double> f(9);
    fileio(2, -IRwFrc, 9, f.data(), 0);
    EXPECT_EQ(f, f0);
    if (!begun) {
      EXPECT_NE(st, 0);
      EXPECT_NE(out.find(" Link 701: no force constants to add to (file 585 holds 0 words, not 45).\n"),
                std::string::npos)
          << out;
      EXPECT_EQ(itqry(IRwFC), 0);
      continue;
    }
    ASSERT_EQ(st, 0) << out;
    // The same terms from the library, added to what 585 held.
    std::vector<double> zz(3), cc(9), want(fc0), fc(45);
    for (int a = 0; a < 3; ++a) {
      zz[a] = z[a];
      for (int k = 0; k < 3; ++k) cc[3 * a + k] = c[3 * a + k];
    }
    d1e2nd(p.data(), w.data(), 3, zz.data(), cc.data(), want.data());
    fileio(2, -IRwFC, 45, fc.data(), 0);
    for (int k = 0; k < 45; ++k) EXPECT_NEAR(fc[k], want[k], 1e-12) << k;
    EXPECT_GT(std::abs(fc[0] - fc0[0]), 0.1);
    // mu = -tr(P r) + sum Z R: dmu_k/dX(A, d) gains Z_A delta(d, k) less
    // P traced with the dipole integrals' derivative; the rest of 619 kept.
    std::vector<double> dd(27), prp(155);
    d1edip(p.data(), 3, dd.data());
    fileio(2, -IRwPrp, 155, prp.data(), 0);
    for (int a = 0; a < 3; ++a)
      for (int d = 0; d < 3; ++d)
        for (int k = 0; k < 3; ++k) {
          const int e = 3 * (3 * a + d) + k;
          EXPECT_NEAR(prp[4 + e], prp0[4 + e] + (d == k ? z[a] : 0.0) - dd[e], 1e-12) << a << d << k;
        }
    EXPECT_EQ(prp[0], prp0[0]);
    for (int k = 31; k < 155; ++k) EXPECT_EQ(prp[k], 0.0) << k;
    EXPECT_NE(out.find(" Dipole-integral and nuclear-charge terms added to the dipole derivatives (file 619).\n"),
              std::string::npos)
        << out;
  }
}

}  // namespace
}  // namespace mrv
