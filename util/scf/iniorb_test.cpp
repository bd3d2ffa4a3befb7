// The orbital window: the chemical core, the words of /Orb/ and the files
// it names for a closed and an open shell, and the refusals.
#include "util/scf/iniorb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "morvane/recnums.h"
#include "testing/errcapt.h"
#include "testing/testrwf.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

TEST(IniOrb, ChemicalCore) {
  const int4 z[] = {1, 2, 3, 10, 11, 18, 19, 30, 36, 37, 54, 55, 86, 87};
  const int4 nc[] = {0, 0, 1, 1, 5, 5, 9, 9, 9, 18, 18, 27, 27, 43};
  for (int k = 0; k < 14; ++k) EXPECT_EQ(ncore(z[k]), nc[k]) << z[k];
  std::memset(&Mol, 0, sizeof Mol);
  Mol.NAtoms = 3;
  const int4 an[3] = {8, 1, 17};
  for (int a = 0; a < 3; ++a) Mol.IAn[a] = an[a], Mol.AtmChg[a] = an[a];
  EXPECT_EQ(frzcor(), 6);
  Mol.AtmChg[2] = 0.0;  // a ghost chlorine
  EXPECT_EQ(frzcor(), 1);
  // Iodine with the 28 core electrons of its def2 potential (nuclear charge
  // 25) keeps 4 of its 18 core orbitals, 4s and 4p, as Psi4's freeze_core;
  // gold with 60 (1s to 4f) in its potential keeps 5s and 5p of its 27 (4f
  // is no part of them), and xenon beside it without a potential all 18.
  Mol.IAn[1] = 53, Mol.AtmChg[1] = 25.0;
  Mol.IAn[2] = 79, Mol.AtmChg[2] = 19.0;
  EXPECT_EQ(frzcor(), 1 + 4 + 4);
  Mol.IAn[2] = 54, Mol.AtmChg[2] = 54.0;
  EXPECT_EQ(frzcor(), 1 + 4 + 18);
}

class IniOrbFix : public ::testing::Test {
 protected:
  TestRwf rwf;
  static constexpr int n = 6, m = 5;
  std::vector<double> ca, cb, e;
  void SetUp() override {
    ca.resize(n * m), cb.resize(n * m), e.resize(2 * m);
    for (int k = 0; k < n * m; ++k) ca[k] = std::sin(1.0 + k), cb[k] = std::cos(2.0 * k);
    for (int k = 0; k < 2 * m; ++k) e[k] = -1.0 + 0.3 * k;
    putblk(IRwCA, n, m, ca.data());
    putblk(IRwCB, n, m, cb.data());
    fileio(1, -IRwEig, 2 * m, e.data(), 0);
    std::vector<double> s(n * (n + 1) / 2, 0.0);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= i; ++j) s[i * (i - 1) / 2 + j - 1] = i == j ? 1.0 : 0.1 / (i + j);
    puttri(IRwS, n, s.data());
  }
  OrbRec orb() {
    OrbRec o{};
    xread(IRwOrb, o.data(), intowp(28));
    return o;
  }
};

TEST_F(IniOrbFix, ClosedShellWithoutTheCore) {
  ldorb(0, 1, 0, 3, 3, n, m);
  const OrbRec o = orb();
  // NOrbAc 4, NOccA = NOccB 2, NVir 2.
  const int4 want[29] = {0, IRwCAct, n * 4, 4, 2, 2, 2, 2, 4,  4, 4,  0,       4, 4, 3,
                         1, 3,       1,     3, 1, 3, 1, 1, 16, 1, 24, IRwOrbE, 0, 0};
  for (int w = 1; w <= 28; ++w) EXPECT_EQ(o(w), want[w]) << "word " << w;
  std::vector<double> c(n * 4), ea(8);
  xread(IRwCAct, c.data(), n * 4);
  EXPECT_EQ(itqry(IRwCAct), n * 4);
  for (int k = 0; k < n * 4; ++k) EXPECT_EQ(c[k], ca[n + k]);
  xread(IRwOrbE, ea.data(), 8);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(ea[k], e[1 + k]);
    EXPECT_EQ(ea[4 + k], e[1 + k]);
  }
  EXPECT_EQ(itqry(IRwSAct), 0);
}

TEST_F(IniOrbFix, OpenShellWithBothSetsAndTheirOverlaps) {
  ldorb(1, 0, 1, 3, 1, n, m);
  const OrbRec o = orb();
  // NOrbAc 4: alpha 3 + 1, beta 1 + 3.
  EXPECT_EQ(o(2), 2 * n * 4);
  EXPECT_EQ(o(3), 4);
  EXPECT_EQ(o(4), 3);
  EXPECT_EQ(o(5), 1);
  EXPECT_EQ(o(6), 1);
  EXPECT_EQ(o(7), 3);
  EXPECT_EQ(o(8), 3);
  EXPECT_EQ(o(9), 3);
  EXPECT_EQ(o(10), 9);
  EXPECT_EQ(o(12), 3);
  EXPECT_EQ(o(13), 3);
  EXPECT_EQ(o(22), 3 * 0);
  EXPECT_EQ(o(23), 9);
  EXPECT_EQ(o(24), 0 * 3);
  EXPECT_EQ(o(27), IRwSAct);
  EXPECT_EQ(o(28), 16);
  std::vector<double> c(2 * n * 4), ea(8), sab(16);
  xread(IRwCAct, c.data(), 2 * n * 4);
  for (int k = 0; k < n * 4; ++k) {
    EXPECT_EQ(c[k], ca[k]);
    EXPECT_EQ(c[n * 4 + k], cb[k]);
  }
  xread(IRwOrbE, ea.data(), 8);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(ea[k], e[k]);
    EXPECT_EQ(ea[4 + k], e[m + k]);
  }
  xread(IRwSAct, sab.data(), 16);
  for (int p = 0; p < 4; ++p)
    for (int q = 0; q < 4; ++q) {
      double v = 0;
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
          const double sij = i == j ? 1.0 : 0.1 / (i + j);
          v += ca[p * n + i - 1] * sij * cb[q * n + j - 1];
        }
      EXPECT_NEAR(sab[q * 4 + p], v, 1e-14) << p << " " << q;
    }
}

TEST_F(IniOrbFix, RefusalsWriteNothing) {
  EXPECT_NE(errcapt([&] { ldorb(0, 4, 0, 3, 3, n, m); }).find("does not hold 3 alpha and 3 beta electrons"),
            std::string::npos);
  fileio(0, IRwCB, n * m - 1, nullptr, 0);
  EXPECT_NE(errcapt([&] { ldorb(1, 0, 0, 3, 1, n, m); }).find("needs 30 words of file 526, which has 29."),
            std::string::npos);
  EXPECT_EQ(itqry(IRwOrb), 0);
  EXPECT_EQ(itqry(IRwCAct), 0);
}

}  // namespace
}  // namespace mrv
