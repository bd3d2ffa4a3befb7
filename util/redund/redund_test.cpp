#include "util/redund/redund.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace mrv {
namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Deg = Pi / 180.0;
constexpr double ToAng = 0.52917721092;  // angstrom per bohr

using Ent = std::array<int4, 4>;

// A coordinate list in the layout of the library.
struct List {
  std::vector<int4> IRed;
  int4 NRed = 0, NBond = 0, NAng = 0, NDih = 0;
};

List makelist(const std::vector<Ent>& bonds, const std::vector<Ent>& angs, const std::vector<Ent>& dihs) {
  List l;
  for (const auto* part : {&bonds, &angs, &dihs})
    for (const Ent& e : *part) l.IRed.insert(l.IRed.end(), e.begin(), e.end());
  l.NBond = static_cast<int4>(bonds.size());
  l.NAng = static_cast<int4>(angs.size());
  l.NDih = static_cast<int4>(dihs.size());
  l.NRed = l.NBond + l.NAng + l.NDih;
  return l;
}

std::vector<double> bohr(std::vector<double> angstrom) {
  for (double& x : angstrom) x /= ToAng;
  return angstrom;
}

std::vector<double> values(const List& l, const std::vector<double>& C) {
  std::vector<double> v(l.NRed);
  redval(-1, C.data(), l.IRed.data(), v.data(), l.NRed, l.NBond, l.NAng, l.NDih);
  return v;
}

// Dense B from formb's rows and atom table.
Eigen::MatrixXd denseb(const List& l, const std::vector<double>& C, std::vector<int4>& IB, std::vector<double>& B) {
  const int NAtoms = static_cast<int>(C.size() / 3);
  std::vector<double> v(l.NRed);
  IB.assign(4 * l.NRed, -7);
  B.assign(12 * l.NRed, 0.0);
  formb(6, 0, l.NBond, l.NAng, l.NRed, l.IRed.data(), C.data(), v.data(), IB.data(), B.data());
  Eigen::MatrixXd Bd = Eigen::MatrixXd::Zero(l.NRed, 3 * NAtoms);
  for (int k = 0; k < l.NRed; ++k)
    for (int a = 0; a < 4; ++a)
      if (IB[4 * k + a] > 0)
        for (int x = 0; x < 3; ++x) Bd(k, 3 * (IB[4 * k + a] - 1) + x) += B[12 * k + 3 * a + x];
  return Bd;
}

// ---------------------------------------------------------------------------
// Values against geometry worked out by hand.

TEST(RedundValues, AngleLinearBendAndDihedralOfHandGeometry) {
  // Angle: 1 at (1,0,0), vertex at the origin, 3 at (cos t, sin t, 0).
  for (double t : {10.0, 90.0, 120.0, 179.9}) {
    const std::vector<double> C{1, 0, 0, 0, 0, 0, std::cos(t * Deg), std::sin(t * Deg), 0};
    EXPECT_NEAR(angtst(C.data(), 1, 2, 3), t * Deg, 1e-13) << t;
  }
  // Dihedral: I on x, axis J->K along +z, L turned by phi about +z.
  for (double phi : {30.0, 150.0, -100.0, 180.0, -60.0}) {
    const std::vector<double> C{1, 0, 0, 0, 0, 0, 0, 0, 1, std::cos(phi * Deg), std::sin(phi * Deg), 1};
    const double want = phi == 180.0 ? Pi : phi * Deg;
    EXPECT_NEAR(rtors(C.data(), 1, 2, 3, 4), want, 1e-13) << phi;
  }
  // Linear bend: the vertex lifted by 0.1 along y over the axis -1 .. +1 on
  // x; the bend in its plane is 2 atan(0.1), the component 2 sin(atan(0.1)).
  const std::vector<double> L{-1, 0, 0, 0, 0.1, 0, 1, 0, 0, 0, 0.1, 5};
  const double c = 2.0 * 0.1 / std::sqrt(1.01);
  // Default plane: the axis lies along x, so the reference is y.
  EXPECT_NEAR(linang(L.data(), 1, 2, 3, -1), c, 1e-14);
  EXPECT_NEAR(linang(L.data(), 1, 2, 3, -2), 0.0, 1e-14);
  // Fourth atom 4 on z: the first component lies in the x-z plane.
  EXPECT_NEAR(linang(L.data(), 1, 2, 3, -41), 0.0, 1e-14);
  EXPECT_NEAR(std::abs(linang(L.data(), 1, 2, 3, -42)), c, 1e-14);
  // A straight chain has both components 0 and an undefined dihedral 0.
  const std::vector<double> S{0, 0, 0, 0, 0, 1.2, 0, 0, 2.5, 1, 0, 3};
  EXPECT_NEAR(linang(S.data(), 1, 2, 3, -1), 0.0, 1e-15);
  EXPECT_NEAR(linang(S.data(), 1, 2, 3, -2), 0.0, 1e-15);
  EXPECT_EQ(rtors(S.data(), 1, 2, 3, 4), 0.0);
}

