// The model builder: model cards read through the free-format reader, the
// model Z-matrix, and the geometry measured from the Cartesian coordinates
// that the Z-matrix gives.  Expected lengths are those of the builder's
// tables, angles the ideal ones (tetrahedral arccos(-1/3), trigonal 120).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "mbld.h"
#include "testing/errcapt.h"
#include "util/input/ffread.h"
#include "util/molecule/gencon.h"

namespace mrv {
namespace {

constexpr real8 MbA0 = 0.52917721092;  // angstrom per bohr
constexpr real8 Tetra = 109.47122063449069;
constexpr real8 MbPi = 3.14159265358979323846;

struct MBFix {
  std::vector<int4> IAn = std::vector<int4>(MBMaxAt), Keep = std::vector<int4>(MBMaxAt),
                    Ref = std::vector<int4>(4 * MBMaxAt), IAnZ = std::vector<int4>(MBMaxAt);
  std::vector<real8> C = std::vector<real8>(3 * MBMaxAt), BL = std::vector<real8>(MBMaxAt),
                     Alpha = std::vector<real8>(MBMaxAt), Beta = std::vector<real8>(MBMaxAt);
  int4 NAtoms = 0, EndFlg = 0;
  std::string out;

  void stages(const std::string& In, int IMod, int Units, int IPrint) {
    inptxt(In);
    ffset(0);
    EndFlg = 0;
    mbld2(IMod, IPrint, Units, NAtoms, IAn.data(), EndFlg, Keep.data());
    mbld3(IMod, IPrint, Units, MbA0, NAtoms, IAn.data(), C.data(), Keep.data(), Ref.data(), BL.data(), Alpha.data(),
          Beta.data(), IAnZ.data(), EndFlg);
  }
  // Both stages on In, which must succeed.
  void build(const std::string& In, int IMod = 0, int Units = 0, int IPrint = 1) {
    testing::internal::CaptureStdout();
    bool ended = false;
    try {
      stages(In, IMod, Units, IPrint);
    } catch (const ErrorEnd&) {
      ended = true;
    }
    out = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(ended) << "error end on\n" << In << "output:\n" << out;
  }
  // Both stages on In, which must end the link; the output.
  std::string fail(const std::string& In, int IMod = 0, int Units = 0) {
    return errcapt([&] { stages(In, IMod, Units, 1); });
  }

  int ref(int Row, int K) const { return Ref[(K - 1) * MBMaxAt + Row - 1]; }
  const real8* at(int Row) const { return &C[3 * (Row - 1)]; }
  real8 dist(int I, int J) const {
    const real8 *a = at(I), *b = at(J);
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
  }
  // Angle I-J-K in degrees.
  real8 angle(int I, int J, int K) const {
    real8 u[3], v[3];
    for (int x = 0; x < 3; ++x) u[x] = at(I)[x] - at(J)[x], v[x] = at(K)[x] - at(J)[x];
    const real8 c = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / (dist(I, J) * dist(K, J));
    return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / MbPi;
  }
  // Dihedral I-J-K-L in degrees, -180 to 180.
  real8 dihedral(int I, int J, int K, int L) const {
    real8 b1[3], b2[3], b3[3];
    for (int x = 0; x < 3; ++x) b1[x] = at(J)[x] - at(I)[x], b2[x] = at(K)[x] - at(J)[x], b3[x] = at(L)[x] - at(K)[x];
    auto cross = [](const real8* a, const real8* b, real8* c) {
      c[0] = a[1] * b[2] - a[2] * b[1];
      c[1] = a[2] * b[0] - a[0] * b[2];
      c[2] = a[0] * b[1] - a[1] * b[0];
    };
    real8 n1[3], n2[3], m[3];
    cross(b1, b2, n1);
    cross(b2, b3, n2);
    const real8 lb2 = std::sqrt(b2[0] * b2[0] + b2[1] * b2[1] + b2[2] * b2[2]);
    real8 u[3] = {b2[0] / lb2, b2[1] / lb2, b2[2] / lb2};
    cross(n1, u, m);
    const real8 x = n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2];
    const real8 y = m[0] * n2[0] + m[1] * n2[1] + m[2] * n2[2];
    return std::atan2(y, x) * 180.0 / MbPi;
  }
  // The row of model atom A.
  static int row(int A) { return mbrec().IRow[A]; }
  // The bonds of the model (tree and ring closures) as pairs of rows.
  static std::vector<std::pair<int, int>> bonds() {
    std::vector<std::pair<int, int>> b;
    const MBRec& R = mbrec();
    for (int e = 2; e <= R.NBDat; ++e) b.push_back({row(R.BDat[e][0]), row(R.BDat[e][1])});
    return b;
  }
  // No two atoms closer than 0.7 angstrom.
  void sane() const {
    for (int i = 1; i <= NAtoms; ++i)
      for (int j = 1; j < i; ++j) EXPECT_GT(dist(i, j), 0.7) << "rows " << i << ", " << j;
  }
};

}  // namespace

// The table-length of the bond joining rows I and J, checked against the
// distance.
void expbond(const MBFix& F, int AtI, int AtJ, real8 Len, real8 Tol = 1.0e-9) {
  EXPECT_NEAR(F.dist(MBFix::row(AtI), MBFix::row(AtJ)), Len, Tol) << "atoms " << AtI << "-" << AtJ;
}

