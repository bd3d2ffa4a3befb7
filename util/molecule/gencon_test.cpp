#include "util/molecule/gencon.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "testing/errcapt.h"

namespace mrv {
namespace {

constexpr real8 A0 = 0.529177210903;

TEST(CovRad, TableOfRadii) {
  // Spot values of the published table and its ends.
  EXPECT_EQ(covrad(1), 0.31);
  EXPECT_EQ(covrad(6), 0.76);
  EXPECT_EQ(covrad(8), 0.66);
  EXPECT_EQ(covrad(17), 1.02);
  EXPECT_EQ(covrad(26), 1.52);
  EXPECT_EQ(covrad(53), 1.39);
  EXPECT_EQ(covrad(79), 1.36);
  EXPECT_EQ(covrad(96), 1.69);
  for (int z = 1; z <= 96; ++z) EXPECT_GT(covrad(z), 0.2) << z;
  for (int z : {-1, 0, 97, 104}) EXPECT_EQ(covrad(z), 0.0) << z;
  EXPECT_DOUBLE_EQ(rcov(6, 8), 1.42);
  EXPECT_EQ(rcov(6, 100), 0.0);
}

TEST(CovRad, DefaultBondLengthOfAPair) {
  // The sum of the published radii, either order, none without a radius.
  EXPECT_DOUBLE_EQ(blmodb(6, 16), 0.76 + 1.05);
  EXPECT_DOUBLE_EQ(blmodb(16, 6), 0.76 + 1.05);
  EXPECT_DOUBLE_EQ(blmodb(1, 1), 0.62);
  EXPECT_EQ(blmodb(6, 97), 0.0);
  EXPECT_EQ(blmodb(0, 6), 0.0);
  // Close to measured single bonds (experimental r_e/r_0 of CH3SH, CH3Cl,
  // CH3Br and PH3, in angstrom).
  struct {
    int z1, z2;
    real8 r;
  } const exp[] = {{6, 16, 1.819}, {6, 17, 1.776}, {6, 35, 1.934}, {15, 1, 1.420}};
  for (auto e : exp) EXPECT_NEAR(blmodb(e.z1, e.z2), e.r, 0.05) << e.z1 << "-" << e.z2;
}

// Atoms in angstrom.
struct Atom {
  int z;
  real8 x, y, z_;
};
using Bond = std::tuple<int, int, int>;  // i < j, type

std::set<Bond> bonds(const std::vector<Atom>& A, int MxBond = 100) {
  const int n = static_cast<int>(A.size());
  std::vector<int4> ian(n), nb(n), ib(n * MxBond), it(n * MxBond);
  std::vector<real8> c(3 * n);
  for (int i = 0; i < n; ++i) {
    ian[i] = A[i].z;
    c[3 * i] = A[i].x / A0, c[3 * i + 1] = A[i].y / A0, c[3 * i + 2] = A[i].z_ / A0;
  }
  gencon(A0, MxBond, n, ian.data(), c.data(), nb.data(), ib.data(), it.data());
  std::set<Bond> s;
  for (int i = 1; i <= n; ++i) {
    int last = 0;
    for (int k = 0; k < nb[i - 1]; ++k) {
      int j = ib[(i - 1) * MxBond + k];
      EXPECT_GT(j, last) << "lists in increasing order";
      last = j;
      // Both sides list the bond with the same type.
      bool back = false;
      for (int l = 0; l < nb[j - 1]; ++l)
        back |= ib[(j - 1) * MxBond + l] == i && it[(j - 1) * MxBond + l] == it[(i - 1) * MxBond + k];
      EXPECT_TRUE(back) << i << "-" << j;
      if (i < j) s.insert({i, j, it[(i - 1) * MxBond + k]});
    }
  }
  return s;
}

TEST(GenCon, BondsOfSmallMolecules) {
  struct Case {
    const char* name;
    std::vector<Atom> atoms;
    std::set<Bond> expect;
  };
  const std::vector<Case> cases = {
      {"water", {{8, 0, 0, 0.1173}, {1, 0, 0.7572, -0.4692}, {1, 0, -0.7572, -0.4692}}, {{1, 2, 1}, {1, 3, 1}}},
      {"formaldehyde",
       {{6, 0, 0, 0}, {8, 0, 0, 1.203}, {1, 0, 0.9338, -0.5794}, {1, 0, -0.9338, -0.5794}},
       {{1, 2, 2}, {1, 3, 1}, {1, 4, 1}}},
      {"hydrogen cyanide", {{1, 0, 0, -1.064}, {6, 0, 0, 0}, {7, 0, 0, 1.156}}, {{1, 2, 1}, {2, 3, 3}}},
      {"ethylene",
       {{6, 0, 0, 0.667},
        {6, 0, 0, -0.667},
        {1, 0, 0.923, 1.238},
        {1, 0, -0.923, 1.238},
        {1, 0, 0.923, -1.238},
        {1, 0, -0.923, -1.238}},
       {{1, 2, 2}, {1, 3, 1}, {1, 4, 1}, {2, 5, 1}, {2, 6, 1}}},
      {"hydrogen peroxide",
       {{8, 0, 0.7275, -0.0513}, {8, 0, -0.7275, -0.0513}, {1, 0.7954, 0.8743, 0.4731}, {1, -0.7954, -0.8743, 0.4731}},
       {{1, 2, 1}, {1, 3, 1}, {2, 4, 1}}},
      {"methane far from a chlorine molecule",
       {{6, 0, 0, 0},
        {1, 0.629, 0.629, 0.629},
        {1, -0.629, -0.629, 0.629},
        {1, -0.629, 0.629, -0.629},
        {1, 0.629, -0.629, -0.629},
        {17, 5, 0, 0},
        {17, 6.99, 0, 0}},
       {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}, {6, 7, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bonds(c.atoms), c.expect);
  }
}

TEST(GenCon, TooManyBondsEndTheLink) {
  std::vector<Atom> a = {{6, 0, 0, 0}, {1, 1.0, 0, 0}, {1, -1.0, 0, 0}, {1, 0, 1.0, 0}};
  std::string out = errcapt([&] { bonds(a, 2); });
  EXPECT_NE(out.find(" Atom 1 has more than 2 bonded atoms."), std::string::npos) << out;
}

TEST(GenCon, AmideTest) {
  // Formamide H-C(=O)-NH2: C1, O2, N3.
  const int mx = 100;
  std::vector<int4> ian = {6, 8, 7}, nb = {2, 1, 1}, ib(3 * mx), it(3 * mx);
  ib[0] = 2, it[0] = 2, ib[1] = 3, it[1] = 1;
  ib[mx] = 1, it[mx] = 2;
  ib[2 * mx] = 1, it[2 * mx] = 1;
  EXPECT_EQ(isamid(1, 3, mx, ian.data(), nb.data(), ib.data(), it.data()), 1);
  EXPECT_EQ(isamid(3, 1, mx, ian.data(), nb.data(), ib.data(), it.data()), 0);
  it[0] = 1;  // a single C-O bond: no amide
  EXPECT_EQ(isamid(1, 3, mx, ian.data(), nb.data(), ib.data(), it.data()), 0);
}

}  // namespace
}  // namespace mrv

namespace mrv {

TEST(ClosePair, FirstPairBelowTheBound) {
  const real8 c[] = {0, 0, 0, 0, 0, 2, 0, 0, 2.0 + 5e-7, 1, 0, 0};
  int a = 0, b = 0;
  ASSERT_TRUE(closep(4, c, SamePl, a, b));
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
  EXPECT_FALSE(closep(4, c, 1e-7, a, b));
  // Atoms 1 and 4 are 1 bohr apart: the pair is named in atom order, the
  // lower number first.
  const real8 d[] = {0, 0, 0, 0, 0, 5, 0, 0, 10, 1, 0, 0};
  ASSERT_TRUE(closep(4, d, 1.5, a, b));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 4);
  EXPECT_FALSE(closep(1, c, 1e9, a, b));
}

}  // namespace mrv