// ---------------------------------------------------------------------------
// B rows against central finite differences of the values (five-point
// stencil, so the truncation error stays far below the tolerance even
// near the singular geometries).

struct BCase {
  std::string name;
  std::vector<double> C;  // bohr
  List list;
};

std::vector<BCase> bcases() {
  std::vector<BCase> cs;
  // Five atoms in general position.
  const std::vector<double> gen{0.1, -0.2, 0.3, 1.9, 0.4, -0.1, 2.6, 2.1, 0.5, 4.1, 2.3, 1.9, 1.0, 1.7, -1.6};
  cs.push_back({"general", gen,
                makelist({{1, 2, 0, 0}, {3, 2, 0, 0}, {4, 3, 0, 0}},
                         {{1, 2, 3, 0}, {2, 3, 4, 0}, {1, 2, 3, -1}, {1, 2, 3, -2}, {2, 3, 4, -51}, {2, 3, 4, -52}},
                         {{1, 2, 3, 4}, {5, 2, 3, 4}, {4, 3, 2, 1}})});
  // Angle 1-2-3 of 178 degrees, 4 and 5 off the line.
  const double t = 178.0 * Deg;
  const std::vector<double> lin{2.0,  0.0, 0.0, 0.0, 0.0,  0.1, 2.1 * std::cos(t), 2.1 * std::sin(t), -0.05,
                                -3.0, 1.5, 0.7, 1.0, -1.0, 2.0};
  cs.push_back(
      {"near 180 degrees", lin,
       makelist(
           {{1, 2, 0, 0}},
           {{1, 2, 3, 0}, {1, 2, 3, -1}, {1, 2, 3, -2}, {3, 2, 1, -41}, {3, 2, 1, -42}, {1, 2, 3, -51}, {1, 2, 3, -52}},
           {})});
  // An exactly straight chain: the linear-bend components are smooth there.
  const std::vector<double> straight{0, 0, -2.2, 0, 0, 0, 0, 0, 2.0, 1.5, 0.3, 3.0};
  cs.push_back(
      {"straight chain", straight, makelist({}, {{1, 2, 3, -1}, {1, 2, 3, -2}, {1, 2, 3, -41}, {1, 2, 3, -42}}, {})});
  // Dihedral 4-1-2-3 whose angle 1-2-3 is 175 degrees.
  const double u = 175.0 * Deg;
  const std::vector<double> dl{0,    0,   0,   2.0, 0,   0,  2.0 - 2.2 * std::cos(u), 2.2 * std::sin(u), 0.0,
                               -0.6, 1.8, 0.5, 4.5, 1.0, 1.5};
  cs.push_back(
      {"dihedral through near-linear angle", dl, makelist({}, {}, {{4, 1, 2, 3}, {1, 2, 3, 5}, {4, 1, 3, 5}})});
  return cs;
}