// Ethane written as two carbon cards, each naming the other carbon first.
TEST(ModelBuilder, EthaneIsStaggeredWithTableLengths) {
  MBFix f;
  f.build("C 2 H H H\nC 1 H H H\n\nnext\n");
  ASSERT_EQ(f.NAtoms, 8);
  EXPECT_EQ(f.EndFlg, 1);
  // The blank card ended the model cards; the next card is unread.
  ASSERT_EQ(ffread(), 0);
  EXPECT_EQ(ffget().S, "next");
  // Atoms 3-5 are the hydrogens of carbon 1, 6-8 those of carbon 2.
  expbond(f, 1, 2, 1.54);
  for (int h = 3; h <= 8; ++h) expbond(f, h <= 5 ? 1 : 2, h, 1.09);
  const int c1 = MBFix::row(1), c2 = MBFix::row(2);
  for (int h = 3; h <= 8; ++h) {
    const int c = h <= 5 ? c1 : c2, o = h <= 5 ? c2 : c1, hr = MBFix::row(h);
    EXPECT_NEAR(f.angle(hr, c, o), Tetra, 1.0e-7) << h;
    for (int g = h + 1; g <= (h <= 5 ? 5 : 8); ++g) EXPECT_NEAR(f.angle(hr, c, MBFix::row(g)), Tetra, 1.0e-7);
  }
  // Staggered: every H-C-C-H dihedral is 60 or 180 degrees.
  for (int h = 3; h <= 5; ++h)
    for (int g = 6; g <= 8; ++g) {
      const real8 d = std::fabs(f.dihedral(MBFix::row(h), c1, c2, MBFix::row(g)));
      EXPECT_TRUE(std::fabs(d - 60.0) < 1.0e-7 || std::fabs(d - 180.0) < 1.0e-7) << h << " " << g << " " << d;
    }
  // The hydrogen after carbon 1 on carbon 2's card (atom 6) is the far-side
  // reference of the C-C bond: row 6, a dihedral of 180 to the first
  // hydrogen of carbon 1; the other hydrogens take second angles.
  EXPECT_EQ(MBFix::row(6), 6);
  EXPECT_EQ(f.ref(6, 1), 2);
  EXPECT_EQ(f.ref(6, 2), 1);
  EXPECT_EQ(f.ref(6, 3), 3);
  EXPECT_EQ(f.ref(6, 4), 0);
  EXPECT_NEAR(f.Beta[5], MbPi, 1.0e-12);
  EXPECT_NEAR(std::fabs(f.dihedral(6, 2, 1, 3)), 180.0, 1.0e-7);
  for (int r : {4, 7}) EXPECT_EQ(f.ref(r, 4), -1) << r;
  for (int r : {5, 8}) EXPECT_EQ(f.ref(r, 4), 1) << r;
  for (int r : {4, 5, 7, 8}) EXPECT_NEAR(f.Beta[r - 1], Tetra * MbPi / 180.0, 1.0e-12) << r;
  for (int r = 1; r <= 8; ++r) EXPECT_EQ(f.Keep[r - 1], -1);
  EXPECT_NE(f.out.find(" Short formula matrix:\n"), std::string::npos) << f.out;
}

// Benzene: six carbons with numbered ring partners on both cards and
// hydrogens by element fields, in two card layouts.  The result is a
// regular hexagon (D6h): C-C 1.40 (aromatic), C-H 1.08 (C with three
// neighbours), all angles 120, all atoms in one plane.
TEST(ModelBuilder, BenzeneIsARegularPlanarHexagon) {
  for (const char* in : {"C 2 6 H\nC 1 3 H\nC 2 4 H\nC 3 5 H\nC 4 6 H\nC 5 1 H\n\n",
                         "C 2 H 6\nC 3 H 1\nC 4 H 2\nC 5 H 3\nC 6 H 4\nC 1 H 5\n\n"}) {
    SCOPED_TRACE(in);
    MBFix f;
    f.build(in, 0, 0, 2);
    ASSERT_EQ(f.NAtoms, 12);
    const MBRec& R = mbrec();
    ASSERT_EQ(R.nring(), 1);
    EXPECT_EQ(R.RingType[0], KArom);
    EXPECT_EQ(R.RgAt[0].size(), 7u);
    for (int b = 2; b <= R.NBDat; ++b) {
      const bool ch = R.IAn[R.BDat[b][0]] == 1 || R.IAn[R.BDat[b][1]] == 1;
      EXPECT_EQ(R.BdOrd[b], ch ? 1 : 4) << b;
    }
    EXPECT_NE(f.out.find("Arom"), std::string::npos);
    // Carbon i and its hydrogen 6 + i.
    for (int i = 1; i <= 6; ++i) {
      const int j = i % 6 + 1, k = (i + 4) % 6 + 1;
      expbond(f, i, j, 1.40);
      expbond(f, i, 6 + i, 1.08);
      EXPECT_NEAR(f.angle(MBFix::row(k), MBFix::row(i), MBFix::row(j)), 120.0, 1.0e-7);
      EXPECT_NEAR(f.angle(MBFix::row(6 + i), MBFix::row(i), MBFix::row(j)), 120.0, 1.0e-7);
    }
    // One plane, one centre: distances from the centroid 1.40 and 2.48.
    real8 c[3] = {0, 0, 0};
    for (int r = 1; r <= 12; ++r)
      for (int x = 0; x < 3; ++x) c[x] += f.at(r)[x] / 12.0;
    for (int i = 1; i <= 6; ++i) {
      auto rc = [&](int a) {
        const real8* p = f.at(MBFix::row(a));
        return std::hypot(p[0] - c[0], p[1] - c[1], p[2] - c[2]);
      };
      EXPECT_NEAR(rc(i), 1.40, 1.0e-7);
      EXPECT_NEAR(rc(6 + i), 2.48, 1.0e-7);
    }
    for (int r = 4; r <= 12; ++r)
      EXPECT_NEAR(std::fabs(f.dihedral(r, 1, 2, 3)) * (180.0 - std::fabs(f.dihedral(r, 1, 2, 3))), 0.0, 1.0e-5) << r;
  }
}

