#include "util/ndo/stoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace mrv {
namespace {

// Overlaps against the closed forms of equal-exponent Slater functions
// (Mulliken, Rieke, Orloff and Orloff, J. Chem. Phys. 17, 1248 (1949)),
// p = zeta R, B on the z axis; the p functions of both atoms point along
// +z, so the sigma-sigma overlap is the negative of the tabulated form for
// lobes pointing at each other.
TEST(StoInt, OverlapsAgainstClosedForms) {
  struct {
    const char* what;
    int4 n, l, ia, ib;  // ia, ib: function on A and on B (0 s, 1 px, 2 py, 3 pz)
    real8 zeta, r;
    real8 (*ref)(real8 p);
  } cases[] = {
      {"1s 1s", 1, 0, 0, 0, 1.2, 1.4, [](real8 p) { return std::exp(-p) * (1 + p + p * p / 3); }},
      {"1s 1s far", 1, 0, 0, 0, 1.2, 6.0, [](real8 p) { return std::exp(-p) * (1 + p + p * p / 3); }},
      {"2s 2s", 2, 1, 0, 0, 1.625, 2.5,
       [](real8 p) { return std::exp(-p) * (1 + p + 4 * p * p / 9 + p * p * p / 9 + std::pow(p, 4) / 45); }},
      {"2pz 2pz", 2, 1, 3, 3, 1.625, 2.5,
       [](real8 p) { return std::exp(-p) * (1 + p + p * p / 5 - 2 * p * p * p / 15 - std::pow(p, 4) / 15); }},
      {"2px 2px", 2, 1, 1, 1, 1.95, 2.1,
       [](real8 p) { return std::exp(-p) * (1 + p + 2 * p * p / 5 + p * p * p / 15); }},
      {"2px 2py", 2, 1, 1, 2, 1.95, 2.1, [](real8) { return 0.0; }},
      // 3s, 3p sigma and 3p pi (the second-row valence shell), worked out
      // in spheroidal coordinates by hand.
      {"3s 3s", 3, 1, 0, 0, 2.0333, 3.8,
       [](real8 p) {
         return std::exp(-p) * (1 + p + 7 * p * p / 15 + 2 * std::pow(p, 3) / 15 + 2 * std::pow(p, 4) / 75 +
                                std::pow(p, 5) / 225 + std::pow(p, 6) / 1575);
       }},
      {"3pz 3pz", 3, 1, 3, 3, 6.1 / 3, 3.8,
       [](real8 p) {
         return std::exp(-p) * (1 + p + 9 * p * p / 25 + 2 * std::pow(p, 3) / 75 - 34 * std::pow(p, 4) / 1575 -
                                13 * std::pow(p, 5) / 1575 - std::pow(p, 6) / 525);
       }},
      {"3px 3px", 3, 1, 1, 1, 5.45 / 3, 4.2,
       [](real8 p) {
         return std::exp(-p) *
                (1 + p + 34 * p * p / 75 + 3 * std::pow(p, 3) / 25 + 31 * std::pow(p, 4) / 1575 + std::pow(p, 5) / 525);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const real8 rab[3] = {0.0, 0.0, c.r};
    real8 s[16];
    stoovl(c.n, c.zeta, c.l, c.n, c.zeta, c.l, rab, s);
    const int4 nb = c.l ? 4 : 1;
    EXPECT_NEAR(s[c.ia * nb + c.ib], c.ref(c.zeta * c.r), 1e-12);
  }
}

// The overlaps follow the axis: B along x gives along x what B along z
// gives along z, and an oblique axis the projections of sigma and pi.
TEST(StoInt, OverlapsFollowTheAxis) {
  real8 sz[16], sx[16], so[16];
  const real8 rz[3] = {0, 0, 2.3}, rx[3] = {2.3, 0, 0};
  stoovl(2, 1.625, 1, 2, 2.275, 1, rz, sz);
  stoovl(2, 1.625, 1, 2, 2.275, 1, rx, sx);
  EXPECT_NEAR(sx[1 * 4 + 1], sz[3 * 4 + 3], 1e-13);  // sigma
  EXPECT_NEAR(sx[3 * 4 + 3], sz[1 * 4 + 1], 1e-13);  // pi
  EXPECT_NEAR(sx[0 * 4 + 1], sz[0 * 4 + 3], 1e-13);  // s - p sigma
  const real8 c = 2.3 / std::sqrt(3.0), ro[3] = {c, c, c};
  stoovl(2, 1.625, 1, 2, 2.275, 1, ro, so);
  const real8 e = 1.0 / std::sqrt(3.0), sig = sz[15], pi = sz[5];
  EXPECT_NEAR(so[1 * 4 + 2], e * e * sig - e * e * pi, 1e-13);
  EXPECT_NEAR(so[2 * 4 + 2], e * e * sig + (1 - e * e) * pi, 1e-13);
  EXPECT_NEAR(so[0 * 4 + 1], e * sz[3], 1e-13);
  EXPECT_NEAR(so[1 * 4 + 0], e * sz[12], 1e-13);
}

// Coulomb integrals of s densities: one-centre 5 zeta/8 (1s), 93 zeta/256
// (2s) and 793 zeta/3072 (3s, from the radial densities by hand); two 1s functions of one exponent (Roothaan, J. Chem.
// Phys. 19, 1445 (1951)):
//   1/R - exp(-2 zeta R) (1/R + 11 zeta/8 + 3 zeta^2 R/4 + zeta^3 R^2/6);
// far apart the charges look like points.
TEST(StoInt, CoulombIntegrals) {
  const real8 z = 1.2;
  auto g11 = [](real8 z, real8 r) {
    return 1 / r - std::exp(-2 * z * r) * (1 / r + 11 * z / 8 + 3 * z * z * r / 4 + z * z * z * r * r / 6);
  };
  EXPECT_NEAR(stogam(1, z, 1, z, 0.0), 5 * z / 8, 1e-12);
  EXPECT_NEAR(stogam(2, 1.625, 2, 1.625, 0.0), 93 * 1.625 / 256, 1e-12);
  EXPECT_NEAR(stogam(3, 2.0333, 3, 2.0333, 0.0), 793 * 2.0333 / 3072, 1e-12);
  for (real8 r : {0.3, 1.4, 2.0, 5.0}) {
    SCOPED_TRACE("R=" + std::to_string(r));
    EXPECT_NEAR(stogam(1, z, 1, z, r), g11(z, r), 1e-12);
  }
  EXPECT_NEAR(stogam(2, 1.625, 1, 1.2, 40.0), 1.0 / 40.0, 1e-12);
  // Two-centre with a 3s function (chlorine's exponent 6.1/3): reference
  // values from a direct quadrature in 18-digit arithmetic of the 3s
  // potential (incomplete gamma functions) over the other density, by
  // distance and angle.
  const real8 zcl = 6.1 / 3;
  EXPECT_NEAR(stogam(3, zcl, 3, zcl, 3.8), 0.260366146301463163, 1e-12);
  EXPECT_NEAR(stogam(3, zcl, 1, 1.2, 2.409), 0.384826742411404038, 1e-12);
  // Symmetric in the two atoms.
  EXPECT_NEAR(stogam(2, 1.625, 1, 1.2, 2.1), stogam(1, 1.2, 2, 1.625, 2.1), 1e-12);
}

}  // namespace
}  // namespace mrv
