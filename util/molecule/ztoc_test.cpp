/*
 * Tests ztoc and cpz2ci, then tetrnd and tetang. Test cards are written in angstrom and degrees,
 * and conv turns them into the column-major arrays ztoc reads, in bohr and radians. conv also
 * captures what ztoc prints and hands back a Geo holding the flag, the atom count, the atomic
 * numbers and the coordinates. The helpers dists, angle and dihed measure that Geo. Most checks
 * therefore hold in any frame, and only StandardFrameAndDihedralSign looks at coordinates
 * themselves.
 */
#include "util/molecule/ztoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "util/molecule/tetrnd.h"

namespace mrv {
namespace {

constexpr real8 AngBohr = 0.529177210903;  // angstrom per bohr (CODATA 2018)
// atan(1) is pi/4, so this is pi/180 (radians per degree): 90 * DegRad = pi/2.
const real8 DegRad = std::atan(1.0) / 45.0;

// One card in angstrom and degrees: atomic number (-1 a dummy), the
// references with their values, the fourth integer; Cart: x, y, z.
struct Card {
  int an;
  int r1 = 0;
  real8 bl = 0.0;
  int r2 = 0;
  real8 al = 0.0;
  int r3 = 0;
  real8 be = 0.0;
  // 0 makes Beta a dihedral; +1 or -1 makes Beta a second angle and picks the side of the plane.
  int i4 = 0;
  // When true, bl, al and be carry x, y and z in angstrom, and the references stay 0.
  bool cart = false;
};
// r1 stays 0, so conv leaves every IZ reference of the card 0, and ztoc reads it as a Cartesian
// card.
Card cart(int an, real8 x, real8 y, real8 z) { return {an, 0, x, 0, y, 0, z, 0, true}; }

struct Geo {
  bool err = true;
  int nat = 0;
  std::vector<int4> ian;
  std::vector<real8> c;
  // The indices count atoms, not cards, unless KeepDum was true.
  real8 d(int i, int j) const {  // distance of atoms i and j (from 1)
    real8 s = 0.0;
    for (int k = 0; k < 3; ++k) s += std::pow(c[3 * (i - 1) + k] - c[3 * (j - 1) + k], 2);
    return std::sqrt(s);
  }
};

Geo conv(const std::vector<Card>& Cards, bool KeepDum = false, std::string* Out = nullptr) {
  const int nz = static_cast<int>(Cards.size());
  // Value-initialised to 0, so a Cartesian card's four references stay 0.
  std::vector<int4> ianz(nz), iz(4 * nz);
  std::vector<real8> bl(nz), al(nz), be(nz);
  for (int i = 0; i < nz; ++i) {
    const Card& c = Cards[i];
    ianz[i] = c.an;
    if (c.cart) {
      // All three Cartesian values are lengths, so each is divided by AngBohr, none scaled by
      // DegRad.
      bl[i] = c.bl / AngBohr;
      al[i] = c.al / AngBohr;
      be[i] = c.be / AngBohr;
      continue;
    }
    // A Card's default r1 of 0 would make card 1 a Cartesian card; forcing 1 keeps it a Z-matrix
    // card, which ztoc puts at the origin.
    iz[i] = i == 0 ? 1 : c.r1;
    // Column k starts at (k - 1) * nz, matching the LdIZ of nz passed below.
    iz[nz + i] = c.r2;
    iz[2 * nz + i] = c.r3;
    iz[3 * nz + i] = c.i4;
    bl[i] = c.bl / AngBohr;
    al[i] = c.al * DegRad;
    be[i] = c.be * DegRad;
  }
  Geo g;
  // 99 marks entries ztoc did not write; with dummies dropped only the first nat entries are
  // filled.
  g.ian.assign(nz, 99);
  g.c.assign(3 * nz, 0.0);
  // ztoc reports a card it cannot place by printing a line, and the failure tests search this
  // text.
  testing::internal::CaptureStdout();
  g.err =
      ztoc(nz, ianz.data(), iz.data(), nz, bl.data(), al.data(), be.data(), KeepDum, g.nat, g.ian.data(), g.c.data());
  std::string out = testing::internal::GetCapturedStdout();
  if (Out) *Out = out;
  return g;
}

// Distances (bohr) of the atoms, lower triangle by rows: (2,1), (3,1), (3,2) ...
std::vector<real8> dists(const Geo& G) {
  std::vector<real8> d;
  for (int i = 2; i <= G.nat; ++i)
    for (int j = 1; j < i; ++j) d.push_back(G.d(i, j));
  return d;
}

real8 angle(const Geo& G, int a, int b, int c) {  // angle a-b-c in degrees
  real8 u[3], v[3], uv = 0, uu = 0, vv = 0;
  for (int k = 0; k < 3; ++k) {
    u[k] = G.c[3 * (a - 1) + k] - G.c[3 * (b - 1) + k];
    v[k] = G.c[3 * (c - 1) + k] - G.c[3 * (b - 1) + k];
    uv += u[k] * v[k], uu += u[k] * u[k], vv += v[k] * v[k];
  }
  // uv / sqrt(uu vv) is the cosine of the angle between the two bond vectors from b.
  return std::acos(uv / std::sqrt(uu * vv)) / DegRad;
}

// Dihedral a-b-c-d in degrees, the usual sign convention.
real8 dihed(const Geo& G, int a, int b, int c, int d) {
  auto p = [&](int i, int k) { return G.c[3 * (i - 1) + k]; };
  real8 b1[3], b2[3], b3[3];
  for (int k = 0; k < 3; ++k) b1[k] = p(b, k) - p(a, k), b2[k] = p(c, k) - p(b, k), b3[k] = p(d, k) - p(c, k);
  auto cross = [](const real8* x, const real8* y, real8* z) {
    z[0] = x[1] * y[2] - x[2] * y[1], z[1] = x[2] * y[0] - x[0] * y[2], z[2] = x[0] * y[1] - x[1] * y[0];
  };
  real8 n1[3], n2[3], m[3];
  cross(b1, b2, n1);
  cross(b2, b3, n2);
  cross(n1, n2, m);
  real8 nb2 = std::sqrt(b2[0] * b2[0] + b2[1] * b2[1] + b2[2] * b2[2]);
  // y is (n1 x n2) . b2 / |b2| and x is n1 . n2, so atan2 keeps the sign that acos would lose.
  real8 y = (m[0] * b2[0] + m[1] * b2[1] + m[2] * b2[2]) / nb2, x = n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2];
  return std::atan2(y, x) / DegRad;
}

// Reference distance matrices (bohr) from Psi4 1.3.2's Z-matrix parser on
// the same cards (units angstrom, no_com, no_reorient; its coordinates
// taken back to angstrom with its own factor and to bohr with 0.529177210903).
struct Ref {
  const char* name;
  std::vector<Card> cards;
  std::vector<real8> d;
};
// acos(-1/3) in degrees.
const real8 Tet = 109.47122063449069;
// The expected d lists follow dists' order. The dummy of the ammonia and HCN entries is no atom,
// so 5 cards give 6 distances and 4 cards give 3.
const std::vector<Ref> Refs = {
    {"water", {{8}, {1, 1, 0.96}, {1, 1, 0.96, 2, 104.5}}, {1.814137079641, 1.814137079641, 2.868838548428}},
    {"ammonia with a dummy on the axis",
     {{-1},
      {7, 1, 1.0},
      {1, 2, 1.012, 1, 111.2},
      {1, 2, 1.012, 1, 111.2, 3, 120.0},
      {1, 2, 1.012, 1, 111.2, 3, -120.0}},
     {1.912402838121, 1.912402838121, 3.088209668621, 1.912402838121, 3.088209668621, 3.088209668621}},
    {"formaldehyde",
     {{6}, {8, 1, 1.203}, {1, 1, 1.099, 2, 121.8}, {1, 1, 1.099, 2, 121.8, 3, 180.0}},
     {2.273340527925, 2.076809010964, 3.802241364436, 2.076809010964, 3.802241364436, 3.530129606295}},
    {"hydrogen peroxide",
     {{1}, {8, 1, 0.967}, {8, 2, 1.456, 1, 102.3}, {1, 3, 0.967, 2, 102.3, 1, 113.7}},
     {1.827365162513, 3.612738311583, 2.751441237455, 4.625906045928, 3.612738311583, 1.827365162513}},
    {"hydrogen cyanide with a dummy",
     {{7}, {6, 1, 1.156}, {-1, 2, 1.0, 1, 90.0}, {1, 2, 1.064, 3, 90.0, 1, 180.0}},
     {2.184523400067, 4.195191996669, 2.010668596602}},
    {"methane",
     {{6}, {1, 1, 1.09}, {1, 1, 1.09, 2, Tet}, {1, 1, 1.09, 2, Tet, 3, 120.0}, {1, 1, 1.09, 2, Tet, 3, -120.0}},
     {2.059801475842, 2.059801475842, 3.363641724830, 2.059801475842, 3.363641724830, 3.363641724830, 2.059801475842,
      3.363641724830, 3.363641724830, 3.363641724830}},
    // Cartesian cards for C and O, Z-matrix cards for the hydrogens: the
    // formaldehyde above.
    {"formaldehyde, mixed cards",
     {cart(6, 0.3, -0.2, 0.1),
      cart(8, 0.3, -0.2 + 1.203 * std::sqrt(0.5), 0.1 + 1.203 * std::sqrt(0.5)),
      {1, 1, 1.099, 2, 121.8},
      {1, 1, 1.099, 2, 121.8, 3, 180.0}},
     {2.273340527925, 2.076809010964, 3.802241364436, 2.076809010964, 3.802241364436, 3.530129606295}},
};

// Only distances are compared, since they hold in any frame.
TEST(ZToC, DistancesMatchAnIndependentParser) {
  for (const Ref& r : Refs) {
    SCOPED_TRACE(r.name);
    Geo g = conv(r.cards);
    ASSERT_FALSE(g.err);
    std::vector<real8> d = dists(g);
    ASSERT_EQ(d.size(), r.d.size());
    for (std::size_t k = 0; k < d.size(); ++k) EXPECT_NEAR(d[k], r.d[k], 1e-8) << k;
  }
}

TEST(ZToC, CartesianCardsKeepTheirCoordinates) {
  // Water written as Cartesian cards (angstrom); the distances follow from
  // the coordinates themselves.
  Geo g = conv({cart(8, 0.0, 0.0, 0.1173), cart(1, 0.0, 0.7572, -0.4692), cart(1, 0.0, -0.7572, -0.4692)});
  ASSERT_FALSE(g.err);
  ASSERT_EQ(g.nat, 3);
  // c[4] is y of atom 2: a Cartesian card only changes units.
  EXPECT_NEAR(g.c[4], 0.7572 / AngBohr, 1e-14);
  // The z difference is 0.1173 + 0.4692 = 0.5865 angstrom.
  EXPECT_NEAR(g.d(2, 1), std::sqrt(0.7572 * 0.7572 + 0.5865 * 0.5865) / AngBohr, 1e-12);
  EXPECT_NEAR(g.d(3, 2), 2 * 0.7572 / AngBohr, 1e-12);
}

TEST(ZToC, DummyCentresPlaceButAreNoAtoms) {
  const Ref& r = Refs[1];
  Geo g = conv(r.cards);
  // Card 1 is the dummy, so 4 atoms remain, with IAn 7, 1, 1, 1.
  EXPECT_EQ(g.nat, 4);
  EXPECT_EQ(std::vector<int4>(g.ian.begin(), g.ian.begin() + 4), (std::vector<int4>{7, 1, 1, 1}));
  Geo all = conv(r.cards, true);
  EXPECT_EQ(all.nat, 5);
  EXPECT_EQ(all.ian[0], -1);
  // The dummy lies on the threefold axis: equally far from the hydrogens.
  EXPECT_NEAR(all.d(1, 3), all.d(1, 4), 1e-12);
  EXPECT_NEAR(all.d(1, 3), all.d(1, 5), 1e-12);
}

TEST(ZToC, StandardFrameAndDihedralSign) {
  Geo g = conv(Refs[3].cards);  // H-O-O-H, dihedral +113.7
  ASSERT_FALSE(g.err);
  // Card 1 at the origin, card 2 on +z, card 3 in the xz plane with x > 0.
  EXPECT_EQ(g.c[0], 0.0);
  EXPECT_EQ(g.c[1], 0.0);
  EXPECT_EQ(g.c[2], 0.0);
  // c[5] is z of atom 2, and c[6] and c[7] are x and y of atom 3.
  EXPECT_NEAR(g.c[5], 0.967 / AngBohr, 1e-14);
  EXPECT_NEAR(g.c[7], 0.0, 1e-14);
  EXPECT_GT(g.c[6], 0.0);
  // Card 4 has A = 3, B = 2 and C = 1, so the atoms are taken in reverse to match the header's
  // sign rule.
  EXPECT_NEAR(dihed(g, 4, 3, 2, 1), 113.7, 1e-10);
  Card neg = Refs[3].cards[3];
  neg.be = -113.7;
  // Only the dihedral's sign changes, so atom 4 mirrors through the plane of atoms 1 to 3.
  Geo h = conv({Refs[3].cards[0], Refs[3].cards[1], Refs[3].cards[2], neg});
  EXPECT_NEAR(dihed(h, 4, 3, 2, 1), -113.7, 1e-10);
}

TEST(ZToC, SecondAngleCards) {
  // Card 4 bonded to C1 with angles to O2 and to H3; the sign of the fourth
  // integer picks the side of the plane.
  for (int side : {1, -1}) {
    SCOPED_TRACE(side);
    Geo g = conv({{6}, {8, 1, 1.2}, {1, 1, 1.1, 2, 120.0}, {1, 1, 1.09, 2, 100.0, 3, 115.0, side}});
    ASSERT_FALSE(g.err);
    EXPECT_NEAR(g.d(4, 1), 1.09 / AngBohr, 1e-12);
    EXPECT_NEAR(angle(g, 4, 1, 2), 100.0, 1e-9);
    EXPECT_NEAR(angle(g, 4, 1, 3), 115.0, 1e-9);
    // Side: ((O - C) x (H3 - C)) . (H4 - C) has the sign of the fourth integer.
    auto v = [&](int i, int k) { return g.c[3 * (i - 1) + k] - g.c[k]; };
    real8 n[3] = {v(2, 1) * v(3, 2) - v(2, 2) * v(3, 1), v(2, 2) * v(3, 0) - v(2, 0) * v(3, 2),
                  v(2, 0) * v(3, 1) - v(2, 1) * v(3, 0)};
    EXPECT_GT(side * (n[0] * v(4, 0) + n[1] * v(4, 1) + n[2] * v(4, 2)), 0.0);
  }
}

TEST(ZToC, CardsThatCannotBePlaced) {
  struct Bad {
    const char* why;
    std::vector<Card> cards;
    const char* msg;
  };
  const std::vector<Bad> bad = {
      {"forward reference", {{8}, {1, 2, 0.96}, {1, 1, 0.96, 2, 104.5}}, "Z-matrix card 2: a reference"},
      {"same reference twice", {{8}, {1, 1, 0.96}, {1, 1, 0.96, 1, 104.5}}, "Z-matrix card 3: two reference"},
      {"negative length", {{8}, {1, 1, -0.96}}, "Z-matrix card 2: the bond length is negative."},
      {"angle above 180", {{8}, {1, 1, 0.96}, {1, 1, 0.96, 2, 190.0}}, "card 3: the angle is outside"},
      {"dihedral on a line",
       {{6}, {6, 1, 1.2}, {6, 2, 1.2, 1, 180.0}, {1, 3, 1.0, 2, 90.0, 1, 30.0}},
       "card 4: the reference centres lie on one line; the dihedral"},
      {"second angles that do not fit",
       {{6}, {8, 1, 1.2}, {1, 1, 1.1, 2, 120.0}, {1, 1, 1.09, 2, 10.0, 3, 10.0, 1}},
       "card 4: no centre has both angles"},
      // Lengths far beyond any molecule: out of range, not coincident centres.
      {"a bond of 1e300 angstrom",
       {{8}, {1, 1, 1.0e300}, {1, 1, 0.96, 2, 104.5}},
       "Z-matrix card 2: the bond length 1.89E+300 bohr is out of range (at most 1.0E+06 bohr)."},
      {"a bond of 1e300 angstrom further on",
       {{8}, {1, 1, 0.96}, {1, 2, 1.0e300, 1, 104.5}, {1, 3, 0.96, 2, 104.5, 1, 120.0}},
       "Z-matrix card 3: the bond length 1.89E+300 bohr is out of range"},
      {"a Cartesian coordinate of 1e7 angstrom", {cart(8, 0.0, 1.0e7, 0.0)}, "Z-matrix card 1: the y coordinate"},
      {"an angle that is no number", {{8}, {1, 1, 0.96}, {1, 1, 0.96, 2, NAN}}, "card 3: the angle is outside"},
      {"a dihedral that is no number",
       {{8}, {1, 1, 0.96}, {1, 1, 0.96, 2, 104.5}, {1, 1, 0.96, 2, 104.5, 3, INFINITY}},
       "card 4: the dihedral angle is not a number."},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.why);
    std::string out;
    Geo g = conv(b.cards, false, &out);
    EXPECT_TRUE(g.err);
    // Only a substring is required, so a message may go on past the checked text.
    EXPECT_NE(out.find(b.msg), std::string::npos) << out;
  }
}