// Pyridine, the nitrogen first: aromatic C-N 1.34 and C-C 1.40.  The ring
// closes with every side at its table length, C2v: the mirror through the
// nitrogen and carbon 4 (atoms 1 and 4) maps atom 2 on 6, 3 on 5 and
// their hydrogens (7 on 11, 8 on 10) on each other; each C-H bisects the
// exterior angle of its carbon; planar.
TEST(ModelBuilder, PyridineClosesItsRing) {
  MBFix f;
  f.build("N 2 6\nC 1 3 H\nC 2 4 H\nC 3 5 H\nC 4 6 H\nC 5 1 H\n\n");
  ASSERT_EQ(f.NAtoms, 11);
  const MBRec& R = mbrec();
  ASSERT_EQ(R.nring(), 1);
  EXPECT_EQ(R.RingType[0], KArom);
  auto rd = [&](int I, int J) { return f.dist(MBFix::row(I), MBFix::row(J)); };
  auto ra = [&](int I, int J, int K) { return f.angle(MBFix::row(I), MBFix::row(J), MBFix::row(K)); };
  for (int i = 1; i <= 6; ++i) {
    const int j = i % 6 + 1;
    expbond(f, i, j, i == 1 || j == 1 ? 1.34 : 1.40, 1.0e-7);
  }
  for (int i = 2; i <= 6; ++i) expbond(f, i, 5 + i, 1.08);
  // Mirror images: in the plane, a point is fixed by its distances to two
  // points of the axis.
  const int image[12] = {0, 1, 6, 5, 4, 3, 2, 11, 10, 9, 8, 7};
  for (int i = 1; i <= 11; ++i)
    for (int axis : {1, 4}) EXPECT_NEAR(rd(axis, i), rd(axis, image[i]), 1.0e-7) << i << " " << axis;
  // Ring angles add up to 720; at each carbon the two H-C-C angles are
  // equal and the three angles fill the circle.
  real8 sum = 0.0;
  for (int i = 1; i <= 6; ++i) sum += ra((i + 4) % 6 + 1, i, i % 6 + 1);
  EXPECT_NEAR(sum, 720.0, 1.0e-6);
  for (int i = 2; i <= 6; ++i) {
    const int u = i - 1, v = i % 6 + 1, h = 5 + i;
    EXPECT_NEAR(ra(h, i, u), ra(h, i, v), 1.0e-6) << i;
    EXPECT_NEAR(ra(h, i, u) + ra(h, i, v) + ra(u, i, v), 360.0, 1.0e-6) << i;
  }
  for (int r = 4; r <= 11; ++r) {
    const real8 d = std::fabs(f.dihedral(r, 1, 2, 3));
    EXPECT_TRUE(d < 1.0e-6 || d > 180.0 - 1.0e-6) << r << " " << d;
  }
  f.sane();
}

// Ring angles from the sides: the polygon built from the angles closes,
// the angles add up to (n - 2) 180, a ring whose sides read the same both
// ways round from vertex 0 keeps the mirror through vertex 0, and equal
// sides give the regular polygon.  A side as long as the rest together
// closes no polygon: the regular angles come back.
TEST(ModelBuilder, RingAnglesCloseThePolygon) {
  struct {
    std::vector<real8> len;
    bool mirror;
  } const tab[] = {
      {{1.40, 1.40, 1.40, 1.40, 1.40, 1.40}, true},  // benzene
      {{1.34, 1.40, 1.40, 1.40, 1.40, 1.34}, true},  // pyridine, N at vertex 0
      {{1.47, 1.52, 1.52, 1.52, 1.52, 1.47}, true},  // pyridine, model B
      {{1.36, 1.34, 1.46, 1.34, 1.36}, true},        // furan, O at vertex 0
      {{1.40, 1.34, 1.46, 1.34, 1.40}, true},        // pyrrole
      {{1.52, 1.52, 1.52, 1.52, 1.52}, true},        // regular pentagon
      {{1.30, 1.45, 1.50, 1.35, 1.42, 1.38}, false}, {{1.20, 1.50, 1.40, 1.33, 1.60}, false},
  };
  for (const auto& t : tab) {
    const int n = static_cast<int>(t.len.size());
    SCOPED_TRACE(n);
    SCOPED_TRACE(t.len[0]);
    std::vector<real8> ang;
    ASSERT_TRUE(RingAng(t.len, ang));
    ASSERT_EQ(static_cast<int>(ang.size()), n);
    real8 sum = 0.0, x = 0.0, y = 0.0, phi = 0.0;
    bool equal = true;
    for (int k = 0; k < n; ++k) {
      sum += ang[k];
      EXPECT_GT(ang[k], 90.0);
      EXPECT_LT(ang[k], 150.0);
      x += t.len[k] * std::cos(phi);
      y += t.len[k] * std::sin(phi);
      phi += (180.0 - ang[(k + 1) % n]) * MbPi / 180.0;
      equal = equal && t.len[k] == t.len[0];
    }
    EXPECT_NEAR(sum, (n - 2) * 180.0, 1.0e-9);
    EXPECT_NEAR(x, 0.0, 1.0e-10);
    EXPECT_NEAR(y, 0.0, 1.0e-10);
    for (int v = 0; v < n; ++v) {
      if (t.mirror) {
        EXPECT_NEAR(ang[v], ang[(n - v) % n], 1.0e-9) << v;
      }
      if (equal) {
        EXPECT_NEAR(ang[v], (n - 2) * 180.0 / n, 1.0e-9) << v;
      }
    }
  }
  std::vector<real8> ang;
  EXPECT_FALSE(RingAng({1.0, 1.0, 1.0, 1.0, 4.0}, ang));
  ASSERT_EQ(ang.size(), 5u);
  for (real8 a : ang) EXPECT_NEAR(a, 108.0, 1.0e-12);
  // In a model, such a ring is named and built with the regular angles.
  MBFix f;
  f.build("C 2 6 H\nC 1 3 H\nC 2 4 H\nC 3 5 H\nC 4 6 H\nC 5 1 H\nBondLen 1 2 7.5\n\n");
  EXPECT_NE(f.out.find(" Model builder: the 6-ring at atom 1 closes no polygon of its bond lengths: regular angles.\n"),
            std::string::npos)
      << f.out;
  EXPECT_NEAR(f.angle(MBFix::row(1), MBFix::row(2), MBFix::row(3)), 120.0, 1.0e-7);
}

