// The electric-property print.
#include "prined.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/rwf/bnpack.h"

namespace mrv {

namespace {
std::string show(int4 Flags, std::vector<real8>& P, long N3) {
  bnpack(Flags, 7, P.data());
  testing::internal::CaptureStdout();
  const std::string s = prined(P.data(), N3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), s);
  return s;
}
}  // namespace

TEST(Prined, WhatTheFlagsHold) {
  PhyCon(1) = 0.529177210903;
  PhyCon(3) = 4.80320471e-20;
  const long n3 = 6;
  const real8 f = 1.0e10 * PhyCon(3) * PhyCon(1);
  std::vector<real8> p(20 + 15 * n3);
  for (std::size_t k = 1; k < p.size(); ++k) p[k] = 0.5 * k;

  // Nothing present: nothing printed, the dipole still scaled.
  std::vector<real8> q = p;
  EXPECT_EQ(show(0, q, n3), "");
  EXPECT_DOUBLE_EQ(q[1], 0.5 * f);

  // Polarizability alone: labelled as a single job's, with its units and
  // frame, no Debye line.
  q = p;
  EXPECT_EQ(show(4, q, n3),
            " Polarizability of the layered model (bohr**3), in the input orientation:\n"
            "   xx=    11.00000000 yx=    11.50000000 yy=    12.00000000\n"
            "   zx=    12.50000000 zy=    13.00000000 zz=    13.50000000\n");

  // Dipole and hyperpolarizability: the dipole labelled, the
  // hyperpolarizability on four lines.
  q = p;
  const std::string s = show(33, q, n3);
  EXPECT_EQ(s.substr(0, 169),
            " Dipole moment of the layered model (atomic units, e*bohr), in the input orientation:\n"
            "   X=     0.50000000   Y=     1.00000000   Z=     1.50000000   Tot=     1.87082869\n");
  EXPECT_NE(s.find(" ONIOM: HyperPolar    = 3.20000000D+01"), std::string::npos);
  EXPECT_NE(s.find("\n" + std::string(23, ' ') + " 3.65000000D+01\n"), std::string::npos);
  EXPECT_NE(s.find(" ONIOM: Dipole moment (Debye):\n    X="), std::string::npos);
}

}  // namespace mrv
