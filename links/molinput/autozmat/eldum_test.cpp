// Dummy centres: removed from a set of centres (eldum), and dropped from
// the atoms of a Z-matrix that places atoms by them.
#include "eldum.h"

#include <string>
#include <vector>

#include "testing/errcapt.h"
#include "testing/gfix.h"

namespace mrv {
namespace {

TEST(ElDum, KeptCentresMoveTogether) {
  struct Case {
    const char* what;
    std::vector<int4> keep, ianz, iz1;
    std::vector<int4> ianz2, iz12, map;
    std::string says;  // printed (IPrint 2), or the message of an error end
    bool ends;
  };
  const std::vector<Case> cases = {
      {"no dummy centres: the first atom's bond reference becomes 1",
       {-1, -1, -1},
       {8, 1, 1},
       {0, 1, 1},
       {8, 1, 1},
       {1, 1, 1},
       {1, 2, 3},
       "",
       false},
      {"a dummy centre used only as an angle reference",
       {-1, 0, -1, -1},
       {7, -1, 1, 1},
       {0, 1, 1, 1},
       {7, 1, 1},
       {1, 1, 1},
       {1, 0, 2, 3},
       " Atom number  2 deleted.\n",
       false},
      {"a leading dummy centre: the next atom is the first",
       {0, -1, -1},
       {-1, 6, 1},
       {0, 1, 2},
       {6, 1},
       {1, 1},
       {0, 1, 2},
       " Atom number  1 deleted.\n",
       false},
      {"a bond reference to a later centre is renumbered",
       {-1, 0, -1, -1},
       {6, -1, 1, 8},
       {0, 1, 4, 1},
       {6, 1, 8},
       {1, 3, 1},
       {1, 0, 2, 3},
       " Atom number  2 deleted.\n",
       false},
      {"a dummy centre that is a bond reference",
       {-1, 0, -1},
       {6, -1, 1},
       {0, 1, 2},
       {},
       {},
       {},
       " Non-terminal atom number  2 deleted.\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = static_cast<int>(c.keep.size());
    std::vector<int4> ianz = c.ianz, iz1 = c.iz1, map(n, -7);
    std::vector<real8> xyz(3 * n);
    for (int i = 0; i < 3 * n; ++i) xyz[i] = i;
    if (c.ends) {
      const std::string out = errcapt([&] {
        eldum(2, n, c.keep.data(), ianz.data(), xyz.data(), iz1.data(), map.data(), false, 1, nullptr, nullptr);
      });
      EXPECT_NE(out.find(c.says), std::string::npos) << out;
      continue;
    }
    testing::internal::CaptureStdout();
    const int kept =
        eldum(2, n, c.keep.data(), ianz.data(), xyz.data(), iz1.data(), map.data(), false, 1, nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.says);
    ASSERT_EQ(kept, static_cast<int>(c.ianz2.size()));
    EXPECT_EQ(std::vector<int4>(ianz.begin(), ianz.begin() + kept), c.ianz2);
    EXPECT_EQ(std::vector<int4>(iz1.begin(), iz1.begin() + kept), c.iz12);
    EXPECT_EQ(map, c.map);
    for (int i = 0; i < n; ++i) {
      if (c.map[i] == 0) continue;
      for (int x = 0; x < 3; ++x) EXPECT_EQ(xyz[3 * (c.map[i] - 1) + x], 3 * i + x);
    }
  }
}

TEST(ElDum, ConnectivityLosesTheRemovedCentres) {
  // Centres 1 C, 2 X, 3 H, 4 H: C bonded to 2, 3, 4; X to 1; H to 1.
  const std::vector<int4> keep = {-1, 0, -1, -1};
  std::vector<int4> ianz = {6, -1, 1, 1}, iz1 = {0, 1, 1, 1}, map(4);
  std::vector<real8> xyz(12, 0.0);
  const int mx = 3;
  std::vector<int4> nb = {3, 1, 1, 1}, ib = {2, 3, 4, 1, 0, 0, 1, 0, 0, 1, 0, 0};
  ASSERT_EQ(eldum(0, 4, keep.data(), ianz.data(), xyz.data(), iz1.data(), map.data(), true, mx, nb.data(), ib.data()),
            3);
  EXPECT_EQ(std::vector<int4>(nb.begin(), nb.begin() + 3), (std::vector<int4>{2, 1, 1}));
  EXPECT_EQ(ib[0], 2);
  EXPECT_EQ(ib[1], 3);
  EXPECT_EQ(ib[mx], 1);
  EXPECT_EQ(ib[2 * mx], 1);
}

// A Z-matrix that places its atoms by a dummy centre gives the atoms and
// Cartesian coordinates of the same molecule given by Cartesian cards.
// The Cartesian cards were made from the Z-matrix with the usual formula
// that places an atom by a bond, an angle and a dihedral (the dummy at the
// origin, the first atom on +z; N-H 1.012, X-N-H 112 degrees; in HCN the
// dummy on +x, H-C-X-N 180 degrees).
class Dummy : public GeoFix {};

TEST_F(Dummy, ZMatrixWithDummyCentresIsTheCartesianMolecule) {
  struct Case {
    const char* what;
    std::string zmat, cart;
  } cases[] = {
      {"ammonia, a dummy on the axis",
       "NH3\n\n0 1\nX\nN 1 1.0\nH 2 1.012 1 112.0\nH 2 1.012 1 112.0 3 120.0\nH 2 1.012 1 112.0 3 -120.0\n\n",
       "NH3\n\n0 1\nN 0.0 0.0 1.0\nH 0.938310060822 0.0 1.379101872537\n"
       "H -0.469155030411 0.812600349298 1.379101872537\nH -0.469155030411 -0.812600349298 1.379101872537\n\n"},
      {"linear HCN built with a dummy", "HCN\n\n0 1\nC\nN 1 1.156\nX 1 1.0 2 90.0\nH 1 1.064 3 90.0 2 180.0\n\n",
       "HCN\n\n0 1\nC 0.0 0.0 0.0\nN 0.0 0.0 1.156\nH 0.0 0.0 -1.064\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run(c.cart);
    const MolRec cart = Mol;
    run(c.zmat);
    ASSERT_EQ(Mol.NAtoms, cart.NAtoms);
    for (int i = 0; i < Mol.NAtoms; ++i) {
      EXPECT_EQ(Mol.IAn[i], cart.IAn[i]) << i;
      for (int x = 0; x < 3; ++x) EXPECT_NEAR(Mol.C[i][x], cart.C[i][x], 1e-8) << i << " " << x;
    }
  }
}

}  // namespace
}  // namespace mrv