// More molecules: every bond at its table length, the ring closures of
// planar rings of five and six (pyridine, furan, pyrrole: sides of unequal
// lengths) too; no two atoms closer than 0.7.
TEST(ModelBuilder, BondsAtTheirTableLengths) {
  using Key = std::tuple<int, int, int>;  // atomic numbers (lower first), bond order
  struct {
    const char* cards;
    int mod;
    std::map<Key, real8> len;
  } const tab[] = {
      // pyridine, the nitrogen third
      {"C 2 6 H\nC 1 3 H\nN 2 4\nC 3 5 H\nC 4 6 H\nC 5 1 H\n\n",
       0,
       {{{6, 6, 4}, 1.40}, {{6, 7, 4}, 1.34}, {{1, 6, 1}, 1.08}}},
      // benzene and pyridine in model B: sums of covalent radii
      {"C 2 6 H\nC 1 3 H\nC 2 4 H\nC 3 5 H\nC 4 6 H\nC 5 1 H\n\n", 1, {{{6, 6, 0}, 1.52}, {{1, 6, 0}, 1.07}}},
      {"N 2 6\nC 1 3 H\nC 2 4 H\nC 3 5 H\nC 4 6 H\nC 5 1 H\n\n",
       1,
       {{{6, 6, 0}, 1.52}, {{6, 7, 0}, 1.47}, {{1, 6, 0}, 1.07}}},
      // naphthalene
      {"C 2 10 3\nC 1 4 5\nC 1 6 H\nC 2 8 H\nC 2 7 H\nC 3 8 H\nC 5 9 H\nC 4 6 H\nC 7 10 H\nC 9 1 H\n\n",
       0,
       {{{6, 6, 4}, 1.40}, {{1, 6, 1}, 1.08}}},
      // five-membered rings: furan and pyrrole
      {"O 2 5\nC 1 3 H\nC 2 4 H\nC 3 5 H\nC 4 1 H\n\n",
       0,
       {{{6, 8, 1}, 1.36}, {{6, 6, 2}, 1.34}, {{6, 6, 1}, 1.46}, {{1, 6, 1}, 1.08}}},
      {"N 2 5 H\nC 1 3 H\nC 2 4 H\nC 3 5 H\nC 4 1 H\n\n",
       0,
       {{{6, 7, 1}, 1.40}, {{6, 6, 2}, 1.34}, {{6, 6, 1}, 1.46}, {{1, 6, 1}, 1.08}, {{1, 7, 1}, 1.01}}},
      // linear: hydrogen cyanide (a triple bond), carbon dioxide
      {"C H N\n\n", 0, {{{1, 6, 1}, 1.06}, {{6, 7, 3}, 1.16}}},
      {"C O O\n\n", 0, {{{6, 8, 2}, 1.16}}},
      // ethylene, formaldehyde, butane
      {"C 2 H H\nC 1 H H\n\n", 0, {{{6, 6, 2}, 1.34}, {{1, 6, 1}, 1.08}}},
      {"C 2 H H\nO 1\n\n", 0, {{{6, 8, 2}, 1.22}, {{1, 6, 1}, 1.08}}},
      {"C 2 H H H\nC 1 3 H H\nC 2 4 H H\nC 3 H H H\n\n", 0, {{{6, 6, 1}, 1.54}, {{1, 6, 1}, 1.09}}},
  };
  for (const auto& t : tab) {
    SCOPED_TRACE(t.cards);
    MBFix f;
    f.build(t.cards, t.mod);
    const MBRec& R = mbrec();
    for (int b = 2; b <= R.NBDat; ++b) {
      const int a1 = R.BDat[b][0], a2 = R.BDat[b][1];
      const int z1 = std::min(R.IAn[a1], R.IAn[a2]), z2 = std::max(R.IAn[a1], R.IAn[a2]);
      // The bond that closes the ring is not a bond of the model Z-matrix:
      // it takes its length from the ring's angles.
      const bool zbond = R.bondof(a1, a2) > 0 &&
                         (MBFix::row(a1) == f.ref(MBFix::row(a2), 1) || MBFix::row(a2) == f.ref(MBFix::row(a1), 1));
      expbond(f, a1, a2, t.len.at({z1, z2, R.BdOrd[b]}), zbond ? 1.0e-9 : 1.0e-7);
    }
    f.sane();
  }
}

// Saturated rings of six: a chair, the ring torsions +60 and -60 in turn and
// every angle tetrahedral, whatever the order of the fields on the cards.
TEST(ModelBuilder, SaturatedSixRingIsAChair) {
  struct {
    const char* cards;
    int mod;
    real8 cc, cx;  // C-C and the bonds of ring atoms 1 and 4
  } const tab[] = {
      {"C 2 6 H H\nC 1 3 H H\nC 2 4 H H\nC 3 5 H H\nC 4 6 H H\nC 5 1 H H\n\n", 0, 1.54, 1.54},
      {"C H 2 H 6\nC H 3 1 H\nC 4 H 2 H\nC 3 5 H H\nC 4 H H 6\nC 5 1 H H\n\n", 0, 1.54, 1.54},
      {"C 2 6 H H\nC 1 3 H H\nC 2 4 H H\nC 3 5 H H\nC 4 6 H H\nC 5 1 H H\n\n", 1, 1.52, 1.52},
      // 1,4-dioxane: C(4)-O(2) 1.43
      {"O 2 6\nC 1 3 H H\nC 2 4 H H\nO 3 5\nC 4 6 H H\nC 5 1 H H\n\n", 0, 1.54, 1.43},
  };
  for (const auto& t : tab) {
    SCOPED_TRACE(t.cards);
    MBFix f;
    f.build(t.cards, t.mod);
    auto r = [](int a) { return MBFix::row(a); };
    for (int i = 1; i <= 6; ++i) {
      const int j = i % 6 + 1, k = (i + 1) % 6 + 1, l = (i + 2) % 6 + 1, m = (i + 3) % 6 + 1;
      const bool het = i == 1 || i == 4 || j == 1 || j == 4;
      expbond(f, i, j, het ? t.cx : t.cc, 1.0e-7);
      EXPECT_NEAR(f.angle(r(i), r(j), r(k)), Tetra, 1.0e-6);
      EXPECT_NEAR(std::fabs(f.dihedral(r(i), r(j), r(k), r(l))), 60.0, 1.0e-6);
      // The next torsion along the ring has the other sign.
      EXPECT_LT(f.dihedral(r(i), r(j), r(k), r(l)) * f.dihedral(r(j), r(k), r(l), r(m)), 0.0);
    }
    f.sane();
  }
}