TEST(RedundB, RowsEqualFiniteDifferencesOfValues) {
  for (const BCase& c : bcases()) {
    SCOPED_TRACE(c.name);
    std::vector<int4> IB;
    std::vector<double> B;
    const Eigen::MatrixXd Bd = denseb(c.list, c.C, IB, B);
    const double h = 1e-4;
    for (std::size_t x = 0; x < c.C.size(); ++x) {
      auto at = [&](double s) {
        std::vector<double> D = c.C;
        D[x] += s * h;
        return values(c.list, D);
      };
      const auto m2 = at(-2), m1 = at(-1), p1 = at(1), p2 = at(2);
      for (int k = 0; k < c.list.NRed; ++k) {
        const double fd = (m2[k] - 8 * m1[k] + 8 * p1[k] - p2[k]) / (12 * h);
        EXPECT_NEAR(Bd(k, static_cast<Eigen::Index>(x)), fd, 1e-7 * std::max(1.0, std::abs(fd)))
            << "coordinate " << k + 1 << " Cartesian " << x;
      }
    }
    // Rows sum to zero over each Cartesian direction (translation).
    for (int k = 0; k < c.list.NRed; ++k)
      for (int d = 0; d < 3; ++d) {
        double s = 0.0;
        for (std::size_t a = 0; a < c.C.size() / 3; ++a) s += Bd(k, 3 * a + d);
        EXPECT_NEAR(s, 0.0, 1e-10);
      }
  }
}

TEST(RedundB, AtomTableAndGEqualsBBt) {
  const BCase c = bcases()[0];
  std::vector<int4> IB;
  std::vector<double> B;
  const Eigen::MatrixXd Bd = denseb(c.list, c.C, IB, B);
  // Bonds use two places, angles three, linear bends with a fourth atom and
  // dihedrals four.
  const std::vector<int4> want{1, 2, 0, 0, 3, 2, 0, 0, 4, 3, 0, 0, 1, 2, 3, 0, 2, 3, 4, 0, 1, 2, 3, 0,
                               1, 2, 3, 0, 2, 3, 4, 5, 2, 3, 4, 5, 1, 2, 3, 4, 5, 2, 3, 4, 4, 3, 2, 1};
  EXPECT_EQ(IB, want);
  const int n = c.list.NRed;
  std::vector<double> G(n * (n + 1) / 2, -1.0);
  formg2(6, 0, n, IB.data(), B.data(), G.data());
  const Eigen::MatrixXd Gd = Bd * Bd.transpose();
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j) EXPECT_NEAR(G[i * (i - 1) / 2 + j - 1], Gd(i - 1, j - 1), 1e-12) << i << "," << j;
}

// ---------------------------------------------------------------------------
// The generator.

struct GenCase {
  std::string name;
  std::vector<int4> IAn;
  std::vector<double> C;  // angstrom
  int4 NBond, NAng, NDih;
};

std::vector<double> ethane() {
  // Staggered: carbons on z, hydrogens 1.02 off the axis and 0.39 beyond
  // their carbon (C-H 1.092).
  std::vector<double> C{0, 0, 0.765, 0, 0, -0.765};
  for (int i = 0; i < 3; ++i) {
    const double a = 120.0 * i * Deg;
    C.insert(C.end(), {1.02 * std::cos(a), 1.02 * std::sin(a), 1.155});
  }
  for (int i = 0; i < 3; ++i) {
    const double a = (60.0 + 120.0 * i) * Deg;
    C.insert(C.end(), {1.02 * std::cos(a), 1.02 * std::sin(a), -1.155});
  }
  return C;
}

std::vector<double> butyne() {
  // CH3-C#C-CH3 on z, staggered methyls.
  std::vector<double> C{0, 0, 2.07, 0, 0, 0.60, 0, 0, -0.60, 0, 0, -2.07};
  for (int i = 0; i < 3; ++i) {
    const double a = 120.0 * i * Deg;
    C.insert(C.end(), {1.03 * std::cos(a), 1.03 * std::sin(a), 2.44});
  }
  for (int i = 0; i < 3; ++i) {
    const double a = (60.0 + 120.0 * i) * Deg;
    C.insert(C.end(), {1.03 * std::cos(a), 1.03 * std::sin(a), -2.44});
  }
  return C;
}

std::vector<double> waterdimer() {
  // Water 1: O1, H1 pointing at O2 (O1-H1...O2 169.5 degrees), H2.  Water
  // 2: O2 with H3, H4 above and below the plane.  H1...O2 is 1.925, the
  // shortest distance between the molecules.
  const double hx = 0.9572 * std::cos(104.5 * Deg), hy = 0.9572 * std::sin(104.5 * Deg);
  return {0, 0, 0, 0.9572, 0, 0, hx, hy, 0, 2.85, 0.35, 0, 3.15, 0.35, 0.91, 3.15, 0.35, -0.91};
}

