#include "zauto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "util/molecule/subvar.h"
#include "util/molecule/ztoc.h"
#include "util/print/text.h"
#include "util/symm/formz.h"
#include "util/symm/symm.h"

namespace mrv {
namespace {

const double ZaPi = 4.0 * std::atan(1.0);

struct At {
  int z;
  double x, y, z3;
};

// The geometry of a molecule (bohr) with no symmetry and the given bond
// references.
ZGeo plain(const std::vector<At>& M, const std::vector<int>& Bond) {
  ZGeo g;
  g.NAt = static_cast<int>(M.size());
  for (const At& a : M) {
    g.IAnZ.push_back(a.z);
    g.C.insert(g.C.end(), {a.x, a.y, a.z3});
  }
  for (int b : Bond) g.IZ.push_back({b, 0, 0, 0});
  g.NOp = 1;
  for (int i = 1; i <= g.NAt; ++i) g.IEqv.push_back(i);
  return g;
}

// Reference rebuilding: the rows it reorders and the references it
// chooses, linear angles avoided.
TEST(Rebldz, ReferenceTable) {
  struct Case {
    const char* why;
    std::vector<At> mol;
    std::vector<int> bond;
    std::vector<ZRow> want;
    std::vector<int> order;  // atomic numbers of the rows afterwards
  };
  const std::vector<Case> cases = {
      {"three atoms, row 3 bonded to row 1: angle reference 2",
       {{8, 0, 0, 0}, {1, 0, 0, 1.8}, {1, 1.7, 0, -0.6}},
       {0, 1, 1},
       {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 2, 0, 0}},
       {8, 1, 1}},
      {"three atoms, row 3 bonded to row 2: the bond reference of its partner",
       {{8, 0, 0, 0}, {8, 0, 0, 2.8}, {1, 1.7, 0, 3.4}},
       {0, 1, 2},
       {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 1, 0, 0}},
       {8, 8, 1}},
      {"a chain of four: the default angle and the bond reference of B as dihedral",
       {{6, 0, 0, 0}, {6, 0, 0, 2.9}, {6, 2.7, 0, 3.9}, {6, 2.7, 2.5, 4.9}},
       {0, 1, 2, 3},
       {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 1, 0, 0}, {3, 2, 1, 0}},
       {6, 6, 6, 6}},
      {"a linear chain of four: after two passes the default angle reference",
       {{6, 0, 0, 0}, {6, 0, 0, 2.3}, {6, 0, 0, 4.6}, {6, 0, 0, 6.9}},
       {0, 1, 2, 3},
       {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 1, 0, 0}, {3, 2, 0, 0}},
       {6, 6, 6, 6}},
      {"a linear default angle: another row bonded to B",
       {{6, 0, 0, 0}, {17, 0, 0, 3.3}, {1, 1.9, 0, -0.7}, {9, 0, 0, -2.5}},
       {0, 1, 1, 1},
       {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 2, 0, 0}, {1, 3, 2, 0}},
       {6, 17, 1, 9}},
      {"row 2 bonded to row 3: the row bonded to row 1 becomes row 2",
       {{6, 0, 0, 0}, {1, 3.5, 0.9, 0}, {8, 2.6, 0, 0}},
       {0, 3, 1},
       {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 1, 0, 0}},
       {6, 8, 1}},
      {"a bond reference to a later row: the rows are swapped",
       {{6, 0, 0, 0}, {6, 0, 0, 2.9}, {1, 1.0, 1.0, 4.5}, {6, 2.7, 0, 3.9}},
       {0, 1, 4, 2},
       {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 1, 0, 0}, {3, 2, 1, 0}},
       {6, 6, 6, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ZGeo g = plain(c.mol, c.bond);
    rebldz(false, g);
    for (int i = 0; i < g.NAt; ++i) {
      EXPECT_EQ(g.IZ[i], c.want[i]) << "row " << i + 1;
      EXPECT_EQ(g.IAnZ[i], c.order[i]) << "row " << i + 1;
    }
  }
}