// Groups: OH and ME carried by a carbon; the group carbon holds its carrier
// and its three hydrogens.
TEST(ModelBuilder, MethanolAndEthanolFromGroups) {
  {
    MBFix f;
    f.build("C OH H H H\n\n");
    ASSERT_EQ(f.NAtoms, 6);
    expbond(f, 1, 2, 1.43);  // C(4)-O(2)
    expbond(f, 2, 3, 0.96);  // O(2)-H
    for (int h = 4; h <= 6; ++h) expbond(f, 1, h, 1.09);
    EXPECT_NEAR(f.angle(MBFix::row(1), MBFix::row(2), MBFix::row(3)), Tetra, 1.0e-7);
    EXPECT_NEAR(std::fabs(f.dihedral(MBFix::row(3), MBFix::row(2), MBFix::row(1), MBFix::row(4))), 180.0, 1.0e-7);
    f.sane();
  }
  {
    MBFix f;
    f.build("C ME OH H H\n\n");
    ASSERT_EQ(f.NAtoms, 9);
    const MBRec& R = mbrec();
    // Atoms 2-5 are the methyl group, 6-7 the hydroxyl.
    EXPECT_EQ(R.NAtAt[2], 4);
    EXPECT_EQ(R.AtAt[2][0], 1);
    for (int h = 3; h <= 5; ++h) {
      EXPECT_EQ(R.slotof(2, h), h - 1);
      EXPECT_EQ(R.AtAt[h][0], 2);
      expbond(f, 2, h, 1.09);
    }
    expbond(f, 1, 2, 1.54);
    expbond(f, 1, 6, 1.43);
    expbond(f, 6, 7, 0.96);
    expbond(f, 1, 8, 1.09);
    expbond(f, 1, 9, 1.09);
    f.sane();
  }
}

// Every group on a methyl carbon: the neighbour lists are mutual, each atom
// has its element's valence of neighbours, and the geometry is sane.
TEST(ModelBuilder, EveryGroupIsConnected) {
  struct {
    const char* name;
    int c, h, n, o;
  } const tab[] = {{"ME", 1, 3, 0, 0},  {"ET", 2, 5, 0, 0},  {"NPR", 3, 7, 0, 0},  {"IPR", 3, 7, 0, 0},
                   {"NBU", 4, 9, 0, 0}, {"IBU", 4, 9, 0, 0}, {"TBU", 4, 9, 0, 0},  {"OH", 0, 1, 0, 1},
                   {"NH2", 0, 2, 1, 0}, {"NO2", 0, 0, 1, 2}, {"no2x", 0, 0, 1, 2}, {"Me", 1, 3, 0, 0}};
  for (const auto& g : tab) {
    SCOPED_TRACE(g.name);
    MBFix f;
    f.build(std::string("C ") + g.name + " H H H\n\n");
    const MBRec& R = mbrec();
    std::map<int, int> cnt;
    for (int a = 1; a <= f.NAtoms; ++a) ++cnt[R.IAn[a]];
    EXPECT_EQ(cnt[6], 1 + g.c);
    EXPECT_EQ(cnt[1], 3 + g.h);
    EXPECT_EQ(cnt[7], g.n);
    EXPECT_EQ(cnt[8], g.o);
    for (int a = 1; a <= f.NAtoms; ++a) {
      const int z = R.IAn[a];
      const int want = z == 6 ? 4 : z == 1 ? 1 : z == 7 ? 3 : 2;
      if (!(z == 8 && g.n == 1)) {
        EXPECT_EQ(R.NAtAt[a], want) << "atom " << a;
      }
      for (int k = 0; k < MBSlot; ++k) {
        if (R.AtAt[a][k] > 0) {
          EXPECT_GT(R.slotof(R.AtAt[a][k], a), 0) << a << " " << R.AtAt[a][k];
        }
      }
    }
    for (auto [i, j] : MBFix::bonds()) EXPECT_LT(f.dist(i, j), 2.0) << i << "-" << j;
    f.sane();
  }
}

// A terminal oxygen on a nitrogen of three neighbours: both the N-O bonds
// and the bond to the nitrogen are dative.
TEST(ModelBuilder, NitroGroupIsDative) {
  MBFix f;
  f.build("C NO2 H H H\n\n", 0, 0, 2);
  const MBRec& R = mbrec();
  for (int b = 2; b <= R.NBDat; ++b) {
    const int z1 = R.IAn[R.BDat[b][0]], z2 = R.IAn[R.BDat[b][1]];
    EXPECT_EQ(R.BdTyp[b], z1 == 1 || z2 == 1 ? KSing : KDatv) << b;
  }
  expbond(f, 2, 3, 1.12);
  expbond(f, 1, 2, blmodb(6, 7));
  EXPECT_NE(f.out.find("Datv"), std::string::npos);
}

// Acetamide: C=O 1.22, the amide C-N 1.32, a planar amide group.
TEST(ModelBuilder, AcetamideHasAShortPlanarAmideBond) {
  MBFix f;
  f.build("C ME O NH2\n\n");
  ASSERT_EQ(f.NAtoms, 9);
  const MBRec& R = mbrec();
  // 1 C, 2-5 methyl, 6 O, 7 N, 8-9 its hydrogens.
  EXPECT_EQ(R.BdOrd[R.bondof(1, 6)], 2);
  expbond(f, 1, 6, 1.22);
  expbond(f, 1, 7, 1.32);
  expbond(f, 1, 2, 1.52);
  expbond(f, 7, 8, 1.01);
  expbond(f, 7, 9, 1.01);
  auto r = [](int a) { return MBFix::row(a); };
  // Planar: the angles at C1 and at N7 add up to 360 degrees, and the
  // amide hydrogens lie in the plane of O, C1 and N.
  EXPECT_NEAR(f.angle(r(2), r(1), r(6)) + f.angle(r(6), r(1), r(7)) + f.angle(r(7), r(1), r(2)), 360.0, 1.0e-6);
  EXPECT_NEAR(f.angle(r(1), r(7), r(8)) + f.angle(r(8), r(7), r(9)) + f.angle(r(9), r(7), r(1)), 360.0, 1.0e-6);
  for (int h : {8, 9}) {
    const real8 d = std::fabs(f.dihedral(r(h), r(7), r(1), r(6)));
    EXPECT_TRUE(d < 1.0e-6 || d > 180.0 - 1.0e-6) << h << " " << d;
  }
  EXPECT_NEAR(f.angle(r(8), r(7), r(9)), 120.0, 1.0e-6);
  f.sane();
}