std::vector<GenCase> gencases() {
  const double hx = 0.9572 * std::cos(104.5 * Deg), hy = 0.9572 * std::sin(104.5 * Deg);
  return {
      {"water", {8, 1, 1}, {0, 0, 0, 0.9572, 0, 0, hx, hy, 0}, 2, 1, 0},
      {"ethane", {6, 6, 1, 1, 1, 1, 1, 1}, ethane(), 7, 12, 9},
      // Each carbon's H-C-C is a linear bend (two entries); no dihedral.
      {"acetylene", {1, 6, 6, 1}, {0, 0, -1.66, 0, 0, -0.60, 0, 0, 0.60, 0, 0, 1.66}, 3, 4, 0},
      // 9 bonds; 6 angles per methyl plus a linear bend at each sp carbon;
      // the 9 H-C...C-H dihedrals over the straight chain.
      {"2-butyne", {6, 6, 6, 6, 1, 1, 1, 1, 1, 1}, butyne(), 9, 16, 9},
      // 4 O-H bonds and H1...O2; angles H1-O1-H2, O1-H1-O2 and three at O2;
      // dihedrals H2-O1-H1-O2 and O1-H1-O2-H3/H4.
      {"water dimer", {8, 1, 1, 8, 1, 1}, waterdimer(), 5, 5, 3},
  };
}

TEST(RedundGenerate, CountsAndListOfSmallMolecules) {
  for (const GenCase& g : gencases()) {
    SCOPED_TRACE(g.name);
    const std::vector<double> C = bohr(g.C);
    const int4 n = static_cast<int4>(g.IAn.size());
    std::vector<int4> IRed(4 * 100, -9);
    std::vector<double> Val(100);
    int4 NRed = -1, NBond = -1, NAng = -1, NDih = -1;
    ASSERT_EQ(redcor(6, 0, ToAng, n, g.IAn.data(), C.data(), 100, NRed, NBond, NAng, NDih, IRed.data(), Val.data()), 0);
    EXPECT_EQ(NBond, g.NBond);
    EXPECT_EQ(NAng, g.NAng);
    EXPECT_EQ(NDih, g.NDih);
    EXPECT_EQ(NRed, NBond + NAng + NDih);
    // Every bond joins two atoms, every linear bend comes as a pair, every
    // dihedral is defined (no angle of it straight), and the values are
    // those of redval.
    for (int k = 0; k < NRed; ++k) {
      const int4* e = &IRed[4 * k];
      if (k < NBond) {
        EXPECT_TRUE(e[0] >= 1 && e[1] >= 1 && e[2] == 0 && e[3] == 0);
      } else if (k < NBond + NAng && e[3] < 0) {
        const int4* f = e[3] == -1 ? e + 4 : e - 4;
        EXPECT_EQ(f[3], e[3] == -1 ? -2 : -1);
        EXPECT_GT(angtst(C.data(), e[0], e[1], e[2]), LinBendDeg * Deg);
      } else if (k >= NBond + NAng) {
        EXPECT_LT(angtst(C.data(), e[0], e[1], e[2]), LinBendDeg * Deg);
        EXPECT_LT(angtst(C.data(), e[1], e[2], e[3]), LinBendDeg * Deg);
      }
    }
    std::vector<double> v(NRed);
    redval(-1, C.data(), IRed.data(), v.data(), NRed, NBond, NAng, NDih);
    for (int k = 0; k < NRed; ++k) EXPECT_DOUBLE_EQ(Val[k], v[k]);
  }
}