TEST(ZToC, AtomTypesFollowTheAtoms) {
  // Cards 1 and 3 are dummies, so types 3 and 5 land in slots 0 and 1, and slot 2 keeps its 0.
  const int4 ianz[4] = {-1, 6, -1, 1}, ity[4] = {9, 3, 9, 5};
  int4 typ[4] = {0, 0, 0, 0};
  cpz2ci(4, ianz, ity, typ);
  EXPECT_EQ(typ[0], 3);
  EXPECT_EQ(typ[1], 5);
  EXPECT_EQ(typ[2], 0);
}

TEST(TetRnd, AnglesNearTheTetrahedralAngleBecomeExact) {
  const real8 t = std::acos(-1.0 / 3.0);
  EXPECT_NEAR(tetang() / DegRad, 109.4712206, 1e-7);
  struct Case {
    real8 deg;
    bool replaced;
    real8 to;
  };
  // With t near 109.4712, the cases place the lower edge of replacement between 0.0499 and 0.0501
  // degrees below t, and the upper edge between 0.029 and 0.059 above. 70.53 maps to pi - t, and a
  // negative angle is left alone.
  for (Case c : {Case{109.47, true, t}, Case{109.5, true, t}, Case{109.4213, true, t}, Case{109.4211, false, 0},
                 Case{109.53, false, 0}, Case{70.53, true, 4 * std::atan(1.0) - t}, Case{70.6, false, 0},
                 Case{-109.47, false, 0}, Case{104.5, false, 0}}) {
    SCOPED_TRACE(c.deg);
    real8 a = c.deg * DegRad;
    EXPECT_EQ(tetrnd(a), c.replaced);
    // Exact equality: a replaced angle is the acos value bit for bit, and any other angle is
    // untouched.
    EXPECT_EQ(a, c.replaced ? c.to : c.deg * DegRad);
  }
  real8 a = t;
  // The return value reports a change, not being near t.
  EXPECT_FALSE(tetrnd(a));  // already exact: nothing replaced
}

}  // namespace
}  // namespace mrv