// Model B: no bond kinds, every length the sum of covalent radii; BondLen
// cards still apply.
TEST(ModelBuilder, ModelBTakesDefaultLengths) {
  MBFix f;
  f.build("C 2 H H H\nC 1 H H H\nBondLen 1 2 1.60\n\n", 1);
  const MBRec& R = mbrec();
  for (int b = 2; b <= R.NBDat; ++b) EXPECT_EQ(R.BdTyp[b], 0);
  expbond(f, 1, 2, 1.60);
  for (int h = 3; h <= 8; ++h) expbond(f, h <= 5 ? 1 : 2, h, blmodb(6, 1));
  EXPECT_NE(f.out.find(" Set the  1 - 2 bond to     1.600000\n"), std::string::npos) << f.out;
}

// Bond-length tables: a few entries either way round, and the pairs and
// counts outside them.
TEST(ModelBuilder, TabBLEntries) {
  struct {
    int z1, n1, z2, n2, kind;
    real8 len;
  } const tab[] = {
      {6, 4, 6, 4, KSing, 1.54}, {6, 3, 6, 4, KSing, 1.52}, {6, 4, 6, 3, KSing, 1.52},  {1, 1, 6, 4, KSing, 1.09},
      {6, 3, 1, 1, KSing, 1.08}, {8, 2, 1, 1, KSing, 0.96}, {3, 1, 1, 1, KSing, 1.595}, {9, 1, 9, 1, KSing, 1.42},
      {6, 3, 8, 1, KDoub, 1.22}, {7, 2, 7, 2, KDoub, 1.25}, {6, 2, 6, 2, KDoub, 1.28},  {8, 1, 8, 1, KDoub, 1.21},
      {8, 1, 6, 4, KSing, 0.0},  {16, 2, 6, 4, KSing, 0.0}, {6, 5, 1, 1, KSing, 0.0},   {6, 1, 1, 1, KSing, 0.0},
      {6, 4, 6, 4, KTrip, 0.0},  {6, 4, 6, 4, KDoub, 0.0},  {2, 1, 1, 1, KSing, 0.0},
  };
  for (const auto& t : tab)
    EXPECT_EQ(TabBL(t.z1, t.n1, t.z2, t.n2, t.kind), t.len) << t.z1 << " " << t.n1 << " " << t.z2 << " " << t.n2;
}

// Sulphur lies outside the tables: methanethiol's C-S bond takes the sum
// of the radii, and the lone pairs of the divalent sulphur are no error.
TEST(ModelBuilder, ElementsOutsideTheTables) {
  MBFix f;
  f.build("C 2 H H H\nS 1 H\n\n");
  expbond(f, 1, 2, blmodb(6, 16));
  f.sane();
  MBFix g;
  g.build("S H H\n\n");
  EXPECT_EQ(g.NAtoms, 3);
  EXPECT_NEAR(g.angle(2, 1, 3), Tetra, 1.0e-7);
}

// AtomGeom, BondRot and BondLen cards, and the units options.
TEST(ModelBuilder, GeometryCards) {
  struct {
    const char* cards;
    int iop20;
    real8 dih;  // |H3-C1-C2-H6|
    real8 ang;  // H3-C1-C2
    real8 cc;   // C1-C2
    const char* line;
  } const tab[] = {
      {"BondRot 3 1 2 6 Cis\n", 0, 0.0, Tetra, 1.54, " Use Cis bond rotation for   3  1  2  6.\n"},
      {"BondRot 3 1 2 6 Trans\n", 0, 180.0, Tetra, 1.54, " Use Trans bond rotation for   3  1  2  6.\n"},
      {"BondRot 3 1 2 6 GauP\n", 0, 60.0, Tetra, 1.54, " Use Gauche + bond rotation for   3  1  2  6.\n"},
      {"BondRot 6 2 1 3 gaum\n", 0, 60.0, Tetra, 1.54, " Use Gauche - bond rotation for   6  2  1  3.\n"},
      {"BondRot 3 1 2 6 30.0\n", 0, 30.0, Tetra, 1.54,
       " Use Skew bond rotation for   3  1  2  6 angle      30.0000.\n"},
      {"BondRot 3 1 2 6 0.5235987756\n", 2, 30.0, Tetra, 1.54, " Use Skew bond rotation for"},
      {"BondLen 2 1 1.5\n", 0, 180.0, Tetra, 1.5, " Set the  2 - 1 bond to     1.500000\n"},
      {"BondLen 1 2 3.0\n", 1, 180.0, Tetra, 3.0 * MbA0, " Set the  1 - 2 bond to     1.587532\n"},
      {"AtomGeom 1 1.9106332362\n", 2, 180.0, Tetra, 1.54, "ASym"},
      {"AtomGeom 1 100.0\nBondLen 1 2 1.5\n", 0, 180.0, 100.0, 1.5, "   ASym  100.0"},
  };
  for (const auto& t : tab) {
    SCOPED_TRACE(t.cards);
    MBFix f;
    f.build(std::string("C 2 H H H\nC 1 H H H\n") + t.cards + "\n", 0, t.iop20);
    auto r = [](int a) { return MBFix::row(a); };
    EXPECT_NEAR(std::fabs(f.dihedral(r(3), r(1), r(2), r(6))), t.dih, 1.0e-6);
    EXPECT_NEAR(f.angle(r(3), r(1), r(2)), t.ang, 1.0e-6);
    EXPECT_NEAR(f.dist(r(1), r(2)), t.cc, 1.0e-9);
    EXPECT_NE(f.out.find(t.line), std::string::npos) << f.out;
    f.sane();
  }
}

