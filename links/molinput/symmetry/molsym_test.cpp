/*
 * Tests molsym on water whose hydrogens are slightly uneven. With symmetry on, the hydrogens end
 * up equally far from the oxygen, and the record read back by rdsym holds the group, the four
 * operations and the atom map. With NoSym the coordinates stay as given and the record holds only
 * the identity.
 */
#include "molsym.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "morvane/records.h"
#include "testing/testrwf.h"
#include "util/molecule/phycon.h"
#include "util/symm/symrec.h"

namespace mrv {
namespace {

// Water a little off its symmetry (1.0D-4 bohr on one hydrogen).
void water() {
  Mol.NAtoms = 3;
  Mol.ICharg = 0;
  Mol.Multip = 1;
  const int z[3] = {8, 1, 1};
  const double c[3][3] = {{0, 0, 0.2217}, {0, 1.4309, -0.8867}, {0, -1.4310, -0.8867}};
  for (int i = 0; i < 3; ++i) {
    Mol.IAn[i] = z[i];
    for (int k = 0; k < 3; ++k) Mol.C[i][k] = c[i][k];
  }
}

std::string text(const char* T, int N) {
  // The record's text fields are blank-padded to a fixed width; this drops the trailing blanks.
  std::string s(T, N);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

TEST(MolSym, TheRecordHoldsTheGroupAndTheCoordinatesAreSymmetrised) {
  TestRwf rwf;
  fillphycon(PhyCon);
  water();
  testing::internal::CaptureStdout();
  molsym(false);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" Framework group  C2V[C2(O),SG(H2)]\n"), std::string::npos) << out;
  // The hydrogens equally far from the oxygen, the molecule where it was.
  auto dist = [](int A, int B) {
    return std::hypot(Mol.C[A][0] - Mol.C[B][0], Mol.C[A][1] - Mol.C[B][1], Mol.C[A][2] - Mol.C[B][2]);
  };
  EXPECT_NEAR(dist(0, 1), dist(0, 2), 1e-13);
  // The y sum weighted by atomic number, 8 for oxygen and 1 per hydrogen, is -1e-4 before
  // symmetrisation and must stay so after it.
  const double y0 = 8 * 0.0 + 1.4309 - 1.4310;
  EXPECT_NEAR(8 * Mol.C[0][1] + Mol.C[1][1] + Mol.C[2][1], y0, 1e-12);
  EXPECT_NEAR(Mol.C[1][1], 1.43095, 1e-4);
  EXPECT_NEAR(Mol.C[2][1], -1.43095, 1e-4);
  SymRec r;
  std::vector<int4> map;
  ASSERT_TRUE(rdsym(r, map));
  EXPECT_EQ(r.NAtoms, 3);
  EXPECT_EQ(r.NOp, 4);
  EXPECT_EQ(r.NoSym, 0);
  EXPECT_EQ(r.NDOF, 2);
  EXPECT_EQ(text(r.Stoich, SymLenT), "H2O");
  EXPECT_EQ(text(r.PGrp, SymLenT), "C2V");
  EXPECT_EQ(text(r.Frame, SymLenF), "C2V[C2(O),SG(H2)]");
  // There is one entry per atom for each of the four operations: 4 x 3 = 12.
  ASSERT_EQ(map.size(), 12u);
  // The two-fold rotation swaps the hydrogens and keeps the oxygen.
  int swaps = 0;
  // Counts the operations that keep atom 1 and swap atoms 2 and 3; in C2v these are two of the
  // four.
  for (int k = 0; k < 4; ++k) swaps += map[3 * k + 1] == 3 && map[3 * k + 2] == 2 && map[3 * k] == 1;
  EXPECT_EQ(swaps, 2);
}

TEST(MolSym, NoSymmKeepsTheCoordinatesAndStoresTheIdentity) {
  TestRwf rwf;
  fillphycon(PhyCon);
  water();
  testing::internal::CaptureStdout();
  molsym(true);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, " Stoichiometry    H2O\n Symmetry turned off by external request.\n");
  EXPECT_EQ(Mol.C[2][1], -1.4310);
  SymRec r;
  std::vector<int4> map;
  ASSERT_TRUE(rdsym(r, map));
  EXPECT_EQ(r.NOp, 1);
  EXPECT_EQ(r.NoSym, 1);
  // With symmetry off, the count is 3*3-6 = 3 for a bent three-atom molecule.
  EXPECT_EQ(r.NDOF, 3);
  EXPECT_EQ(map, (std::vector<int4>{1, 2, 3}));
}

}  // namespace
}  // namespace mrv
