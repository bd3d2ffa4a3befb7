#include "util/molecule/phycon.h"

#include <gtest/gtest.h>

namespace mrv {
namespace {

// The conversions the links form from /PhyCon/, against the CODATA 2018
// values of the same quantities.
TEST(PhyCon, TheLinksConversionsComeOutRight) {
  PhyConRec P;
  fillphycon(P);
  EXPECT_EQ(P(1), 0.529177210903);
  // Electronvolts per hartree: w8 w9 / (10 w3).
  EXPECT_NEAR(P(8) * P(9) / (10 * P(3)), 27.211386245988, 1e-10);
  // Wavelength in nm of one hartree: 1e7 w9 w4 / w8.
  EXPECT_NEAR(1e7 * P(9) * P(4) / P(8), 45.56335252912, 1e-9);
  // Debye per atomic unit of dipole: 1e10 w1 w3.
  EXPECT_NEAR(1e10 * P(1) * P(3), 2.541746473, 1e-9);
  // kcal/mol per hartree: w5 w8 / (1000 w6).
  EXPECT_NEAR(P(5) * P(8) / (1000 * P(6)), 627.5094740631, 1e-8);
  EXPECT_EQ(P(30), 0.0);
}

}  // namespace
}  // namespace mrv