// A ring of four atoms with one excess valence each is conjugated: the
// first bond of the ring list (from the closure atom 4 to atom 1) and the
// opposite bond become double.
TEST(ModelBuilder, CyclobutadieneIsConjugated) {
  inptxt("C 2 4 H\nC 1 3 H\nC 2 4 H\nC 3 1 H\n\n");
  ffset(0);
  std::vector<int4> ian(MBMaxAt), keep(MBMaxAt);
  int4 n = 0, end = 0;
  testing::internal::CaptureStdout();
  mbld2(0, 2, 0, n, ian.data(), end, keep.data());
  const std::string out = testing::internal::GetCapturedStdout();
  const MBRec& R = mbrec();
  ASSERT_EQ(R.nring(), 1);
  EXPECT_EQ(R.RingType[0], KConj);
  EXPECT_EQ(R.RgAt[0], (std::vector<int4>{4, 1, 2, 3, 4}));
  EXPECT_EQ(R.BdOrd[R.bondof(1, 4)], 2);
  EXPECT_EQ(R.BdOrd[R.bondof(2, 3)], 2);
  EXPECT_EQ(R.BdOrd[R.bondof(1, 2)], 1);
  EXPECT_EQ(R.BdOrd[R.bondof(3, 4)], 1);
  EXPECT_NE(out.find("       Conj   4-Ring"), std::string::npos) << out;
}

// One, two and three atoms: only the first rows have references.
TEST(ModelBuilder, SmallMolecules) {
  {
    MBFix f;
    f.build("C\n\n");
    ASSERT_EQ(f.NAtoms, 1);
    EXPECT_EQ(f.ref(1, 1), 1);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(f.C[x], 0.0);
  }
  {
    MBFix f;
    f.build("H 2\nH 1\n\n");
    ASSERT_EQ(f.NAtoms, 2);
    EXPECT_NEAR(f.dist(1, 2), 0.74, 1.0e-12);
  }
  {
    MBFix f;
    f.build("O H H\n\n");
    ASSERT_EQ(f.NAtoms, 3);
    EXPECT_NEAR(f.dist(1, 2), 0.96, 1.0e-12);
    EXPECT_NEAR(f.dist(1, 3), 0.96, 1.0e-12);
    EXPECT_NEAR(f.angle(2, 1, 3), Tetra, 1.0e-7);
    for (int k = 3; k <= 4; ++k) EXPECT_EQ(f.ref(3, k), 0);
  }
}

// Ammonia is pyramidal by default, planar with a Trig card.
TEST(ModelBuilder, AtomGeomKeyword) {
  for (bool trig : {false, true}) {
    MBFix f;
    f.build(std::string("N H H H\n") + (trig ? "AtomGeom 1 trig\n" : "") + "\n");
    const real8 a = trig ? 120.0 : Tetra;
    EXPECT_NEAR(f.angle(2, 1, 3), a, 1.0e-7);
    EXPECT_NEAR(f.angle(2, 1, 4), a, 1.0e-7);
    EXPECT_NEAR(f.angle(3, 1, 4), a, 1.0e-7);
    for (int h = 2; h <= 4; ++h) expbond(f, 1, h, 1.01);
    EXPECT_NE(f.out.find(trig ? "   Trig  " : "   Pyra  "), std::string::npos) << f.out;
  }
}