namespace mrv {

TEST(ClosePair, PairsBelowHalfTheirCovalentRadii) {
  // Angstrom per bohr 1, so that the coordinates read in angstrom.
  const struct {
    const char* what;
    std::vector<int4> ian;
    std::vector<real8> c;
    std::vector<std::pair<int, int>> pairs;
  } cases[] = {
      // Two hydrogens 1e-5 apart (a mistyped coordinate), beside a carbon.
      {"H H at 1e-5", {1, 1, 6}, {0, 0, 0, 0, 0, 1e-5, 0, 0, 3}, {{1, 2}}},
      // The shortest bonds pass: N2 at 1.10 (0.77 of 1.42), H2 at 0.74
      // (1.19 of 0.62), a C-H stretched down to 0.56 (0.52 of 1.07).
      {"N2", {7, 7}, {0, 0, 0, 0, 0, 1.10}, {}},
      {"H2", {1, 1}, {0, 0, 0, 0, 0, 0.74}, {}},
      {"C-H at 0.56", {6, 1}, {0, 0, 0, 0, 0, 0.56}, {}},
      // Below half: C-H at 0.53 (bound 0.535); every pair is named.
      {"C-H at 0.53", {6, 1}, {0, 0, 0, 0, 0, 0.53}, {{1, 2}}},
      {"three at one place", {8, 1, 1}, {0, 0, 0, 0.1, 0, 0, 0, 0.1, 0}, {{1, 2}, {1, 3}, {2, 3}}},
      // An element without a radius (Z 100) is not tested.
      {"no radius", {100, 1}, {0, 0, 0, 0, 0, 0.01}, {}},
  };
  for (const auto& t : cases) {
    const std::vector<ClsPair> p = clspairs(static_cast<int>(t.ian.size()), t.ian.data(), t.c.data(), 1.0);
    ASSERT_EQ(p.size(), t.pairs.size()) << t.what;
    for (std::size_t k = 0; k < p.size(); ++k) {
      EXPECT_EQ(p[k].A, t.pairs[k].first) << t.what;
      EXPECT_EQ(p[k].B, t.pairs[k].second) << t.what;
      EXPECT_NEAR(p[k].Lim, 0.5 * rcov(t.ian[p[k].A - 1], t.ian[p[k].B - 1]), 1e-15) << t.what;
    }
  }
}

}  // namespace mrv

