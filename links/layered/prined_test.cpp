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

  // Polarizability alone: two lines, no Debye line.
  q = p;
  EXPECT_EQ(show(4, q, n3), " ONIOM: Polarizability= 1.10000000D+01 1.15000000D+01 1.20000000D+01\n" +
                                std::string(23, ' ') + " 1.25000000D+01 1.30000000D+01 1.35000000D+01\n");

  // Dipole and hyperpolarizability: the hyperpolarizability on four lines.
  q = p;
  const std::string s = show(33, q, n3);
  EXPECT_EQ(s.substr(0, 72), " ONIOM: Dipole        = 5.00000000D-01 1.00000000D+00 1.50000000D+00\n ON");
  EXPECT_NE(s.find(" ONIOM: HyperPolar    = 3.20000000D+01"), std::string::npos);
  EXPECT_NE(s.find("\n" + std::string(23, ' ') + " 3.65000000D+01\n"), std::string::npos);
  EXPECT_NE(s.find(" ONIOM: Dipole moment (Debye):\n    X="), std::string::npos);
}

}  // namespace mrv