TEST(Rebldz, AngleTestAndMirrorPlane) {
  ZGeo g = plain({{8, 0, 0, 0.22}, {1, 0, 1.43, -0.89}, {1, 0, -1.43, -0.89}, {1, 0.5, 0.0, 3.0}}, {0, 1, 1, 1});
  EXPECT_TRUE(AngOK(g, 2, 1, 3, 0.1));
  EXPECT_FALSE(AngOK(g, 2, 1, 3, 2.0));  // 104.5 degrees is within 2 rad of both ends
  g.NAt = 3;                             // water alone
  g.SymTol = 1e-8;
  EXPECT_TRUE(MirPln(g, 1, 2, 3));
  g.NAt = 4;  // the fourth atom off the plane breaks it
  EXPECT_FALSE(MirPln(g, 1, 2, 3));
}

// The geometry of a molecule with the symmetry symm finds, symmetrised, and
// its bond references (the nearest earlier atom, or the nearest one).
ZGeo withsym(const std::vector<At>& M) {
  ZGeo g;
  g.NAt = static_cast<int>(M.size());
  std::vector<double> zn;
  for (const At& a : M) {
    g.IAnZ.push_back(a.z);
    zn.push_back(a.z);
    g.C.insert(g.C.end(), {a.x, a.y, a.z3});
  }
  SymRes s;
  symm(g.NAt, 0, 1, g.IAnZ.data(), zn.data(), g.C.data(), 0.0, s);
  symcor(s, g.C.data());
  g.NOp = s.NOp;
  g.IEqv = s.IEqv;
  for (int i = 1; i <= g.NAt; ++i) {
    int best = 0;
    double bd = 1e30;
    for (int j = 1; j <= g.NAt; ++j) {
      if (j == i || (i > 1 && j > i && best)) continue;
      const double d =
          std::hypot(g.C[3 * i - 3] - g.C[3 * j - 3], g.C[3 * i - 2] - g.C[3 * j - 2], g.C[3 * i - 1] - g.C[3 * j - 1]);
      if (j < i && d < bd) {
        bd = d;
        best = j;
      }
    }
    g.IZ.push_back({i == 1 ? 0 : best, 0, 0, 0});
  }
  return g;
}

struct Built {
  std::unique_ptr<ZMatRec> z = std::make_unique<ZMatRec>();
  std::unique_ptr<ZSubstRec> s = std::make_unique<ZSubstRec>();
  ZVars v;
};

// rebldz, formz, EqVals, FixAng, FixDih, VarBld, as the automatic Z-matrix
// takes them.
void build(ZGeo& G, Built& B) {
  rebldz(true, G);
  ZMatRec& z = *B.z;
  z.NZ = G.NAt;
  for (int i = 1; i <= G.NAt; ++i) {
    z.IAnZ[i - 1] = G.IAnZ[i - 1];
    for (int k = 1; k <= 4; ++k) z.IZ(i, k) = G.IZ[i - 1][k - 1];
  }
  ASSERT_TRUE(formz(G.NAt, &z.IZv[0][0], MaxZ, G.C.data(), z.BL, z.Alpha, z.Beta));
  std::vector<double> beta(z.Beta, z.Beta + G.NAt);
  EqVals(G, beta, B.v);
  FixAng(G, B.v);
  FixDih(G, beta, B.v);
  std::copy(beta.begin(), beta.end(), z.Beta);
  VarBld(B.v, z, *B.s);
}

std::vector<std::string> names(const ZSubstRec& S) {
  std::vector<std::string> n;
  int pos = 0;
  std::string item;
  while (getb(S.ZNames, LenNam, pos, item) == DelItm) n.push_back(item);
  return n;
}

// The Z-matrix with its variables substituted places the atoms where they
// were: every interatomic distance the same.
void samegeo(const ZGeo& G, const Built& B) {
  ZMatRec z = *B.z;
  subvar(z.NZ, z.LBl, z.LAlpha, z.LBeta, z.NVar, B.s->ZVals, z.BL, z.Alpha, z.Beta);
  int nat = 0;
  std::vector<int4> ian(z.NZ);
  std::vector<double> c(3 * z.NZ);
  ASSERT_FALSE(ztoc(z.NZ, z.IAnZ, &z.IZv[0][0], MaxZ, z.BL, z.Alpha, z.Beta, false, nat, ian.data(), c.data()));
  for (int i = 0; i < nat; ++i)
    for (int j = 0; j < i; ++j) {
      auto d = [&](const double* X) {
        return std::hypot(X[3 * i] - X[3 * j], X[3 * i + 1] - X[3 * j + 1], X[3 * i + 2] - X[3 * j + 2]);
      };
      EXPECT_NEAR(d(c.data()), d(G.C.data()), 1e-10) << i + 1 << "-" << j + 1;
    }
}