namespace mrv {

// Bohr numbers read as angstrom: every atom's nearest neighbour 1.5 to 2.5
// times the sum of the covalent radii away warns once, naming the closest
// pair; a molecule with one bond, an atom far from the rest, or an atom
// alone does not.
TEST(LongBonds, EveryAtomUnbondedAtTheBohrFactor) {
  const struct {
    const char* what;
    std::vector<int4> ian;
    std::vector<real8> c;  // angstrom (ToAng 1)
    const char* closest;   // "" for no warning
  } cases[] = {
      // Water's bohr coordinates read as angstrom: O-H 1.81 against 0.97.
      {"water in bohr", {8, 1, 1}, {0, 0, 0.2226, 0, 1.4276, -0.8904, 0, -1.4276, -0.8904},
       "the closest atoms 1 (O) and 2 (H) 1.8102 Angstrom (1.87 times)"},
      {"water in angstrom", {8, 1, 1}, {0, 0, 0.1178, 0, 0.7555, -0.4712, 0, -0.7555, -0.4712}, ""},
      // One bond left: a dissociating H off methanol-like fragment.
      {"one bond", {6, 8, 1}, {0, 0, 0, 0, 0, 1.43, 0, 0, 4.0}, ""},
      // Far apart (10 angstrom): a dissociated pair, not bohr numbers.
      {"H2 at 10", {1, 1}, {0, 0, 0, 0, 0, 10.0}, ""},
      {"H2 in bohr", {1, 1}, {0, 0, 0, 0, 0, 1.4}, "the closest atoms 1 (H) and 2 (H) 1.4000 Angstrom (2.26 times)"},
      {"one atom", {8}, {0, 0, 0}, ""},
      {"a dummy", {8, 0}, {0, 0, 0, 0, 0, 1.8}, ""},
  };
  for (const auto& t : cases) {
    const std::string w = wrnlng(static_cast<int>(t.ian.size()), t.ian.data(), t.c.data(), 1.0);
    if (*t.closest == 0) {
      EXPECT_EQ(w, "") << t.what;
    } else {
      EXPECT_NE(w.find(t.closest), std::string::npos) << t.what << "\n" << w;
      EXPECT_NE(w.find(" Are the numbers in bohr?  Then give Units=AU: without it they are read in Angstrom.\n"),
                std::string::npos)
          << w;
    }
  }
}

}  // namespace mrv
