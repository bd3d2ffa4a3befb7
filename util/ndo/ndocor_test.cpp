#include "util/ndo/ndocor.h"

#include "util/ndo/ndopar.h"
#include "util/ndo/stoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace mrv {
namespace {

// A diatomic along z, as the core Hamiltonians by hand want it: atomic
// numbers, coordinates (bohr), the function map and ndogam's gammas.
struct Diatom {
  int4 ian[2];
  double c[6];
  NDOMap map;
  double g[3];
};

// Atoms ZA at the origin and ZB at z = R in method M, with NBf functions.
void diatom(int4 M, int4 ZA, int4 ZB, double R, double Ev, int4 NBf, Diatom& D) {
  D = Diatom{};
  D.ian[0] = ZA, D.ian[1] = ZB;
  D.c[5] = R;
  std::string why;
  ASSERT_TRUE(zdomap(M, 2, D.ian, D.map, why)) << why;
  ASSERT_EQ(D.map.NBZDO, NBf);
  ndogam(M, 2, D.ian, D.c, Ev, D.g);
}

// Element (i, j) of a packed lower triangle, from 0.
double at(const double* H, int i, int j) { return i >= j ? H[i * (i + 1) / 2 + j] : H[j * (j + 1) / 2 + i]; }

// The core Hamiltonian of C2 along z (R = 2.5 bohr) and of CH (R = 2.1
// bohr) by hand.  Carbon: zeta 1.625, 1/2(I+A) 14.051 (s) and 5.572 (p) eV,
// beta0 -21 eV, INDO G1 0.267708, F2 0.173720 hartree, core charge 4; F0 of
// a 2s Slater function 93 zeta/256.  Between the two carbons the 2s-2s
// overlap of one exponent is exp(-p)(1 + p + 4p^2/9 + p^3/9 + p^4/45) and
// the 2pz-2pz (both along +z) exp(-p)(1 + p + p^2/5 - 2p^3/15 - p^4/15),
// p = zeta R (Mulliken et al. 1949); H(mu,nu) = beta0 S.  The attraction of
// the other atom, Z_B gamma_AB, is taken from ndogam (tested against closed
// forms in stoint_test.cpp).
TEST(NdoCor, CoreHamiltonianByHand) {
  const double ev = 27.21, z = 1.625, r = 2.5, p = z * r, f0 = 93 * z / 256, g1 = 0.267708, f2 = 0.173720;
  Diatom d;
  for (int4 m : {1, 2}) {
    SCOPED_TRACE(m == 1 ? "CNDO/2" : "INDO/2");
    ASSERT_NO_FATAL_FAILURE(diatom(m, 6, 6, r, ev, 8, d));
    double h[36];
    EXPECT_NEAR(d.g[0], f0, 1e-12);
    zdocor(m, 2, d.ian, d.c, d.map, d.g, ev, h);
    double uss = -14.051 / ev - 3.5 * f0, upp = -5.572 / ev - 3.5 * f0;
    if (m == 2) {
      uss += 2.5 * g1 / 6;
      upp += g1 / 3 + 2 * 1.5 * f2 / 25;  // (Z - 5/2) F2: the p-p exchange of the other Z - 2 p electrons
    }
    EXPECT_NEAR(at(h, 0, 0), uss - 4 * d.g[1], 1e-12);
    EXPECT_NEAR(at(h, 1, 1), upp - 4 * d.g[1], 1e-12);
    EXPECT_NEAR(at(h, 7, 7), upp - 4 * d.g[1], 1e-12);
    EXPECT_EQ(at(h, 1, 0), 0.0);
    EXPECT_NEAR(at(h, 4, 0), -21 / ev * std::exp(-p) * (1 + p + 4 * p * p / 9 + p * p * p / 9 + std::pow(p, 4) / 45),
                1e-12);
    EXPECT_NEAR(at(h, 7, 3), -21 / ev * std::exp(-p) * (1 + p + p * p / 5 - 2 * p * p * p / 15 - std::pow(p, 4) / 15),
                1e-12);
    EXPECT_NEAR(at(h, 5, 2), 0.0, 1e-14);  // px with py
  }
  // Core-core repulsion: 4 x 4 / R.
  EXPECT_NEAR(zdonr(2, d.ian, d.c), 16 / r, 1e-14);
}

// A second-row atom: HCl along z (R = 2.41 bohr) in CNDO/2.  Chlorine:
// zeta (17 - 10.9)/3 by Slater's rules, 1/2(I+A) 21.591 (3s) and 8.708 (3p)
// eV, beta0 -22.33 eV, core charge 7; F0 of a 3s Slater function is
// 793 zeta/3072.  Hydrogen: zeta 1.2, 7.176 eV, beta0 -9 eV.  The overlaps
// are stoovl's (tested against closed forms in stoint_test.cpp).
TEST(NdoCor, SecondRowCoreHamiltonianByHand) {
  const double ev = 27.21, zcl = (17 - 10.9) / 3, r = 2.41, f0 = 793 * zcl / 3072;
  Diatom d;
  ASSERT_NO_FATAL_FAILURE(diatom(NDOCndo2, 17, 1, r, ev, 5, d));
  double h[15];
  EXPECT_NEAR(d.g[0], f0, 1e-12);
  EXPECT_NEAR(d.g[2], 5 * 1.2 / 8, 1e-12);
  zdocor(NDOCndo2, 2, d.ian, d.c, d.map, d.g, ev, h);
  EXPECT_NEAR(at(h, 0, 0), -21.591 / ev - 6.5 * f0 - d.g[1], 1e-12);
  EXPECT_NEAR(at(h, 3, 3), -8.708 / ev - 6.5 * f0 - d.g[1], 1e-12);
  EXPECT_NEAR(at(h, 4, 4), -7.176 / ev - 0.5 * d.g[2] - 7 * d.g[1], 1e-12);
  const double rab[3] = {0, 0, r};
  double s[4];
  stoovl(3, zcl, 1, 1, 1.2, 0, rab, s);
  EXPECT_NEAR(at(h, 4, 0), 0.5 * (-22.33 - 9) / ev * s[0], 1e-12);
  EXPECT_NEAR(at(h, 4, 3), 0.5 * (-22.33 - 9) / ev * s[3], 1e-12);
  EXPECT_GT(s[3], 0.0);  // the pz lobe on +z points at the hydrogen
  EXPECT_EQ(at(h, 4, 1), 0.0);
  EXPECT_NEAR(zdonr(2, d.ian, d.c), 7 / r, 1e-14);
}

// The ZINDO/S core Hamiltonian of C2 along z (R = 2.5 bohr) by hand.
// Carbon: I_s 19.84, I_p 10.93 eV, beta -17 eV, F0 11.11 eV, G1 55635 and
// F2 36375 cm^-1, configuration s2 p2, so
//   U_ss = -I_s - F0 - 2 (F0 - G1/6),  U_pp = -I_p - 2 (F0 - G1/6) - (F0 - 2 F2/25);
// gamma = 1.2 / (R + 2.4 / (2 F0)).  The 2pz-2pz overlap (sigma) is
// weighted by 1.267 and the 2px-2px (pi, exp(-p)(1 + p + 2p^2/5 + p^3/15),
// Mulliken et al. 1949) by 0.585; 2s-2s is not weighted.
TEST(NdoCor, ZindoSCoreHamiltonianByHand) {
  const double ev = 27.2, cm = 1 / 219474.6313632, z = 1.625, r = 2.5, p = z * r;
  const double f0 = 11.11 / ev, g1 = 55635 * cm, f2 = 36375 * cm, gam = 1.2 / (r + 2.4 / (2 * f0));
  Diatom d;
  ASSERT_NO_FATAL_FAILURE(diatom(NDOZinS, 6, 6, r, ev, 8, d));
  double h[36];
  EXPECT_NEAR(d.g[0], f0, 1e-14);
  EXPECT_NEAR(d.g[1], gam, 1e-14);
  filzcr(NDOZinS, 2, d.ian, d.c, d.map, d.g, nullptr, nullptr, ev, 1.267, 0.585, h);
  const double fsp = f0 - g1 / 6, fpp = f0 - 2 * f2 / 25, beta = -17 / ev;
  EXPECT_NEAR(at(h, 0, 0), -19.84 / ev - f0 - 2 * fsp - 4 * gam, 1e-12);
  EXPECT_NEAR(at(h, 3, 3), -10.93 / ev - 2 * fsp - fpp - 4 * gam, 1e-12);
  EXPECT_EQ(at(h, 1, 0), 0.0);
  EXPECT_NEAR(at(h, 4, 0), beta * std::exp(-p) * (1 + p + 4 * p * p / 9 + p * p * p / 9 + std::pow(p, 4) / 45), 1e-12);
  EXPECT_NEAR(at(h, 7, 3), beta * 1.267 * std::exp(-p) * (1 + p + p * p / 5 - 2 * p * p * p / 15 - std::pow(p, 4) / 15),
              1e-12);
  EXPECT_NEAR(at(h, 5, 1), beta * 0.585 * std::exp(-p) * (1 + p + 2 * p * p / 5 + p * p * p / 15), 1e-12);
  EXPECT_NEAR(at(h, 6, 1), 0.0, 1e-14);  // px with py
  EXPECT_NEAR(zdonr(2, d.ian, d.c), 16 / r, 1e-14);
}

// The ZINDO/S core Hamiltonian of FeCl along z (R = 4.1 bohr) by hand,
// from the published parameters (eV):
//   Fe: d6 s2 (weight 0.3143) and d7 s1 (0.6857); I_s 8.57 and 7.27, I_p
//   5.42 and 4.08, I_d 12.31 and 8.53; F0 6.54, F0sd 7.68, F0dd 11.52;
//   G1sp 2.020937, F2pp 0.929879, G2sd 0.823253, G1pd 0.30376, G3pd
//   0.436423, F2dd 7.563016, F4dd 4.76098; beta -1 (s, p), -23 (d);
//   Cl: s2 p5, I_s 25.29, I_p 13.93, F0 11.25, G1sp 8.802854, F2pp
//   6.447161, beta -11.
// U_l = -I_l - sum_l' (N_l' - delta_ll') A(l, l') in each configuration
// (the p electron with one s electron promoted), averaged with the
// weights; the core of Fe attracts as 2 - 0.6857 electrons' worth in its s
// shell and the rest in its d shell; Fe d and Cl s/p meet through gamma
// with F0dd of Fe.  Overlaps are stoovl's (tested against direct
// quadrature in stoint_test.cpp); d overlaps are not weighted, p-p sigma
// and pi by 1.267 and 0.585.  And MgF: magnesium (s2) has its I_p from
// s1 p1, so U_p = -I_p - (F0 - G1sp/6).
TEST(NdoCor, ZindoSMetalCoreHamiltonianByHand) {
  const double ev = 27.2, r = 4.1, w2 = 0.6857, w1 = 1 - w2;
  const int4 ian[2] = {26, 17};
  const double c[6] = {0, 0, 0, 0, 0, r};
  NDOMap map;
  std::string why;
  ASSERT_TRUE(zdomap(NDOZinS, 2, ian, map, why)) << why;
  ASSERT_EQ(map.NBZDO, 13);
  double gss[3], gsd[4], gdd[3], h[91];
  ndogam(NDOZinS, 2, ian, c, ev, gss, gsd, gdd);
  auto mn = [&](double a, double b) { return 1.2 / (r + 2.4 / ((a + b) / ev)); };
  EXPECT_NEAR(gss[1], mn(6.54, 11.25), 1e-14);
  EXPECT_NEAR(gsd[0], 7.68 / ev, 1e-14);         // F0sd of Fe
  EXPECT_NEAR(gsd[1], mn(11.25, 11.52), 1e-14);  // s/p of Cl with d of Fe
  EXPECT_NEAR(gdd[0], 11.52 / ev, 1e-14);
  filzcr(NDOZinS, 2, ian, c, map, gss, gsd, gdd, ev, 1.267, 0.585, h);
  // Fe.
  const double f0 = 6.54 / ev, f0sd = 7.68 / ev, f0dd = 11.52 / ev;
  const double ass = f0, asp = f0 - 2.020937 / ev / 6, asd = f0sd - 0.823253 / ev / 10;
  const double apd = f0sd - 0.30376 / ev / 15 - 3 * 0.436423 / ev / 70;
  const double add = f0dd - 2 * (7.563016 + 4.76098) / ev / 63;
  const double us = w1 * (-8.57 / ev - ass - 6 * asd) + w2 * (-7.27 / ev - 7 * asd);
  const double up = w1 * (-5.42 / ev - asp - 6 * apd) + w2 * (-4.08 / ev - 7 * apd);
  const double ud = w1 * (-12.31 / ev - 2 * asd - 5 * add) + w2 * (-8.53 / ev - asd - 6 * add);
  EXPECT_NEAR(at(h, 0, 0), us - 7 * gss[1], 1e-12);
  EXPECT_NEAR(at(h, 3, 3), up - 7 * gss[1], 1e-12);
  for (int i = 4; i < 9; ++i) EXPECT_NEAR(at(h, i, i), ud - 7 * gsd[1], 1e-12);
  // Cl.
  const double f0c = 11.25 / ev, fsp = f0c - 8.802854 / ev / 6, fpp = f0c - 2 * 6.447161 / ev / 25;
  const double vfe = (2 - w2) * gss[1] + (6 + w2) * gsd[1];
  EXPECT_NEAR(at(h, 9, 9), -25.29 / ev - f0c - 5 * fsp - vfe, 1e-12);
  EXPECT_NEAR(at(h, 12, 12), -13.93 / ev - 2 * fsp - 4 * fpp - vfe, 1e-12);
  // Between them: functions of Fe (s, px, py, pz, dz2, dxz, dyz, dx2-y2,
  // dxy), of Cl (s, px, py, pz).
  STOShl fe{4, 1.37, 2, 3, {6.068, 2.618}, {0.40379, 0.71984}}, cl{3, 2.13, 1};
  double s[36];
  stoovl(fe, cl, &c[3], s);
  EXPECT_NEAR(at(h, 9, 0), -6 / ev * s[0], 1e-12);
  EXPECT_NEAR(at(h, 12, 3), -6 / ev * 1.267 * s[3 * 4 + 3], 1e-12);
  EXPECT_NEAR(at(h, 10, 1), -6 / ev * 0.585 * s[1 * 4 + 1], 1e-12);
  EXPECT_NEAR(at(h, 12, 4), -17 / ev * s[4 * 4 + 3], 1e-12);  // dz2 with pz, sigma
  EXPECT_NEAR(at(h, 10, 5), -17 / ev * s[5 * 4 + 1], 1e-12);  // dxz with px, pi
  EXPECT_NEAR(at(h, 9, 4), -17 / ev * s[4 * 4 + 0], 1e-12);   // dz2 with s
  EXPECT_GT(std::fabs(s[4 * 4 + 3]), 0.05);
  EXPECT_GT(std::fabs(s[5 * 4 + 1]), 0.02);
  EXPECT_NEAR(s[7 * 4 + 1], 0.0, 1e-14);  // dx2-y2 with px: delta with pi
  EXPECT_EQ(at(h, 4, 0), 0.0);
  EXPECT_NEAR(zdonr(2, ian, c), 8 * 7 / r, 1e-14);
  // MgF.
  const int4 mgf[2] = {12, 9};
  ASSERT_TRUE(zdomap(NDOZinS, 2, mgf, map, why)) << why;
  ndogam(NDOZinS, 2, mgf, c, ev, gss, gsd, gdd);
  filzcr(NDOZinS, 2, mgf, c, map, gss, gsd, gdd, ev, 1.267, 0.585, h);
  const double f0m = 4.79 / ev;
  EXPECT_NEAR(at(h, 0, 0), -8.11 / ev - f0m - 7 * gss[1], 1e-12);
  EXPECT_NEAR(at(h, 1, 1), -4.55 / ev - (f0m - 2.476454 / ev / 6) - 7 * gss[1], 1e-12);
}

// Elements without parameters are refused, naming the element, the atom
// and the method.
TEST(NdoCor, MapRefusesElementsOutsideTheTables) {
  struct {
    int4 m, z;
    const char* why;
  } cases[] = {
      {1, 19, "No CNDO/2 parameters for element K (atom 2)."},
      {1, 2, "No CNDO/2 parameters for element He (atom 2)."},
      {1, 10, "No CNDO/2 parameters for element Ne (atom 2)."},
      {2, 2, "No INDO/2 parameters for element He (atom 2)."},
      // INDO/2 was published for H and Li-F only.
      {2, 11, "No INDO/2 parameters for element Na (atom 2)."},
      {2, 17, "No INDO/2 parameters for element Cl (atom 2)."},
      // No ZINDO/1 parameters at all: the first atom is refused.
      {3, 6, "No ZINDO/1 parameters for element H (atom 1)."},
      // ZINDO/S: H to Ca and Sc to Zn but for He, Ne and Ar; Br, Y to Rh, Ag,
      // I and Au.
      {4, 2, "No ZINDO/S parameters for element He (atom 2)."},
      {4, 10, "No ZINDO/S parameters for element Ne (atom 2)."},
      {4, 18, "No ZINDO/S parameters for element Ar (atom 2)."},
      {4, 31, "No ZINDO/S parameters for element Ga (atom 2)."},
      {4, 36, "No ZINDO/S parameters for element Kr (atom 2)."},
      {4, 38, "No ZINDO/S parameters for element Sr (atom 2)."},
      {4, 46, "No ZINDO/S parameters for element Pd (atom 2)."},
      {4, 48, "No ZINDO/S parameters for element Cd (atom 2)."},
      {4, 54, "No ZINDO/S parameters for element Xe (atom 2)."},
      {4, 78, "No ZINDO/S parameters for element Pt (atom 2)."},
      {4, 80, "No ZINDO/S parameters for element Hg (atom 2)."},
      {1, 0, "No CNDO/2 parameters for element Bq (atom 2)."},
  };
  for (const auto& k : cases) {
    const int4 ian[2] = {1, k.z};
    NDOMap map;
    std::string why;
    EXPECT_FALSE(zdomap(k.m, 2, ian, map, why));
    EXPECT_EQ(why, k.why);
  }
}

}  // namespace
}  // namespace mrv
