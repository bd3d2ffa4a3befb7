// The harmonic analysis against Psi4 1.3.2's analytic RHF frequencies of
// water 6-31G* (testing/h2ofreq.h), and a diatomic spring whose frequency,
// reduced mass and intensity are known in closed form.
#include "util/molecule/harmon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "testing/h2ofreq.h"
#include "util/molecule/elements.h"
#include "util/molecule/phycon.h"

namespace mrv {
namespace {

PhyConRec phy() {
  PhyConRec p;
  fillphycon(p);
  return p;
}

TEST(Harmon, WaterAgainstPsi4) {
  using namespace h2ofreq;
  const real8* c = C;
  const real8 m[3] = {amass(8), amass(1), amass(1)};
  const real8 *fc = FC, *dd = DD;
  const real8 *frq = Freq, *mu = RedMas, *ir = IRInt;
  const HarmRes r = harmon(3, c, m, fc, dd, phy());
  ASSERT_EQ(r.NTR, 6);
  ASSERT_EQ(r.NVib, 3);
  ASSERT_EQ(r.IRInt.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(r.Freq[k], frq[k], 1e-2) << k;
    EXPECT_NEAR(r.RedMas[k], mu[k], 1e-6) << k;
    EXPECT_NEAR(r.IRInt[k], ir[k], 1e-4 * ir[k]) << k;
  }
  // The modes: normalised Cartesian displacements that move neither the
  // centre of mass nor (to first order) the orientation, and that are
  // orthogonal under the masses.
  for (int k = 0; k < 3; ++k) {
    const real8* x = &r.Mode[9 * k];
    real8 n2 = 0.0, com[3] = {}, rot[3] = {};
    for (int a = 0; a < 3; ++a)
      for (int d = 0; d < 3; ++d) {
        n2 += x[3 * a + d] * x[3 * a + d];
        com[d] += m[a] * x[3 * a + d];
        const int d1 = (d + 1) % 3, d2 = (d + 2) % 3;
        rot[d] += m[a] * (c[3 * a + d1] * x[3 * a + d2] - c[3 * a + d2] * x[3 * a + d1]);
      }
    EXPECT_NEAR(n2, 1.0, 1e-12);
    for (int d = 0; d < 3; ++d) {
      EXPECT_NEAR(com[d], 0.0, 1e-10) << k;
      EXPECT_NEAR(rot[d], 0.0, 1e-10) << k;
    }
    for (int l = 0; l < k; ++l) {
      real8 s = 0.0;
      for (int i = 0; i < 9; ++i) s += m[i / 3] * x[i] * r.Mode[9 * l + i];
      EXPECT_NEAR(s, 0.0, 1e-10) << k << " " << l;
    }
  }
  // No dipole derivatives: the same frequencies, no intensities.
  const HarmRes r0 = harmon(3, c, m, fc, nullptr, phy());
  EXPECT_TRUE(r0.IRInt.empty());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(r0.Freq[k], r.Freq[k]);
}

// Two atoms on a spring of constant K along z (charges +q and -q): one
// vibration, sqrt(K/mu) with mu = m1 m2 / (m1 + m2); reduced mass of the
// normalised Cartesian mode m1 m2 M / (m1**2 + m2**2); intensity
// q**2 / mu times the unit factor.  A negative K gives the same magnitude
// as a negative (imaginary) frequency.  The axis need not be a coordinate
// axis: the same spring along a skew direction.
TEST(Harmon, DiatomicSpring) {
  const real8 m1 = amass(1), m2 = amass(17), mt = m1 + m2, q = 0.3;
  const real8 mu = m1 * m2 / mt;
  const PhyConRec p = phy();
  for (real8 k : {0.35, -0.02}) {
    for (int skew = 0; skew < 2; ++skew) {
      SCOPED_TRACE(k);
      SCOPED_TRACE(skew);
      real8 e[3] = {0.0, 0.0, 1.0};
      if (skew != 0) {
        const real8 s = 1.0 / std::sqrt(14.0);
        e[0] = s, e[1] = 2.0 * s, e[2] = 3.0 * s;
      }
      const real8 c[6] = {0.1, -0.2, 0.3, 0.1 + 2.4 * e[0], -0.2 + 2.4 * e[1], 0.3 + 2.4 * e[2]};
      const real8 m[2] = {m1, m2};
      std::vector<real8> fc(21, 0.0), dd(18, 0.0);
      for (int i = 0; i < 6; ++i)
        for (int j = 0; j <= i; ++j) fc[i * (i + 1) / 2 + j] = (i / 3 == j / 3 ? k : -k) * e[i % 3] * e[j % 3];
      for (int i = 0; i < 6; ++i)
        for (int cc = 0; cc < 3; ++cc) dd[cc + 3 * i] = (i < 3 ? q : -q) * (i % 3 == cc ? 1.0 : 0.0);
      const HarmRes r = harmon(2, c, m, fc.data(), dd.data(), p);
      ASSERT_EQ(r.NTR, 5);
      ASSERT_EQ(r.NVib, 1);
      const real8 w = std::sqrt(std::abs(k) / mu) * frqcon(p);
      EXPECT_NEAR(r.Freq[0], k < 0.0 ? -w : w, 1e-8);
      EXPECT_NEAR(r.RedMas[0], m1 * m2 * mt / (m1 * m1 + m2 * m2), 1e-10);
      EXPECT_NEAR(r.IRInt[0], q * q / mu * ircon(p), 1e-8);
    }
  }
  // The unit factors against their published values (5140.48 cm**-1 and
  // 974.88 km/mol).
  EXPECT_NEAR(frqcon(p), 5140.487, 1e-2);
  EXPECT_NEAR(ircon(p), 974.88, 1e-1);
}

}  // namespace
}  // namespace mrv