// Linear groups.  A nitrile carbon takes the triple bond whatever the order
// of its neighbours (not a dative bond of no tabulated length); a dummy
// centre "X" is built as a hydrogen, not kept, no neighbour to the valence
// rules (the carbon beside it keeps its triple bond) and stands at right
// angles to its linear atom; a linear group at atom 1 (the first three rows
// on one line) takes a dummy centre of its own as row 3, and a linear
// chain elsewhere takes its dihedral reference off the line.
TEST(ModelBuilder, LinearGroups) {
  struct Bond {
    int i, j;
    real8 len;
  };
  struct Ang {
    int i, j, k;
    real8 deg;
  };
  const std::string ring = "C 2 6 7\nC 1 3 H\nC 2 4 H\nC 3 5 H\nC 4 6 H\nC 5 1 H\n";
  struct Case {
    const char* what;
    std::string in;
    int atoms, rows;  // atoms of the model, rows of its Z-matrix
    std::vector<Bond> bonds;
    std::vector<Ang> angles;
  } cases[] = {
      {"acetonitrile, its nitrogen second", "C 2 ME\nN 1\n\n", 6, 7, {{1, 2, 1.16}, {1, 3, 1.46}}, {{3, 1, 2, 180.0}}},
      {"acetonitrile, the methyl first", "C ME 2\nN 1\n\n", 6, 7, {{1, 2, 1.16}, {1, 3, 1.46}}, {{3, 1, 2, 180.0}}},
      {"acetonitrile from its nitrogen", "N 2\nC 1 ME\n\n", 6, 7, {{1, 2, 1.16}, {2, 3, 1.46}}, {{1, 2, 3, 180.0}}},
      {"hydrogen cyanide", "C 2 H\nN 1\n\n", 3, 3, {{1, 2, 1.16}, {1, 3, 1.06}}, {{3, 1, 2, 180.0}}},
      {"propyne", "C 2 ME\nC 1 H\n\n", 7, 8, {{1, 2, 1.20}, {1, 3, 1.46}, {2, 7, 1.06}},
       {{3, 1, 2, 180.0}, {1, 2, 7, 180.0}, {4, 3, 1, Tetra}}},
      {"propyne with a dummy centre", "C 2 ME X\nC 1 H\n\n", 8, 9, {{1, 2, 1.20}, {1, 3, 1.46}, {2, 8, 1.06}},
       {{3, 1, 2, 180.0}, {1, 2, 8, 180.0}, {7, 1, 2, 90.0}, {7, 1, 3, 90.0}}},
      {"acetylene", "C 2 H\nC 1 H\n\n", 4, 5, {{1, 2, 1.20}, {1, 3, 1.06}, {2, 4, 1.06}},
       {{3, 1, 2, 180.0}, {1, 2, 4, 180.0}}},
      {"phenylacetylene", ring + "C 1 8\nC 7 H\n\n", 14, 14, {{1, 7, 1.45}, {7, 8, 1.20}, {8, 14, 1.06}},
       {{1, 7, 8, 180.0}, {7, 8, 14, 180.0}, {2, 1, 7, 120.0}}},
      {"benzonitrile", ring + "C 1 8\nN 7\n\n", 13, 13, {{1, 7, 1.45}, {7, 8, 1.16}}, {{1, 7, 8, 180.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MBFix f;
    f.build(c.in, 0, 0, 2);
    ASSERT_EQ(f.NAtoms, c.rows) << f.out;
    ASSERT_EQ(mbrec().IRow.size(), static_cast<std::size_t>(c.rows + 1));
    for (const Bond& b : c.bonds) expbond(f, b.i, b.j, b.len);
    for (const Ang& a : c.angles)
      // (an angle of 180 degrees from acos to 1.0D-5 only)
      EXPECT_NEAR(f.angle(MBFix::row(a.i), MBFix::row(a.j), MBFix::row(a.k)), a.deg, 1.0e-5)
          << a.i << "-" << a.j << "-" << a.k << "\n"
          << f.out;
    // Dummy centres (the card's and the one of a linear start) are not kept.
    int kept = 0;
    for (int r = 1; r <= f.NAtoms; ++r) kept += f.Keep[r - 1] != 0;
    EXPECT_EQ(kept, c.in.find('X') == std::string::npos ? c.atoms : c.atoms - 1);
    EXPECT_EQ(f.out.find("Datv"), std::string::npos) << f.out;
    f.sane();
  }
}

// A card with six neighbour fields is complete; the next card is read.
TEST(ModelBuilder, SixNeighbourFields) {
  inptxt("S F F F F F F\n\nnext\n");
  ffset(0);
  std::vector<int4> ian(MBMaxAt), keep(MBMaxAt);
  int4 n = 0, end = 0;
  testing::internal::CaptureStdout();
  mbld2(1, 0, 0, n, ian.data(), end, keep.data());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(n, 7);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(mbrec().NAtAt[1], 6);
  ASSERT_EQ(ffread(), 0);
  EXPECT_EQ(ffget().S, "next");
}

// Bad model cards end the link with a message.
TEST(ModelBuilder, BadCardsEndTheLink) {
  const std::string ethane = "C 2 H H H\nC 1 H H H\n";
  std::string ring10;
  for (int i = 1; i <= 10; ++i)
    ring10 += "C " + std::to_string(i % 10 + 1) + " " + std::to_string((i + 8) % 10 + 1) + " H\n";
  struct {
    std::string in;
    const char* msg;
  } const tab[] = {
      {"\n", "no atom cards"},
      {"Carbon 2\nC 1\n\n",
       " Model builder: no atom cards: the first field of the first card, \"Carbon\", is no element symbol.\n"
       " Input line 1: Carbon 2"},
      {"X\n\n", "the cards hold dummy centres (X) only: there is no atom to build"},
      {"X 2\nX 1\n\n", "the cards hold dummy centres (X) only"},
      {"Q 2\nC 1\n\n", "Unrecognized atomic symbol Q"},
      {"Bq 2\nC 1\n\n", "Unrecognized atomic symbol Bq"},
      {"C XYZ H H H\n\n", "Unrecognized group XYZ"},
      {"C 2 H H H\nC H H H H\n\n", "but atom 2 does not list atom 1"},
      {"C 2\nC\n\n", "lists atom 2 as bonded, but atom 2 does not list atom 1"},
      {"C 3\nC 1\n\n", "neighbour 3 is not another atom"},
      {"C 2 2\nC 1 1\n\n", "lists atom 2 twice"},
      {"C 0\n\n", "neighbour 0 is not an atom number"},
      {"C H H H H\nC H H H H\n\n", "atom 2 is not bonded, directly or through other atoms, to atom 1"},
      {"C 1.5\n\n", "Field 2 \"1.5\" is FP"},
      {"6 H H H H\n\n", "Field 1 \"6\" is INT"},
      {"C H H H H H H H\n\n", "Atom 1 has more than 6 neighbours"},
      {"N H H\n\n", "Grave error: Atom  1 An= 7 has EV=   1 and EVC=   0"},
      {ring10 + "\n", "keeps an excess valence of 1"},
      {ethane + "AtomGeom 9 Trig\n\n", "AtomGeom: atom 9 is not an atom of the model (1 to 8)"},
      {ethane + "AtomGeom 1 Flat\n\n", "unrecognized geometry Flat"},
      {ethane + "AtomGeom 1 Asym\n\n", "Asym needs the angle"},
      {ethane + "AtomGeom 1 109\n\n", "Field 3 \"109\" is INT"},
      {ethane + "AtomGeom 1 200.0\n\n", "AtomGeom: the angle 200.0000 degrees is outside 0 to 180 degrees"},
      {ethane + "AtomGeom 1 -5.0\n\n", "AtomGeom: the angle -5.0000 degrees is outside 0 to 180 degrees"},
      {ethane + "BondRot 3 1 2 6 1.0e300\n\n", "degrees is out of range (at most 360 degrees)"},
      {ethane + "BondRot 1 3 4 2 Cis\n\n", "BondRot: atoms 3 and 4 are not bonded"},
      {ethane + "BondRot 4 1 2 3 Cis\n\n", "BondRot: atoms 2 and 3 are not bonded"},
      {ethane + "BondRot 3 1 2 6 Eclipsed\n\n", "unrecognized rotation Eclipsed"},
      {ethane + "BondRot 3 1 2 6\n\n", "Field 6 is missing"},
      {ethane + "BondLen 1 2 2\n\n", "Field 4 \"2\" is INT"},
      {ethane + "BondLen 3 4 1.0\n\n", "BondLen: atoms 3 and 4 are not bonded"},
      {ethane + "BondLen 1 2 1.5 1 3 1.1\n\n", "Field 5 \"1\" is one field too many"},
      {ethane + "BondRot 3 1 2 6 Cis 4\n\n", "Field 7 \"4\" is one field too many"},
      {ethane + "AtomGeom 1 Tetr 2 Tetr\n\n", "Field 4 \"2\" is one field too many"},
      {ethane + "BondLen 1 2 -1.0\n\n", "the length must be above 0"},
      {ethane + "BondLen 1 2 1.5\nAtomGeom 1 Trig\n\n", "this card is not understood"},
      {ethane + "Bondlength 1 2 1.5\nAtomGeometry 1 Trig\n\n", "this card is not understood"},
      {ethane + "Something 1 2\n\n", "this card is not understood"},
  };
  for (const auto& t : tab) {
    SCOPED_TRACE(t.in);
    MBFix f;
    std::string out = f.fail(t.in);
    EXPECT_NE(out.find(t.msg), std::string::npos) << out;
  }
}

}  // namespace mrv
