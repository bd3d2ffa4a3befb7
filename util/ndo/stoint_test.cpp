#include "util/ndo/stoint.h"

#include "testing/gauleg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

// One valence function of an atom at the point d from its centre: the
// Cartesian form of the real harmonic (s; px, py, pz; dz2, dxz, dyz,
// dx2-y2, dxy) times the radial part, a sum of normalised Slater functions.
real8 stofun(const STOShl& A, int4 k, const real8 d[3]) {
  const real8 r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), x = d[0] / r, y = d[1] / r, z = d[2] / r;
  auto rad = [&](int4 n, real8 zeta) {
    real8 f = 1.0;
    for (int4 i = 2; i <= 2 * n; ++i) f *= i;
    return std::pow(2 * zeta, n + 0.5) / std::sqrt(f) * std::pow(r, n - 1) * std::exp(-zeta * r);
  };
  const real8 pi = M_PI;
  const real8 ang[9] = {1 / std::sqrt(4 * pi),
                        std::sqrt(3 / (4 * pi)) * x,
                        std::sqrt(3 / (4 * pi)) * y,
                        std::sqrt(3 / (4 * pi)) * z,
                        std::sqrt(5 / (16 * pi)) * (3 * z * z - 1),
                        std::sqrt(15 / (4 * pi)) * x * z,
                        std::sqrt(15 / (4 * pi)) * y * z,
                        std::sqrt(15 / (16 * pi)) * (x * x - y * y),
                        std::sqrt(15 / (4 * pi)) * x * y};
  const real8 R = k < 4 ? rad(A.N, A.Zeta) : A.CD[0] * rad(A.ND, A.ZD[0]) + A.CD[1] * rad(A.ND, A.ZD[1]);
  return R * ang[k];
}

// The overlaps of every pair of functions of A (at the origin) and B (at
// RAB) by direct quadrature of the product of the Cartesian forms above,
// in prolate spheroidal coordinates about the bond: lambda on panels
// growing as the cube of their number, mu by Gauss-Legendre, the azimuth on
// 8 even points (exact for the products of harmonics up to d).
std::vector<real8> numovl(const STOShl& A, const STOShl& B, const real8 RAB[3]) {
  const int4 na = A.L == 0 ? 1 : A.L == 1 ? 4 : 9, nb = B.L == 0 ? 1 : B.L == 1 ? 4 : 9;
  const real8 R = std::sqrt(RAB[0] * RAB[0] + RAB[1] * RAB[1] + RAB[2] * RAB[2]), h = R / 2;
  const real8 u[3] = {RAB[0] / R, RAB[1] / R, RAB[2] / R};
  // v, w across the bond.
  real8 v[3] = {1 - u[0] * u[0], -u[0] * u[1], -u[0] * u[2]};
  if (std::fabs(u[0]) > 0.9) v[0] = -u[1] * u[0], v[1] = 1 - u[1] * u[1], v[2] = -u[1] * u[2];
  const real8 nv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (real8& c : v) c /= nv;
  const real8 w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  real8 zmin = std::min(A.Zeta, B.Zeta);
  for (const STOShl* X : {&A, &B})
    if (X->L == 2) zmin = std::min({zmin, X->ZD[0], X->ZD[1]});
  const real8 lend = 1 + 90 / (2 * zmin * h);
  std::vector<real8> xl, wl, xm, wm;
  gauleg(16, xl, wl);
  gauleg(40, xm, wm);
  std::vector<real8> S(static_cast<std::size_t>(na) * nb, 0.0);
  const int4 panels = 24, nphi = 8;
  for (int4 p = 0; p < panels; ++p) {
    const real8 a = 1 + (lend - 1) * std::pow(static_cast<real8>(p) / panels, 3);
    const real8 b = 1 + (lend - 1) * std::pow(static_cast<real8>(p + 1) / panels, 3);
    for (std::size_t i = 0; i < xl.size(); ++i) {
      const real8 lam = (a + b) / 2 + (b - a) / 2 * xl[i];
      for (std::size_t j = 0; j < xm.size(); ++j) {
        const real8 mu = xm[j], wt = (b - a) / 2 * wl[i] * wm[j] * h * h * h * (lam * lam - mu * mu) * 2 * M_PI / nphi;
        const real8 along = h * (1 + lam * mu), across = h * std::sqrt((lam * lam - 1) * (1 - mu * mu));
        for (int4 f = 0; f < nphi; ++f) {
          const real8 phi = 2 * M_PI * (f + 0.5) / nphi, cp = std::cos(phi), sp = std::sin(phi);
          real8 da[3], db[3];
          for (int4 k = 0; k < 3; ++k) {
            da[k] = along * u[k] + across * (cp * v[k] + sp * w[k]);
            db[k] = da[k] - RAB[k];
          }
          real8 fa[9], fb[9];
          for (int4 k = 0; k < na; ++k) fa[k] = stofun(A, k, da);
          for (int4 k = 0; k < nb; ++k) fb[k] = stofun(B, k, db);
          for (int4 k = 0; k < na; ++k)
            for (int4 l = 0; l < nb; ++l) S[k * nb + l] += wt * fa[k] * fb[l];
        }
      }
    }
  }
  return S;
}

// Overlaps with d functions (double-zeta 3d, the 4s and 4p of the metals)
// against the direct quadrature above, on oblique bonds: titanium with
// chlorine, copper with hydrogen, iron with nickel (d with d), and
// chlorine with scandium (the metal second).
TEST(StoInt, DOverlapsAgainstDirectQuadrature) {
  const STOShl ti{4, 1.30, 2, 3, {4.67, 1.986}, {0.36461, 0.75561}};
  const STOShl cu{4, 1.482, 2, 3, {6.795, 2.765}, {0.44729, 0.69683}};
  const STOShl fe{4, 1.37, 2, 3, {6.068, 2.618}, {0.40379, 0.71984}};
  const STOShl ni{4, 1.473, 2, 3, {6.706, 2.874}, {0.4212, 0.70658}};
  const STOShl sc{4, 1.23, 2, 3, {4.2224, 1.7465}, {0.35922, 0.76601}};
  const STOShl cl{3, 2.13, 1}, h{1, 1.2, 0};
  const struct {
    const char* what;
    const STOShl &a, &b;
    real8 r[3];
  } cases[] = {
      {"Ti-Cl", ti, cl, {1.3, -2.2, 3.1}},
      {"Cu-H", cu, h, {-0.4, 1.9, 2.0}},
      {"Fe-Ni", fe, ni, {2.5, 2.9, -2.6}},
      {"Cl-Sc", cl, sc, {0.0, 0.0, 4.3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int4 na = c.a.L == 0 ? 1 : c.a.L == 1 ? 4 : 9, nb = c.b.L == 0 ? 1 : c.b.L == 1 ? 4 : 9;
    std::vector<real8> s(static_cast<std::size_t>(na) * nb);
    stoovl(c.a, c.b, c.r, s.data());
    const std::vector<real8> ref = numovl(c.a, c.b, c.r);
    real8 big = 0.0;
    for (std::size_t k = 0; k < s.size(); ++k) {
      EXPECT_NEAR(s[k], ref[k], 1e-10) << "element " << k / nb << ", " << k % nb;
      big = std::max(big, std::fabs(ref[k]));
    }
    EXPECT_GT(big, 0.05);  // overlaps that count, not all small
  }
}

}  // namespace
}  // namespace mrv