TEST(RedundGenerate, FragmentsAreJoinedAtTheirShortestDistance) {
  const std::vector<double> C = bohr(waterdimer());
  const std::vector<int4> IAn{8, 1, 1, 8, 1, 1};
  std::vector<int4> IRed(400);
  std::vector<double> Val(100);
  int4 NRed, NBond, NAng, NDih;
  ASSERT_EQ(redcor(6, 0, ToAng, 6, IAn.data(), C.data(), 100, NRed, NBond, NAng, NDih, IRed.data(), Val.data()), 0);
  const std::vector<int4> bonds(IRed.begin(), IRed.begin() + 4 * NBond);
  EXPECT_EQ(bonds, (std::vector<int4>{1, 2, 0, 0, 1, 3, 0, 0, 4, 5, 0, 0, 4, 6, 0, 0, 2, 4, 0, 0}));
  EXPECT_NEAR(Val[4] * ToAng, std::hypot(2.85 - 0.9572, 0.35), 1e-12);

  // Three argon atoms 3.5, 4.0 and 5.32 A apart: the two shortest
  // distances join them, the longest is left out.
  const std::vector<double> A = bohr({0, 0, 0, 3.5, 0, 0, 0, 4.0, 0});
  const std::vector<int4> Ar{18, 18, 18};
  ASSERT_EQ(redcor(6, 0, ToAng, 3, Ar.data(), A.data(), 100, NRed, NBond, NAng, NDih, IRed.data(), Val.data()), 0);
  EXPECT_EQ(std::vector<int4>(IRed.begin(), IRed.begin() + 4 * NRed),
            (std::vector<int4>{1, 2, 0, 0, 1, 3, 0, 0, 2, 1, 3, 0}));
}

TEST(RedundGenerate, DihedralsOverAStraightChainUseTheAtomsBeyondIt) {
  // 2-butyne: the dihedrals H-C1...C4-H are the staggered offsets, +-60 and
  // 180 degrees.
  const std::vector<double> C = bohr(butyne());
  const std::vector<int4> IAn{6, 6, 6, 6, 1, 1, 1, 1, 1, 1};
  std::vector<int4> IRed(400);
  std::vector<double> Val(100);
  int4 NRed, NBond, NAng, NDih;
  ASSERT_EQ(redcor(6, 0, ToAng, 10, IAn.data(), C.data(), 100, NRed, NBond, NAng, NDih, IRed.data(), Val.data()), 0);
  for (int k = NBond + NAng; k < NRed; ++k) {
    EXPECT_EQ(IRed[4 * k + 1], 1);
    EXPECT_EQ(IRed[4 * k + 2], 4);
    const double d = std::abs(Val[k]) / Deg;
    EXPECT_TRUE(std::abs(d - 60.0) < 1e-9 || std::abs(d - 180.0) < 1e-9) << d;
  }
}

TEST(RedundGenerate, ListLongerThanTheRoomIsRefused) {
  const std::vector<double> C = bohr(ethane());
  const std::vector<int4> IAn{6, 6, 1, 1, 1, 1, 1, 1};
  std::vector<int4> IRed(4 * 28, -9);
  std::vector<double> Val(28);
  int4 NRed = -1, NBond = -1, NAng = -1, NDih = -1;
  EXPECT_EQ(redcor(6, 0, ToAng, 8, IAn.data(), C.data(), 27, NRed, NBond, NAng, NDih, IRed.data(), Val.data()), 1);
  EXPECT_EQ(NRed + NBond + NAng + NDih, 0);
  EXPECT_EQ(redcor(6, 0, ToAng, 8, IAn.data(), C.data(), 28, NRed, NBond, NAng, NDih, IRed.data(), Val.data()), 0);
}

