// Link 101 with redundant internal coordinates: the list of the structure,
// its edit cards, its record (665) through the checkpoint file and back,
// and the G matrix (671).
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "testing/gfix.h"
#include "util/redund/redund.h"

namespace mrv {
namespace {

constexpr real8 RgBohr = 0.529177210903;  // angstrom per bohr
constexpr real8 RgDeg = 3.14159265358979323846 / 180.0;

// Water, O-H 0.96 angstrom, H-O-H 104.5 degrees, with variables.
const std::string WaterZ = "Water\n\n0 1\nO\nH 1 r\nH 1 r 2 a\n\nr 0.96\na 104.5\n\n";

// Internal file 665 as stored: the counts, the frozen-atom logicals, the
// atoms of each coordinate, values, flag codes, second values, the values
// of the first structure and the values to hold.
struct Rec665 {
  std::vector<int4> cnt, frz, ired, flg;
  std::vector<real8> val, stp, first, hold;
  std::vector<real8> raw;  // every word
};

std::vector<int4> ints(int F, bool First, int N) {
  std::vector<int4> v(2 * intowp(N) + 2);
  fileio(2, First ? -F : F, intowp(N), v.data(), 0);
  v.resize(N);
  return v;
}
std::vector<real8> reals(int F, int N) {
  std::vector<real8> v(N + 1);
  fileio(2, F, N, v.data(), 0);
  v.resize(N);
  return v;
}

Rec665 read665(int F, int NAtoms) {
  Rec665 r;
  r.cnt = ints(F, true, 4);
  const int n = r.cnt[0];
  r.frz = ints(F, false, NAtoms);
  r.ired = ints(F, false, 4 * n);
  r.val = reals(F, n);
  r.flg = ints(F, false, n);
  r.stp = reals(F, n);
  r.first = reals(F, n);
  r.hold = reals(F, n);
  r.raw.resize(itqry(F));
  fileio(2, -F, static_cast<wlen>(r.raw.size()), r.raw.data(), 0);
  return r;
}

class Red : public GeoFix {
 protected:
  // The read-write file's list goes, so that the next run must write its own.
  static void delfil665() {
    if (itqry(IRwRed) > 0) fileio(5, IRwRed, 0, nullptr, 0);
  }
};

TEST_F(Red, WaterListInItsRecord) {
  run(WaterZ, {{18, 20}});
  ASSERT_EQ(Mol.NAtoms, 3);
  EXPECT_NEAR(dist(1, 2), 0.96 / RgBohr, 1e-10);
  EXPECT_NEAR(angle(2, 1, 3), 104.5 * RgDeg, 1e-10);
  ASSERT_EQ(itqry(IRwRed), 2 + 2 + 6 + 3 + 2 + 3 + 3 + 3);  // intowp(4), intowp(3), intowp(12), 3, intowp(3), 3, 3, 3
  const Rec665 r = read665(IRwRed, 3);
  EXPECT_EQ(r.cnt, (std::vector<int4>{3, 2, 1, 0}));
  EXPECT_EQ(r.ired, (std::vector<int4>{1, 2, 0, 0, 1, 3, 0, 0, 2, 1, 3, 0}));
  EXPECT_NEAR(r.val[0], 0.96 / RgBohr, 1e-10);
  EXPECT_NEAR(r.val[1], 0.96 / RgBohr, 1e-10);
  EXPECT_NEAR(r.val[2], 104.5 * RgDeg, 1e-10);
  EXPECT_EQ(r.flg, (std::vector<int4>{0, 0, 0}));
  EXPECT_EQ(r.frz, (std::vector<int4>{0, 0, 0}));  // NoFrz by default
  // The symbolic Z-matrix is kept beside the list (669); the molecule
  // itself is a Cartesian one, and no symbolic 507 is written.
  EXPECT_GT(itqry(IRwZCp), 0);
  EXPECT_LE(itqry(IRwZ), 0);
  EXPECT_LE(itqry(IRwGRd), 0);  // no G matrix unless asked
}

TEST_F(Red, EditCardsAfterTheMolecule) {
  std::string out = run(WaterZ + "2 1 3 F\n2 3\n1 3 R\n\n", {{18, 120}});
  EXPECT_NE(out.find(" Adding A(    2,    1,    3)\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Removing R(    1,    3)\n"), std::string::npos) << out;
  const Rec665 r = read665(IRwRed, 3);
  EXPECT_EQ(r.cnt, (std::vector<int4>{3, 2, 1, 0}));
  EXPECT_EQ(r.ired, (std::vector<int4>{1, 2, 0, 0, 2, 3, 0, 0, 2, 1, 3, 0}));
  EXPECT_EQ(r.flg, (std::vector<int4>{0, 0, -1}));  // the angle frozen, after the renumbering
  EXPECT_NEAR(r.hold[2], 104.5 * RgDeg, 1e-10);
  EXPECT_NEAR(r.val[1], 2 * 0.96 / RgBohr * std::sin(104.5 * RgDeg / 2), 1e-10);  // H-H
}

// Atoms held fixed, by their cards (first field -1) or by their layer
// (IOp(18) millions digit 1, one layer): the coordinates among held atoms
// alone are stored frozen with their values to hold; the per-atom logicals
// mark the atoms held by their layer; edit cards act on the generated flags.
TEST_F(Red, CoordinatesOfHeldAtomsAreStoredFrozen) {
  const std::string held = "Water\n\n0 1\nO -1 0.0 0.0 0.0\nH -1 0.0 0.76 0.59\nH 0 0.0 -0.76 0.59\n\n";
  const std::string free = "Water\n\n0 1\nO 0.0 0.0 0.0\nH 0.0 0.76 0.59\nH 0.0 -0.76 0.59\n\n";
  struct Case {
    const char* name;
    std::string input;
    int4 iop18;
    std::vector<int4> flg, frz;
  };
  const Case cases[] = {
      {"held by their cards", held, 20, {-1, 0, 0}, {0, 0, 0}},
      {"held by their layer", free, 1000020, {-1, -1, -1}, {-1, -1, -1}},
      {"held, one bond made active", free + "2 1 A\n\n", 1000120, {0, -1, -1}, {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delfil665();
    run(c.input, {{18, c.iop18}});
    const Rec665 r = read665(IRwRed, 3);
    EXPECT_EQ(r.cnt, (std::vector<int4>{3, 2, 1, 0}));
    EXPECT_EQ(r.flg, c.flg);
    EXPECT_EQ(r.frz, c.frz);
    for (int k = 0; k < 3; ++k) {
      if (r.flg[k] == -1) {
        EXPECT_NEAR(r.hold[k], r.val[k], 1e-12) << k;
      }
    }
  }
}

TEST_F(Red, NewValueMovesTheMolecule) {
  std::string out = run(WaterZ + "1 2 1.1\n\n", {{18, 120}});
  EXPECT_NE(out.find(" Coordinate has been modified. New value =    1.1000\n"), std::string::npos) << out;
  EXPECT_NEAR(dist(1, 2), 1.1 / RgBohr, 1e-7);
  // The list describes the new structure: every value measured from it.
  const Rec665 r = read665(IRwRed, 3);
  EXPECT_NEAR(r.val[0], dist(1, 2), 1e-10);
  EXPECT_NEAR(r.val[1], dist(1, 3), 1e-10);
  EXPECT_NEAR(r.val[2], angle(2, 1, 3), 1e-10);
}

TEST_F(Red, BadEditCardEndsTheLink) {
  std::string out = fail(WaterZ + "1 4\n\n", {{18, 120}});
  EXPECT_NE(out.find(" I=    1 J=    4 K=    0 L=    0  out of range, NAtoms=    3.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("1 4"), std::string::npos) << out;
}

TEST_F(Red, ThroughTheCheckpointFileAndBack) {
  run(WaterZ + "2 1 3 F\n1 2 S 3 0.05\n\n", {{18, 120}});
  const Rec665 a = read665(IRwRed, 3);
  ASSERT_GT(itqry(filnum(IRwRed, UnitChk)), 0);
  delfil665();
  std::string out = run("Water again\n\n0 1\n\n", {{29, 2}});
  EXPECT_NE(out.find(" Redundant internal coordinates taken from checkpoint file:\n"), std::string::npos) << out;
  const Rec665 b = read665(IRwRed, 3);
  EXPECT_EQ(b.raw, a.raw);  // word for word: list, flags, steps, values to hold
  EXPECT_EQ(b.flg, (std::vector<int4>{-1004, 0, -1}));
  EXPECT_NEAR(b.stp[0], 0.05 / RgBohr, 1e-12);
  EXPECT_NEAR(dist(1, 2), 0.96 / RgBohr, 1e-10);
}

TEST_F(Red, DamagedCheckpointRecordEndsTheLink) {
  struct Case {
    const char* what;
    int word;  // 4-byte integer of 665 overwritten
    int4 value;
    int4 maxred;  // IOp(47)
    const char* says;
  } cases[] = {
      {"NRed past MaxRed", 0, 60000, 0, "NRed=60000 is more than MaxRed=50000."},
      {"NRed past IOp(47)", 0, 3, 2, "NRed=3 is more than MaxRed=2."},
      {"counts that do not add up", 1, 5, 0, "do not add up."},
      {"negative count", 3, -1, 0, "do not add up."},
      {"an atom past NAtoms", 4 + 4 + 1, 9, 0, "coordinate 1 has atoms 1 9 0 0, NAtoms=3."},
      {"a bond with a third atom", 4 + 4 + 2, 3, 0, "coordinate 1 has atoms 1 2 3 0, NAtoms=3."},
      {"a record too short for its counts", 0, 300, 0, "expected."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run(WaterZ, {{18, 20}});
    const int f = filnum(IRwRed, UnitChk);
    std::vector<int4> w(2 * itqry(f));
    fileio(2, -f, itqry(f), w.data(), 0);
    w[c.word] = c.value;
    if (c.word == 0) w[1] = c.value - w[2] - w[3];  // counts that add up
    fileio(1, -f, itqry(f), w.data(), 0);
    delfil665();
    const std::string out = fail("Water again\n\n0 1\n\n", {{29, 2}, {47, c.maxred}});
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_NE(out.find("The redundant internal coordinates on the checkpoint file are damaged."), std::string::npos)
        << out;
  }
}

// Cartesian variables replace the list of the checkpoint file, but only
// when link 101 gets to the end: a run that fails before keeps it.
TEST_F(Red, CartesianVariablesDropTheCheckpointListAtTheEnd) {
  run(WaterZ, {{18, 20}});
  const int f = filnum(IRwRed, UnitChk);
  ASSERT_GT(itqry(f), 0);
  const std::vector<std::pair<int, int4>> iops = {{29, 100003}, {57, 2}};
  const std::string out = fail("Water again\n\n0 1\n\n1 9 1.0\n", iops);  // a bond to no atom
  EXPECT_NE(out.find("Atom out of range in Rd1Con."), std::string::npos) << out;
  EXPECT_GT(itqry(f), 0);
  run("Water again\n\n0 1\n\n2 1.0 3 1.0\n1 1.0\n1 1.0\n\n", iops);
  EXPECT_LE(itqry(f), 0);
}

TEST_F(Red, GMatrixOfWaterAgainstWilsonsFormulas) {
  std::string out = run(WaterZ, {{18, 50}});
  EXPECT_NE(out.find(" Fast transformation storage of   1 MWords has been initialized.\n"), std::string::npos);
  // NX = 9, NXT = 45, NT = 6: L = 20*9 + 2*45 + 6 + 2.
  ASSERT_EQ(itqry(IRwGRd), 278);
  std::vector<real8> w(278);
  fileio(2, -IRwGRd, 278, w.data(), 0);
  // Unit masses: G(r, r) = 2, G(r1, r2) = cos a for bonds that share an
  // atom, G(r1, a) = -sin a / r2, G(a, a) = 2/r1^2 + 2/r2^2 - 2 cos a/(r1 r2)
  // (Wilson, Decius and Cross, Molecular Vibrations, appendix VI).
  const real8 r = 0.96 / RgBohr, a = 104.5 * RgDeg;
  const std::vector<real8> g = {
      2.0, std::cos(a), 2.0, -std::sin(a) / r, -std::sin(a) / r, 4.0 / (r * r) - 2.0 * std::cos(a) / (r * r)};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(w[k], g[k], 1e-12) << k;
  for (int k = 6; k < 6 + 45; ++k) EXPECT_EQ(w[k], 0.0) << k;
  int4 flag[2];
  std::memcpy(flag, &w[51], sizeof flag);
  EXPECT_EQ(flag[0], -1);
  EXPECT_EQ(flag[1], 0);
}

// ---------------------------------------------------------------------------
// Several input structures (QST): one list for all, each structure's values
// over it in 665, and the transition-state structure as the molecule.

// Linear H3, H1-H2 0.70 and H2...H3 2.00 angstrom, and the exchange
// product: the list holds both bonds and the linear bend, and the midpoint
// (two bonds of 1.35 angstrom, straight) is reached exactly.
TEST_F(Red, TwoStructuresGiveTheMidpointInTheirCommonList) {
  const std::string in =
      "H3 reactant\n\n0 2\nH 0.0 0.0 0.0\nH 0.0 0.0 0.70\nH 0.0 0.0 2.70\n\n"
      "H3 product\n\n0 2\nH 0.0 0.0 0.0\nH 0.0 0.0 2.00\nH 0.0 0.0 2.70\n\n";
  const std::string out = run(in, {{18, 20}, {27, 2}});
  EXPECT_NE(out.find(" Redundant internal coordinates common to the 2 input structures (angstrom, degrees):\n"),
            std::string::npos)
      << out;
  ASSERT_EQ(Mol.NAtoms, 3);
  EXPECT_NEAR(dist(1, 2), 1.35 / RgBohr, 1e-8);
  EXPECT_NEAR(dist(2, 3), 1.35 / RgBohr, 1e-8);
  EXPECT_NEAR(angle(1, 2, 3), 180 * RgDeg, 1e-6);
  const Rec665 r = read665(IRwRed, 3);
  EXPECT_EQ(r.cnt, (std::vector<int4>{4, 2, 2, 0}));
  EXPECT_EQ(r.ired, (std::vector<int4>{1, 2, 0, 0, 2, 3, 0, 0, 1, 2, 3, -1, 1, 2, 3, -2}));
  EXPECT_NEAR(r.first[0], 0.70 / RgBohr, 1e-10);  // the reactant
  EXPECT_NEAR(r.hold[0], 2.00 / RgBohr, 1e-10);   // the product (piece 8)
  std::vector<real8> q(4);
  redval(-1, &Mol.C[0][0], r.ired.data(), q.data(), 4, 2, 2, 0);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(r.val[k], 0.5 * (r.first[k] + r.hold[k]), 1e-8) << k;
    EXPECT_NEAR(q[k], r.val[k], 1e-12) << k;
  }
}

// Water, O-H2 and the angle changed: three coordinates for three degrees
// of freedom, so any fraction is reached; IOp(27) tens digit 3 is 0.3 of
// the way from the second structure to the first.
TEST_F(Red, TheFractionOfTheWayFromTheSecondStructure) {
  const std::string in =
      "Water A\n\n0 1\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\n"
      "Water B\n\n0 1\nO\nH 1 0.96\nH 1 1.30 2 130.0\n\n";
  run(in, {{18, 20}, {27, 32}});
  EXPECT_NEAR(dist(1, 2), 0.96 / RgBohr, 1e-8);
  EXPECT_NEAR(dist(1, 3), (0.3 * 0.96 + 0.7 * 1.30) / RgBohr, 1e-8);
  EXPECT_NEAR(angle(2, 1, 3), (0.3 * 104.5 + 0.7 * 130.0) * RgDeg, 1e-8);
}

// A third structure is the transition-state guess as given; the list is
// that of all three (the guess's bond H1-H3 comes last).
TEST_F(Red, AThirdStructureIsTakenAsGiven) {
  const std::string in =
      "Water A\n\n0 1\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\n"
      "Water B\n\n0 1\nO\nH 1 0.96\nH 1 1.30 2 130.0\n\n"
      "Guess\n\n0 1\nO 0.0 0.0 0.0\nH 0.0 0.0 0.96\nH 0.0 0.5 0.5\n\n";
  run(in, {{18, 20}, {27, 3}});
  EXPECT_NEAR(Mol.C[2][1], 0.5 / RgBohr, 1e-12);
  EXPECT_NEAR(Mol.C[2][2], 0.5 / RgBohr, 1e-12);
  const Rec665 r = read665(IRwRed, 3);
  // The guess adds its bond H2-H3 (0.68 angstrom) after the O-H bonds, and
  // its angles at H2 and H3 after H2-O-H3.
  EXPECT_EQ(r.cnt, (std::vector<int4>{6, 3, 3, 0}));
  EXPECT_EQ(r.ired, (std::vector<int4>{1, 2, 0, 0, 1, 3, 0, 0, 2, 3, 0, 0, 2, 1, 3, 0, 1, 2, 3, 0, 1, 3, 2, 0}));
  EXPECT_NEAR(r.first[1], 0.96 / RgBohr, 1e-10);
  EXPECT_NEAR(r.hold[1], 1.30 / RgBohr, 1e-10);
  EXPECT_NEAR(r.val[1], std::sqrt(0.5) / RgBohr, 1e-10);
}

// An edit of the second structure goes with its coordinate into the common
// list: the angle frozen there is frozen in 665.
TEST_F(Red, EditsOfTheSecondStructureFollowTheirCoordinate) {
  const std::string in =
      "Water A\n\n0 1\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\n1 2 R\n\n"
      "Water B\n\n0 1\nO\nH 1 0.96\nH 1 1.30 2 130.0\n\n2 1 3 F\n\n";
  run(in, {{18, 120}, {27, 2}});
  const Rec665 r = read665(IRwRed, 3);
  EXPECT_EQ(r.ired, (std::vector<int4>{1, 3, 0, 0, 1, 2, 0, 0, 2, 1, 3, 0}));
  EXPECT_EQ(r.flg, (std::vector<int4>{0, 0, -1}));
}

TEST_F(Red, StructuresWithOtherAtomsAreRefused) {
  struct Case {
    const char* second;
    const char* says;
  } cases[] = {
      {"0 1\nN 0.0 0.0 0.0\nC 0.0 0.0 1.15\nH 0.0 0.0 2.2\n\n", " Structure 2 has N as atom 1, structure 1 H.\n"},
      {"0 1\nH 0.0 0.0 0.0\nC 0.0 0.0 1.06\n\n", " Structure 2 has 2 atoms, structure 1 3.\n"},
      {"1 2\nH 0.0 0.0 0.0\nC 0.0 0.0 1.06\nN 0.0 0.0 2.2\n\n",
       " Structure 2 has charge 1 and multiplicity 2, structure 1 0 and 1.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    const std::string in =
        "HCN\n\n0 1\nH 0.0 0.0 0.0\nC 0.0 0.0 1.06\nN 0.0 0.0 2.22\n\nHNC\n\n" + std::string(c.second);
    const std::string out = fail(in, {{18, 20}, {27, 2}});
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_NE(out.find("The input structures must have the same atoms in the same order, charge and multiplicity."),
              std::string::npos)
        << out;
  }
}

// ---------------------------------------------------------------------------
// A path run (IOp(42) with redundant coordinates): the next point of the
// path becomes the molecule, and 665 keeps the path's structures.

// The words of 665 after the values to hold: the third structure's values
// (three structures) and the path's coordinates.
std::vector<real8> pathtail(const Rec665& R, int NAtoms) {
  const int n = R.cnt[0];
  const std::size_t at = intowp(4) + intowp(NAtoms) + intowp(4 * n) + n + intowp(n) + 3 * n;
  return {R.raw.begin() + at, R.raw.end()};
}

const std::string WaterA = "Water A\n\n0 1\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\n";
const std::string WaterB = "Water B\n\n0 1\nO\nH 1 0.96\nH 1 1.30 2 130.0\n\n";

// One structure: the next point is a copy of it, whatever IOp(49) says (a
// units digit above 1 would interpolate towards a structure there is not).
TEST_F(Red, PathOfOneStructureCopiesIt) {
  for (int4 iop49 : {0, 2}) {
    SCOPED_TRACE(iop49);
    run(WaterA, {{18, 20}, {42, 5}, {49, iop49}});
    EXPECT_NEAR(dist(1, 3), 0.96 / RgBohr, 1e-12);
    const Rec665 r = read665(IRwRed, 3);
    ASSERT_EQ(r.raw.size(), static_cast<std::size_t>(2 + 8 + 2 + 3 * 4 + 9 * 2));
    const std::vector<real8> tail = pathtail(r, 3);
    ASSERT_EQ(tail.size(), 18u);
    for (int k = 0; k < 9; ++k) {
      EXPECT_EQ(tail[k], tail[9 + k]) << k;
      EXPECT_EQ(tail[k], Mol.C[k / 3][k % 3]) << k;
    }
    EXPECT_EQ(r.first, r.hold);  // the two structures' values
  }
}

// Two structures, 10 points, neither IOp(49) digit 1 or less: the next
// point is 10/11 of the way from the second structure to the first.
TEST_F(Red, PathOfTwoStructuresGoesToItsNextPoint) {
  run(WaterA + WaterB, {{18, 20}, {27, 2}, {42, 10}, {49, 22}});
  const real8 f = 10.0 / 11.0;
  EXPECT_NEAR(dist(1, 3), (f * 0.96 + (1 - f) * 1.30) / RgBohr, 1e-8);
  EXPECT_NEAR(angle(2, 1, 3), (f * 104.5 + (1 - f) * 130.0) * RgDeg, 1e-8);
  const Rec665 r = read665(IRwRed, 3);
  EXPECT_NEAR(r.first[1], 0.96 / RgBohr, 1e-10);
  EXPECT_NEAR(r.hold[1], 1.30 / RgBohr, 1e-10);
  const std::vector<real8> tail = pathtail(r, 3);
  ASSERT_EQ(tail.size(), 18u);
  // The second structure's H3 in the xz plane (the Z-matrix frame).
  EXPECT_NEAR(std::hypot(tail[15], tail[17]), 1.30 / RgBohr, 1e-10);
  EXPECT_NEAR(std::hypot(tail[6], tail[8]), 0.96 / RgBohr, 1e-10);
}

// Three structures, 10 points: NPt = (10 - 1) / 2 = 4, the next point 0.8
// of the way from the third structure to the first (IOp(49) units digit 2:
// not a copy); 665 holds the third's values and the three structures.
TEST_F(Red, PathOfThreeStructures) {
  const std::string c = "Water C\n\n0 1\nO\nH 1 1.10\nH 1 0.96 2 115.0\n\n";
  run(WaterA + WaterB + c, {{18, 20}, {27, 3}, {42, 10}, {49, 2}});
  EXPECT_NEAR(dist(1, 2), (0.8 * 0.96 + 0.2 * 1.10) / RgBohr, 1e-8);
  EXPECT_NEAR(angle(2, 1, 3), (0.8 * 104.5 + 0.2 * 115.0) * RgDeg, 1e-8);
  const Rec665 r = read665(IRwRed, 3);
  const std::vector<real8> tail = pathtail(r, 3);
  ASSERT_EQ(tail.size(), 3u + 27u);
  EXPECT_NEAR(tail[0], 1.10 / RgBohr, 1e-10);           // R(1,2) of the third structure
  EXPECT_NEAR(tail[3 + 18 + 5], 1.10 / RgBohr, 1e-10);  // its H2 on the z axis
}

}  // namespace
}  // namespace mrv
