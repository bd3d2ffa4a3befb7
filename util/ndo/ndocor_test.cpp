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
  filzcr(NDOZinS, 2, d.ian, d.c, d.map, d.g, ev, 1.267, 0.585, h);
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
      // ZINDO/S: H, C, N, O and S only.
      {4, 26, "No ZINDO/S parameters for element Fe (atom 2)."},
      {4, 17, "No ZINDO/S parameters for element Cl (atom 2)."},
      {4, 9, "No ZINDO/S parameters for element F (atom 2)."},
      {4, 3, "No ZINDO/S parameters for element Li (atom 2)."},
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