TEST(ZVariables, WithoutSymmetryEveryValueIsItsOwnVariable) {
  ZGeo g = plain({{8, 0, 0, 0}, {8, 0, 0, 2.8}, {1, 1.7, 0, -0.5}, {1, -0.8, 1.5, 3.3}}, {0, 1, 1, 2});
  Built b;
  build(g, b);
  EXPECT_EQ(names(*b.s), (std::vector<std::string>{"R2", "R3", "R4", "A3", "A4", "D4"}));
  samegeo(g, b);
}

TEST(ZVariables, WaterSharesItsBondAndHasOneAngle) {
  ZGeo g = withsym({{8, 0, 0, 0.2217}, {1, 0, 1.4309, -0.8867}, {1, 0, -1.4309, -0.8867}});
  Built b;
  build(g, b);
  EXPECT_EQ(names(*b.s), (std::vector<std::string>{"R2", "A3"}));
  EXPECT_EQ(b.z->LBl[1], 1);
  EXPECT_EQ(b.z->LBl[2], 1);
  EXPECT_EQ(b.z->LAlpha[2], 2);
  samegeo(g, b);
}

// Symmetry-equal values share a variable, planar dihedrals are constants of
// exactly 0 or 180 degrees, mirror-image dihedrals take the negative
// variable, and the variables rebuild the molecule.  The variables are the
// totally symmetric degrees of freedom where every value is a bond, an
// angle that no symmetry ties to others, an angle between two axes, or a
// planar dihedral (water 2, ethylene 3, hydrogen peroxide 4); angles of 120
// degrees in a ring and dihedrals of +-120 or 60 degrees remain variables
// (benzene: CC, CH and two angles; methane: CH and one dihedral, its
// tetrahedral angle lying between two three-fold axes; ethane: CC, CH, HCC
// and two dihedrals).  In CH3Cl the H-C-Cl angle is no constant although
// the C-Cl bond lies on the three-fold axis.
TEST(ZVariables, SymmetricMolecules) {
  const double a = 0.629 / 0.529177210903, s = 1 / 0.529177210903;
  struct Case {
    const char* name;
    std::vector<At> mol;
    bool planar;
    int nvar;  // R, A and D values the symmetry does not make equal or fix
  };
  std::vector<At> bz;
  for (int k = 0; k < 6; ++k) bz.push_back({6, 1.39 * s * std::cos(k * ZaPi / 3), 1.39 * s * std::sin(k * ZaPi / 3), 0});
  for (int k = 0; k < 6; ++k) bz.push_back({1, 2.47 * s * std::cos(k * ZaPi / 3), 2.47 * s * std::sin(k * ZaPi / 3), 0});
  std::vector<At> eth{{6, 0, 0, 0.765 * s}, {6, 0, 0, -0.765 * s}};
  for (int k = 0; k < 3; ++k)
    eth.push_back({1, 1.02 * s * std::cos(2 * k * ZaPi / 3), 1.02 * s * std::sin(2 * k * ZaPi / 3), 1.16 * s});
  for (int k = 0; k < 3; ++k)
    eth.push_back(
        {1, 1.02 * s * std::cos(2 * k * ZaPi / 3 + ZaPi / 3), 1.02 * s * std::sin(2 * k * ZaPi / 3 + ZaPi / 3), -1.16 * s});
  const std::vector<Case> cases = {
      {"ethylene",
       {{6, 0, 0, 0.6695 * s},
        {6, 0, 0, -0.6695 * s},
        {1, 0, 0.9289 * s, 1.2321 * s},
        {1, 0, -0.9289 * s, 1.2321 * s},
        {1, 0, 0.9289 * s, -1.2321 * s},
        {1, 0, -0.9289 * s, -1.2321 * s}},
       true,
       3},
      {"benzene", bz, true, 4},
      {"methane", {{6, 0, 0, 0}, {1, a, a, a}, {1, a, -a, -a}, {1, -a, a, -a}, {1, -a, -a, a}}, false, 2},
      {"staggered ethane", eth, false, 5},
      {"CH3Cl, a hydrogen first",
       {{1, 1.03 * s, 0, -0.36 * s},
        {6, 0, 0, 0},
        {17, 0, 0, 1.78 * s},
        {1, -0.515 * s, 0.892 * s, -0.36 * s},
        {1, -0.515 * s, -0.892 * s, -0.36 * s}},
       false,
       5},
      {"hydrogen peroxide",
       {{8, 0, 0.7375 * s, -0.05 * s},
        {8, 0, -0.7375 * s, -0.05 * s},
        {1, 0.8 * s, 0.9 * s, 0.45 * s},
        {1, -0.8 * s, -0.9 * s, 0.45 * s}},
       false,
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZGeo g = withsym(c.mol);
    Built b;
    build(g, b);
    const ZMatRec& z = *b.z;
    EXPECT_EQ(z.NVar, c.nvar) << ::testing::PrintToString(names(*b.s));
    if (std::string(c.name).starts_with("CH3Cl")) {
      for (int i = 3; i <= z.NZ; ++i) {
        if (z.IAnZ[i - 1] == 17) {
          EXPECT_NE(z.LAlpha[i - 1], 0);
        }
      }
    }
    if (c.planar) {
      for (int i = 4; i <= z.NZ; ++i) {
        EXPECT_EQ(z.LBeta[i - 1], 0) << "row " << i;
        EXPECT_TRUE(z.Beta[i - 1] == 0.0 || z.Beta[i - 1] == ZaPi) << "row " << i << ": " << z.Beta[i - 1];
      }
    }
    // Values that share a variable are equal; a negative reference is the
    // negative value.
    for (int i = 0; i < z.NZ; ++i) {
      if (z.LBl[i]) {
        EXPECT_NEAR(z.BL[i], b.s->ZVals[z.LBl[i] - 1], 1e-10);
      }
      if (z.LAlpha[i]) {
        EXPECT_NEAR(z.Alpha[i], b.s->ZVals[z.LAlpha[i] - 1], 1e-10);
      }
      if (z.LBeta[i]) {
        EXPECT_NEAR(z.Beta[i], (z.LBeta[i] > 0 ? 1 : -1) * b.s->ZVals[std::abs(z.LBeta[i]) - 1], 1e-10);
      }
    }
    samegeo(g, b);
  }
}

// The Z-matrix that tests/jobs/symm/symh2o2z.com gives the SCF (whose energy
// equals that of the Cartesian input symh2o2c.com) is the one generated
// here: its rows, shared variables and values (measured on the Cartesian
// coordinates by a separate script).
TEST(ZVariables, HydrogenPeroxideAsTheJobTestReadsIt) {
  const double s = 1 / 0.529177210903, deg = ZaPi / 180;
  ZGeo g = withsym({{8, 0, 0.7375 * s, -0.05 * s},
                    {8, 0, -0.7375 * s, -0.05 * s},
                    {1, 0.8 * s, 0.9 * s, 0.45 * s},
                    {1, -0.8 * s, -0.9 * s, 0.45 * s}});
  Built b;
  build(g, b);
  const ZMatRec& z = *b.z;
  EXPECT_EQ(names(*b.s), (std::vector<std::string>{"R2", "R3", "A3", "D4"}));
  const std::vector<ZRow> rows = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 2, 0, 0}, {2, 1, 3, 0}};
  for (int i = 1; i <= 4; ++i)
    EXPECT_EQ((ZRow{z.IZ(i, 1), z.IZ(i, 2), z.IZ(i, 3), z.IZ(i, 4)}), rows[i - 1]) << "row " << i;
  EXPECT_EQ((std::vector<int4>{z.LBl[0], z.LBl[1], z.LBl[2], z.LBl[3]}), (std::vector<int4>{0, 1, 2, 2}));
  EXPECT_EQ((std::vector<int4>{z.LAlpha[2], z.LAlpha[3]}), (std::vector<int4>{3, 3}));
  EXPECT_EQ(std::abs(z.LBeta[3]), 4);
  EXPECT_NEAR(b.s->ZVals[0], 1.475 * s, 1e-9);
  EXPECT_NEAR(b.s->ZVals[1], 0.957291099927 * s, 1e-9);
  EXPECT_NEAR(b.s->ZVals[2], 99.773273878377 * deg, 1e-11);
  EXPECT_NEAR(std::abs(b.s->ZVals[3]), 115.989233583833 * deg, 1e-11);
}

}  // namespace
}  // namespace mrv