// The per-atom codes: a coordinate is generated frozen, with its value to
// hold, exactly when every one of its atoms is held fixed (code 2 or 3);
// the other entries are active whatever the arrays held before.
TEST(RedundGenerate, CoordinatesAmongHeldAtomsAreFrozen) {
  const std::vector<GenCase> g = gencases();
  const GenCase &water = g[0], &ethane = g[1], &acetylene = g[2];
  struct Case {
    const char* name;
    const GenCase& mol;
    std::vector<int4> itread;  // empty: no codes given
    std::vector<std::string> frozen;
  };
  const Case cases[] = {
      {"no codes", water, {}, {}},
      {"all free", water, {0, 0, 0}, {}},
      {"O and one H held by their cards", water, {2, 2, 0}, {"R(1,2)"}},
      {"card and layer codes together", water, {3, 2, 3}, {"R(1,2)", "R(1,3)", "A(2,1,3)"}},
      // Code 1 is no hold; the held hydrogens are not bonded.
      {"two unbonded atoms held", water, {1, 2, 2}, {}},
      {"a methyl group held",
       ethane,
       {3, 0, 3, 3, 3, 0, 0, 0},
       {"R(1,3)", "R(1,4)", "R(1,5)", "A(3,1,4)", "A(3,1,5)", "A(4,1,5)"}},
      {"both components of a linear bend",
       acetylene,
       {0, 2, 2, 2},
       {"R(2,3)", "R(3,4)", "L(2,3,4,0,0)", "L(2,3,4,0,1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> C = bohr(c.mol.C);
    const int4 n = static_cast<int4>(c.mol.IAn.size());
    std::vector<int4> IRed(400), Flg(100, 7);
    std::vector<double> Val(100), Hold(100, 9.0);
    int4 NRed, NBond, NAng, NDih;
    ASSERT_EQ(redcor(6, 0, ToAng, n, c.mol.IAn.data(), C.data(), 100, NRed, NBond, NAng, NDih, IRed.data(), Val.data(),
                     c.itread.empty() ? nullptr : c.itread.data(), Flg.data(), Hold.data()),
              0);
    std::vector<std::string> frozen;
    for (int4 k = 1; k <= NRed; ++k) {
      if (Flg[k - 1] == -1) {
        frozen.push_back(rednam(k, NBond, NAng, IRed.data()));
        EXPECT_EQ(Hold[k - 1], Val[k - 1]) << frozen.back();
      } else {
        EXPECT_EQ(Flg[k - 1], 0) << k;
        EXPECT_EQ(Hold[k - 1], 0.0) << k;
      }
    }
    EXPECT_EQ(frozen, c.frozen);
  }
}

// ---------------------------------------------------------------------------
// Back-transformations.

double dist(const std::vector<double>& C, int i, int j) {
  return std::hypot(C[3 * i - 3] - C[3 * j - 3], C[3 * i - 2] - C[3 * j - 2], C[3 * i - 1] - C[3 * j - 1]);
}

TEST(RedundNewred, ReachesRequestedValues) {
  // Hydrogen peroxide: bonds O1-O2, O1-H3, O2-H4; angles H3-O1-O2,
  // O1-O2-H4; dihedral H3-O1-O2-H4.
  const std::vector<double> C0 =
      bohr({0, 0.7375, -0.0528, 0, -0.7375, -0.0528, 0.8190, 0.8170, 0.4220, -0.8190, -0.8170, 0.4220});
  const List l = makelist({{1, 2, 0, 0}, {1, 3, 0, 0}, {2, 4, 0, 0}}, {{3, 1, 2, 0}, {1, 2, 4, 0}}, {{3, 1, 2, 4}});
  struct Req {
    std::string name;
    int k;         // 0-based entry
    double delta;  // bohr or radians
  };
  for (const Req& r : std::vector<Req>{{"bond stretch", 1, 0.15},
                                       {"angle change", 3, 10 * Deg},
                                       {"dihedral rotation", 5, 40 * Deg},
                                       {"dihedral past 180", 5, -150 * Deg}}) {
    SCOPED_TRACE(r.name);
    std::vector<double> C = C0;
    std::vector<double> want = values(l, C0);
    want[r.k] += r.delta;
    fixdih(1, &want[5]);
    int4 IErr = -1;
    newred(6, 0, 4, l.NRed, l.NBond, l.NAng, l.NDih, l.IRed.data(), want.data(), C.data(), IErr, ToAng);
    ASSERT_EQ(IErr, 0);
    const std::vector<double> got = values(l, C);
    double dq = got[r.k] - want[r.k];
    fixdih(1, &dq);
    EXPECT_NEAR(dq, 0.0, 1e-8);
    // The stretched bond O1-H3 measured directly.
    if (r.k == 1) {
      EXPECT_NEAR(dist(C, 1, 3), dist(C0, 1, 3) + 0.15, 1e-8);
    }
  }
}

// O-O of hydrogen peroxide (O-H 0.970, O-O 1.460, O-O-H 100.0, H-O-O-H
// 120.0) set to 1.400 angstrom: in a list of independent coordinates every
// other one keeps its value (the smallest Cartesian step alone moved O-H
// to 0.975 and O-O-H to 101.45 degrees).  With a redundant list (the H-H
// distance as well, which the new O-O changes) the others cannot all stay,
// and a line says which moved most.
TEST(RedundNewred, CoordinatesNotAskedForKeepTheirValues) {
  const double r = 0.970, roo = 1.460, a = 100.0 * Deg, d = 120.0 * Deg;
  // O1 and O2 on the z axis, H3 on O1, H4 on O2 (angstrom).
  const double s = std::sin(a), c = std::cos(a);
  const std::vector<double> C0 = bohr({0, 0, 0, 0, 0, roo, r * s, 0, r * c, r * s * std::cos(d), r * s * std::sin(d),
                                       roo - r * c});
  const List l = makelist({{1, 2, 0, 0}, {1, 3, 0, 0}, {2, 4, 0, 0}}, {{3, 1, 2, 0}, {1, 2, 4, 0}}, {{3, 1, 2, 4}});
  const std::vector<double> q0 = values(l, C0);
  ASSERT_NEAR(q0[1] * ToAng, r, 1e-12);
  ASSERT_NEAR(q0[3] / Deg, 100.0, 1e-10);
  ASSERT_NEAR(std::fabs(q0[5]) / Deg, 120.0, 1e-10);
  std::vector<double> want = q0;
  want[0] = 1.400 / ToAng;
  std::vector<double> C = C0;
  int4 IErr = -1;
  testing::internal::CaptureStdout();
  newred(6, 0, 4, l.NRed, l.NBond, l.NAng, l.NDih, l.IRed.data(), want.data(), C.data(), IErr, ToAng);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_EQ(IErr, 0);
  const std::vector<double> q = values(l, C);
  EXPECT_NEAR(q[0] * ToAng, 1.400, 1e-8);
  for (int k : {1, 2}) EXPECT_NEAR(q[k] * ToAng, r, 1e-6) << k;
  for (int k : {3, 4}) EXPECT_NEAR(q[k] / Deg, 100.0, 1e-4) << k;
  EXPECT_NEAR(q[5] / Deg, q0[5] / Deg, 1e-4);

  const List lr =
      makelist({{1, 2, 0, 0}, {1, 3, 0, 0}, {2, 4, 0, 0}, {3, 4, 0, 0}}, {{3, 1, 2, 0}, {1, 2, 4, 0}}, {{3, 1, 2, 4}});
  want = values(lr, C0);
  want[0] = 1.400 / ToAng;
  C = C0;
  testing::internal::CaptureStdout();
  newred(6, 0, 4, lr.NRed, lr.NBond, lr.NAng, lr.NDih, lr.IRed.data(), want.data(), C.data(), IErr, ToAng);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(IErr, 0);
  EXPECT_NEAR(values(lr, C)[0] * ToAng, 1.400, 1e-8);
  EXPECT_NE(out.find(" The new values cannot be had with every other coordinate kept: "), std::string::npos) << out;
}

TEST(RedundNewred, InconsistentRequestIsReportedAndLeavesTheGeometry) {
  // Three bonded atoms: asking for three right angles of one triangle.
  const std::vector<double> C0 = bohr({0, 0, 0, 0.7, 0, 0, 0.35, 0.6, 0});
  const List l = makelist({{1, 2, 0, 0}, {1, 3, 0, 0}, {2, 3, 0, 0}}, {{2, 1, 3, 0}, {1, 2, 3, 0}, {1, 3, 2, 0}}, {});
  std::vector<double> want = values(l, C0);
  want[3] = want[4] = want[5] = 90 * Deg;
  std::vector<double> C = C0;
  int4 IErr = 0;
  newred(6, 0, 3, l.NRed, l.NBond, l.NAng, l.NDih, l.IRed.data(), want.data(), C.data(), IErr, ToAng);
  EXPECT_EQ(IErr, 1);
  EXPECT_EQ(C, C0);
}

TEST(RedundRedcar, HalfStepOfABondGivesTheMeanBond) {
  // Water A and water B that differ only in the bond O-H2 (0.96 and 1.16 A).
  const double a = 104.5 * Deg;
  const std::vector<double> XA = bohr({0, 0, 0, 0.96, 0, 0, 0.96 * std::cos(a), 0.96 * std::sin(a), 0});
  const std::vector<double> XB = bohr({0, 0, 0, 0.96, 0, 0, 1.16 * std::cos(a), 1.16 * std::sin(a), 0});
  const List l = makelist({{1, 2, 0, 0}, {1, 3, 0, 0}}, {{2, 1, 3, 0}}, {});
  const std::vector<double> QA = values(l, XA), QB = values(l, XB);
  for (double frac : {0.5, 1.0}) {
    SCOPED_TRACE(frac);
    std::vector<double> dq(3);
    for (int k = 0; k < 3; ++k) dq[k] = frac * (QA[k] - QB[k]) + QB[k] - QA[k];
    fixdq(l.NBond, l.NAng, l.NDih, dq.data());
    std::vector<double> X(9);
    int4 IErr = -1;
    redcar(6, 0, l.NRed, l.NBond, l.NAng, l.NDih, l.IRed.data(), QA.data(), 3, XA.data(), dq.data(), X.data(), IErr);
    ASSERT_EQ(IErr, 0);
    EXPECT_NEAR(dist(X, 1, 2) * ToAng, 0.96, 1e-8);
    EXPECT_NEAR(dist(X, 1, 3) * ToAng, frac * 0.96 + (1 - frac) * 1.16, 1e-8);
    EXPECT_NEAR(values(l, X)[2], a, 1e-8);
  }
}

TEST(RedundRedcar, DihedralStepAcross180AndFailureFlag) {
  // H2O2 turned from +170 to -170 degrees: a step of +20 degrees, not -340.
  const List l = makelist({{1, 2, 0, 0}, {1, 3, 0, 0}, {2, 4, 0, 0}}, {{3, 1, 2, 0}, {1, 2, 4, 0}}, {{3, 1, 2, 4}});
  auto hooh = [](double phi) {
    return std::vector<double>{0, 0, 0, 0, 0, 2.8, 1.8, 0, -0.5, 1.8 * std::cos(phi), 1.8 * std::sin(phi), 3.3};
  };
  const std::vector<double> XA = hooh(170 * Deg);
  const std::vector<double> QA = values(l, XA), QB = values(l, hooh(-170 * Deg));
  std::vector<double> dq(l.NRed);
  for (int k = 0; k < l.NRed; ++k) dq[k] = QB[k] - QA[k];
  fixdq(l.NBond, l.NAng, l.NDih, dq.data());
  EXPECT_NEAR(dq[5], 20 * Deg, 1e-12);
  std::vector<double> X(12);
  int4 IErr = -1;
  redcar(6, 0, l.NRed, l.NBond, l.NAng, l.NDih, l.IRed.data(), QA.data(), 4, XA.data(), dq.data(), X.data(), IErr);
  ASSERT_EQ(IErr, 0);
  const std::vector<double> Q = values(l, X);
  for (int k = 0; k < l.NRed; ++k) EXPECT_NEAR(Q[k], QB[k], 1e-8) << k;

  // A bond asked to become negative cannot be reached.
  std::vector<double> bad(l.NRed, 0.0);
  bad[0] = -QA[0] - 2.0;
  redcar(6, 0, l.NRed, l.NBond, l.NAng, l.NDih, l.IRed.data(), QA.data(), 4, XA.data(), bad.data(), X.data(), IErr);
  EXPECT_EQ(IErr, 1);
  EXPECT_EQ(X, XA);
}

// ---------------------------------------------------------------------------

TEST(RedundWrap, FixdqAndFixdihBringDihedralsIntoRange) {
  struct W {
    double in, out;
  };
  for (const W& w : std::vector<W>{{0.3, 0.3},
                                   {Pi, Pi},
                                   {-Pi, Pi},
                                   {3.5, 3.5 - 2 * Pi},
                                   {-3.5, 2 * Pi - 3.5},
                                   {7.0, 7.0 - 2 * Pi},
                                   {-13.0, -13.0 + 4 * Pi}}) {
    double q = w.in;
    fixdih(1, &q);
    EXPECT_NEAR(q, w.out, 1e-14) << w.in;
  }
  // Only the dihedral part of a difference is wrapped.
  std::vector<double> dq{7.0, -4.0, 3.5, 3.5, -3.5};
  fixdq(1, 2, 2, dq.data());
  EXPECT_EQ(dq[0], 7.0);
  EXPECT_EQ(dq[1], -4.0);
  EXPECT_EQ(dq[2], 3.5);
  EXPECT_NEAR(dq[3], 3.5 - 2 * Pi, 1e-14);
  EXPECT_NEAR(dq[4], 2 * Pi - 3.5, 1e-14);
}

}  // namespace
}  // namespace mrv
