// Edit cards of a structure's redundant internal coordinates and the list
// operations behind them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "redin.h"
#include "testing/errcapt.h"
#include "util/input/ffread.h"
#include "util/redund/redund.h"

namespace mrv {

namespace {

using Ent = std::array<int4, 4>;
constexpr real8 Pi = 3.14159265358979323846;
constexpr real8 ToAng = 0.529177210903;  // angstrom per bohr
// Degrees to radians: angles and their steps on the cards are stored in radians, so S 2.0 on an
// angle gives a step of 2.0*RedDeg.
constexpr real8 RedDeg = Pi / 180.0;

// Five atoms (bohr): 1-2 along x, 2-3 along y, 3-4 along z, and atom 5 on
// the far side of 2 from 1, so that 1-2-5 is straight.
const std::vector<real8> Geom = {0, 0, 0, 2, 0, 0, 2, 2, 0, 2, 2, 2, 4, 0, 0};

// A list with its own arrays, started from bonds, angles and dihedrals.
struct Lst {
  // The counts are total, bonds, angles, dihedrals, in that order as the constructor sets them; l
  // points at them, so addred changes them in place.
  std::array<int4, 4> cnt{};
  // ired holds four atoms per entry; flg, val, stp and hold hold one value per entry, each sized
  // for MaxRed entries.
  std::vector<int4> ired, flg;
  std::vector<real8> val, stp, hold;
  RedLst l;
  // MaxRed sets the room of the list; the cases that overfill the list pass a smaller one.
  Lst(const std::vector<Ent>& B, const std::vector<Ent>& A, const std::vector<Ent>& D, int MaxRed = 40)
      : ired(4 * MaxRed, 0), flg(MaxRed, 0), val(MaxRed, 0.0), stp(MaxRed, 0.0), hold(MaxRed, 0.0) {
    // l keeps raw pointers into these vectors, so a Lst must not be copied or have its vectors
    // resized after construction, or l would point at the wrong or freed arrays.
    l = {cnt.data(), ired.data(), val.data(), flg.data(), stp.data(), hold.data(), MaxRed};
    int n = 0;
    // Entries go in with bonds first, then angles, then dihedrals, the order in which the list
    // keeps its sections.
    for (const auto* g : {&B, &A, &D})
      for (const Ent& e : *g) {
        for (int m = 0; m < 4; ++m) ired[4 * n + m] = e[m];
        val[n] = 100.0 + n;  // marks where an entry moved
        // hold likewise marks an entry: a found or moved entry keeps 200 plus its first place,
        // while an entry RedIns creates starts with 0.
        hold[n] = 200.0 + n;
        ++n;
      }
    cnt = {n, static_cast<int4>(B.size()), static_cast<int4>(A.size()), static_cast<int4>(D.size())};
  }
  std::vector<Ent> ents() const {
    std::vector<Ent> r;
    // Only the first cnt[0] entries are returned, so slots past the end of the list do not count
    // even when they were not cleared.
    for (int n = 0; n < cnt[0]; ++n) r.push_back({ired[4 * n], ired[4 * n + 1], ired[4 * n + 2], ired[4 * n + 3]});
    return r;
  }
};

// Runs the edit cards (the blank card that ends them added) on L; returns
// what addred printed.
std::string edit(Lst& L, const std::string& Cards, std::vector<real8>& C, bool* NewVal = nullptr) {
  // The first newline ends the last card; the second is the blank card that ends the edit section.
  inptxt(Cards + "\n\n");
  testing::internal::CaptureStdout();
  bool nv = false, ended = false;
  // A bad card ends the link with ErrorEnd; catching it closes the capture and lets the failure
  // show the cards and what was printed.
  try {
    nv = addred(5, ToAng, L.l, C.data());
  } catch (const ErrorEnd&) {
    ended = true;
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(ended) << Cards << "\n" << out;
  if (NewVal) *NewVal = nv;
  return out;
}

// A chain 1-2-3-4 in Geom: bonds of 2 bohr, with the angle 1-2-3 and the dihedral 1-2-3-4 both at
// right angles.
const std::vector<Ent> Bonds = {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}};
const std::vector<Ent> Angle = {{1, 2, 3, 0}};
// Both components of the linear bend 1-2-5, codes -1 and -2, as RedAdd stores them.
const std::vector<Ent> LinB = {{1, 2, 5, -1}, {1, 2, 5, -2}};
const std::vector<Ent> Dihed = {{1, 2, 3, 4}};

}  // namespace

TEST(AddRed, EditTable) {
  constexpr real8 Keep = -99.0;  // the entry's number is not checked
  struct Case {
    const char* cards;
    std::vector<Ent> b, a, d;  // the list before
    std::vector<Ent> after;
    std::array<int4, 4> cnt;
    const char* out;
    int pos;  // entry (from 1) whose values are checked, 0 none
    real8 val;
    // Flags per the cards: F gives -1 and holds the value, D 3, H 1, A 0, and S -1001 or, when a
    // count follows, the code scncod returns; H steps are kept as given, and other steps are
    // scaled to bohr or radians.
    int4 flg;
    // Worked case: 1 3 on three bonds is inserted after them at place 4, pushing the angle and the
    // dihedral down, with value sqrt(8) bohr from atom 1 at (0,0,0) and atom 3 at (2,2,0); a found
    // entry keeps val 100+n and hold 200+n.
    real8 stp, hold;
  } cases[] = {
      // Additions, each kind at its place.
      {"1 2", {}, {}, {}, {{1, 2, 0, 0}}, {1, 1, 0, 0}, " Adding R(    1,    2)\n", 1, 2.0, 0, 0.0, 0.0},
      {"2 1",
       Bonds,
       Angle,
       {},
       {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}, {1, 2, 3, 0}},
       {4, 3, 1, 0},
       " Adding R(    2,    1)\n",
       1,
       100.0,
       0,
       0.0,
       200.0},  // found: nothing changes
      {"1 3",
       Bonds,
       Angle,
       Dihed,
       {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}, {1, 3, 0, 0}, {1, 2, 3, 0}, {1, 2, 3, 4}},
       {6, 4, 1, 1},
       " Adding R(    1,    3)\n",
       4,
       std::sqrt(8.0),
       0,
       0.0,
       0.0},
      {"2 3 4",
       Bonds,
       Angle,
       Dihed,
       {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}, {1, 2, 3, 0}, {2, 3, 4, 0}, {1, 2, 3, 4}},
       {6, 3, 2, 1},
       " Adding A(    2,    3,    4)\n",
       5,
       Pi / 2,
       0,
       0.0,
       0.0},
      {"4 3 2 1",
       Bonds,
       Angle,
       {},
       {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}, {1, 2, 3, 0}, {4, 3, 2, 1}},
       {5, 3, 1, 1},
       " Adding D(    4,    3,    2,    1)\n",
       5,
       Keep,
       0,
       0.0,
       0.0},
      {"4 3 2 1",
       Bonds,
       {},
       Dihed,
       {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}, {1, 2, 3, 4}},
       {4, 3, 0, 1},
       " Adding D(    4,    3,    2,    1)\n",
       4,
       103.0,
       0,
       0.0,
       203.0},  // the same dihedral reversed
      {"1 2 5 -1",
       Bonds,
       Angle,
       Dihed,
       {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}, {1, 2, 3, 0}, {1, 2, 5, -1}, {1, 2, 5, -2}, {1, 2, 3, 4}},
       {7, 3, 3, 1},
       " Adding L(    1,    2,    5)\n",
       5,
       0.0,
       0,
       0.0,
       0.0},
      {"5 2 1 -1",
       {},
       {},
       {},
       {{1, 2, 5, -1}, {1, 2, 5, -2}},
       {2, 0, 2, 0},
       " Adding L(    1,    2,    5)\n",
       2,
       0.0,
       0,
       0.0,
       0.0},  // stored in rising order
      {"1 2 5 -42",
       {},
       {},
       {},
       {{1, 2, 5, -41}, {1, 2, 5, -42}},
       {2, 0, 2, 0},
       " Adding L(    1,    2,    5,    4)\n",
       1,
       0.0,
       0,
       0.0,
       0.0},
      // An angle becomes a linear bend and a linear bend an angle again.
      {"3 2 1 -1",
       Bonds,
       Angle,
       Dihed,
       {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}, {1, 2, 3, -1}, {1, 2, 3, -2}, {1, 2, 3, 4}},
       {6, 3, 2, 1},
       " Adding L(    1,    2,    3)\n",
       4,
       Keep,
       0,
       0.0,
       203.0},
      {"5 2 1",
       Bonds,
       LinB,
       Dihed,
       {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}, {1, 2, 5, 0}, {1, 2, 3, 4}},
       {5, 3, 1, 1},
       " Adding A(    5,    2,    1)\n",
       4,
       Pi,
       0,
       0.0,
       203.0},
      // Removals of each kind, and of a coordinate that is not there.
      {"2 1 R",
       Bonds,
       Angle,
       Dihed,
       {{2, 3, 0, 0}, {3, 4, 0, 0}, {1, 2, 3, 0}, {1, 2, 3, 4}},
       {4, 2, 1, 1},
       " Removing R(    2,    1)\n",
       3,
       103.0,
       0,
       0.0,
       203.0},
      {"3 2 1 r",
       Bonds,
       Angle,
       Dihed,
       {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}, {1, 2, 3, 4}},
       {4, 3, 0, 1},
       " Removing A(    3,    2,    1)\n",
       4,
       104.0,
       0,
       0.0,
       204.0},
      {"1 2 5 R",
       Bonds,
       LinB,
       Dihed,
       {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}, {1, 2, 3, 4}},
       {4, 3, 0, 1},
       " Removing A(    1,    2,    5)\n",
       4,
       105.0,
       0,
       0.0,
       205.0},  // both components
      {"4 3 2 1 R",
       Bonds,
       Angle,
       Dihed,
       {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}, {1, 2, 3, 0}},
       {4, 3, 1, 0},
       " Removing D(    4,    3,    2,    1)\n",
       0,
       0.0,
       0,
       0.0,
       0.0},
      {"1 3 R",
       Bonds,
       Angle,
       {},
       {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}, {1, 2, 3, 0}},
       {4, 3, 1, 0},
       " Removing R(    1,    3)\n Not in the list of coordinates: nothing removed.\n",
       0,
       0.0,
       0,
       0.0,
       0.0},
      {"1 2 4 R",
       Bonds,
       Angle,
       {},
       {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}, {1, 2, 3, 0}},
       {4, 3, 1, 0},
       " Removing A(    1,    2,    4)\n Not in the list of coordinates: nothing removed.\n",
       0,
       0.0,
       0,
       0.0,
       0.0},
      // Flags, second values (lengths, angles, H unscaled), values to hold.
      {"1 2 F", Bonds, {}, {}, Bonds, {3, 3, 0, 0}, nullptr, 1, 100.0, -1, 0.0, 100.0},
      {"1 2 F 0.3", Bonds, {}, {}, Bonds, {3, 3, 0, 0}, nullptr, 1, 100.0, -1, 0.0, 100.0},
      {"1 2 f\n2 1 A", Bonds, {}, {}, Bonds, {3, 3, 0, 0}, nullptr, 1, 100.0, 0, 0.0, 100.0},
      {"1 2 D", Bonds, {}, {}, Bonds, {3, 3, 0, 0}, nullptr, 1, 100.0, 3, 0.0, 200.0},
      {"1 2 D 0.1", Bonds, {}, {}, Bonds, {3, 3, 0, 0}, nullptr, 1, 100.0, 3, 0.1 / ToAng, 200.0},
      {"1 2 H 0.5", Bonds, {}, {}, Bonds, {3, 3, 0, 0}, nullptr, 1, 100.0, 1, 0.5, 200.0},
      {"1 2 3 h 0.5", {}, Angle, {}, Angle, {1, 0, 1, 0}, nullptr, 1, 100.0, 1, 0.5, 200.0},
      {"1 2 3 S 2.0", {}, Angle, {}, Angle, {1, 0, 1, 0}, nullptr, 1, 100.0, -1001, 2.0 * RedDeg, 100.0},
      {"1 2 3 4 S 10 5.0",
       Bonds,
       {},
       Dihed,
       {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}, {1, 2, 3, 4}},
       {4, 3, 0, 1},
       nullptr,
       4,
       103.0,
       -1011,
       5.0 * RedDeg,
       103.0},
      {"1 2 S 4 0.2", Bonds, {}, {}, Bonds, {3, 3, 0, 0}, nullptr, 1, 100.0, -1005, 0.2 / ToAng, 100.0},
      // Edits follow their coordinate when later cards renumber the list.
      {"2 3 F\n1 3\n1 2 R",
       Bonds,
       {},
       {},
       {{2, 3, 0, 0}, {3, 4, 0, 0}, {1, 3, 0, 0}},
       {3, 3, 0, 0},
       nullptr,
       1,
       101.0,
       -1,
       0.0,
       101.0},
      {"1 2 3 4 F\n2 3 4\n1 3",
       Bonds,
       Angle,
       Dihed,
       {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}, {1, 3, 0, 0}, {1, 2, 3, 0}, {2, 3, 4, 0}, {1, 2, 3, 4}},
       {7, 4, 2, 1},
       nullptr,
       7,
       104.0,
       -1,
       0.0,
       104.0},
  };
  // Each case starts from a fresh list and the unchanged geometry, so no case depends on another.
  for (const Case& c : cases) {
    Lst l(c.b, c.a, c.d);
    std::vector<real8> geom = Geom;
    bool nv = true;
    const std::string out = edit(l, c.cards, geom, &nv);
    // No card in the table gives a value, so addred returns false and, as checked below, leaves
    // the geometry as it was.
    EXPECT_FALSE(nv) << c.cards;
    EXPECT_EQ(l.ents(), c.after) << c.cards;
    EXPECT_EQ(l.cnt, c.cnt) << c.cards;
    if (c.out) {
      EXPECT_EQ(out, c.out) << c.cards;
    }
    EXPECT_EQ(geom, Geom) << c.cards;  // no new value, no new structure
    if (c.pos > 0) {
      const int p = c.pos - 1;
      if (c.val != Keep) {
        EXPECT_NEAR(l.val[p], c.val, 1e-12) << c.cards;
      }
      EXPECT_EQ(l.flg[p], c.flg) << c.cards;
      // stp is checked in every case: after F with a second value it stays 0, because addred
      // stores no step for F.
      EXPECT_NEAR(l.stp[p], c.stp, 1e-12) << c.cards;
      EXPECT_NEAR(l.hold[p], c.hold, 1e-12) << c.cards;
    }
  }
}

TEST(AddRed, NewValuesMoveTheStructure) {
  struct Case {
    const char* card;
    const char* shown;
    int pos;
    real8 want;  // bohr or radians
  } cases[] = {
      {"1 2 3 120.0", "  120.0000", 4, 120.0 * RedDeg},
      {"2 3 1.5", "    1.5000", 2, 1.5 / ToAng},
  };
  for (const Case& c : cases) {
    Lst l(Bonds, Angle, {});
    std::vector<real8> geom = Geom;
    // Counts 4, 3, 1, 0 match Lst(Bonds, Angle, {}); filling every value from the geometry first
    // makes the values the card leaves alone agree with the structure that newred rebuilds.
    redval(-1, geom.data(), l.ired.data(), l.val.data(), 4, 3, 1, 0);  // the list as the structure has it
    bool nv = false;
    const std::string out = edit(l, c.card, geom, &nv);
    EXPECT_TRUE(nv) << c.card;
    // The printed value is the card's own, in angstrom or degrees, in a field of ten with four
    // decimals: 120.0 shows as two blanks followed by 120.0000.
    EXPECT_NE(out.find(std::string(" Coordinate has been modified. New value =") + c.shown + "\n"), std::string::npos)
        << out;
    // The structure now has the value, measured here from the coordinates.
    auto at = [&](int a, int x) { return geom[3 * (a - 1) + x]; };
    real8 got;
    // Entry 2 is the only bond edited here, so bond cases measure atoms 2 and 3; the angle case
    // takes 1-2-3 from the cosine between its two arms.
    if (c.pos <= 3) {
      got = std::hypot(at(2, 0) - at(3, 0), at(2, 1) - at(3, 1), at(2, 2) - at(3, 2));
    } else {
      real8 u[3], v[3];
      for (int x = 0; x < 3; ++x) u[x] = at(1, x) - at(2, x), v[x] = at(3, x) - at(2, x);
      got = std::acos((u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / std::hypot(u[0], u[1], u[2]) /
                      std::hypot(v[0], v[1], v[2]));
    }
    // For 2 3 1.5 the wanted length is 1.5/0.529177 = 2.8346 bohr.
    EXPECT_NEAR(got, c.want, 1e-7) << c.card;
    // Every value recomputed from the new structure.
    EXPECT_NEAR(l.val[c.pos - 1], c.want, 1e-7) << c.card;
    // Bond 1-2, named on no card, must equal its length in the new structure, which shows the
    // values were recomputed over the whole list.
    EXPECT_NEAR(l.val[0], std::hypot(at(1, 0) - at(2, 0), at(1, 1) - at(2, 1), at(1, 2) - at(2, 2)), 1e-10);
  }
}

TEST(AddRed, BadCardsEndTheLink) {
  struct Case {
    const char* card;
    int maxred;
    const char* says;
  } cases[] = {
      {"1 6", 40, " I=    1 J=    6 K=    0 L=    0  out of range, NAtoms=    5.\n"},
      {"1 0", 40, " I=    1 J=    0 K=    0 L=    0  out of range, NAtoms=    5.\n"},
      {"1 2 0 3", 40, " I=    1 J=    2 K=    0 L=    3  out of range, NAtoms=    5.\n"},
      {"1 2 5 -61", 40, " I=    1 J=    2 K=    5 L=  -61  out of range, NAtoms=    5.\n"},
      {"-1 2", 40, " I=   -1 J=    2 K=    0 L=    0  out of range, NAtoms=    5.\n"},
      {"1 1", 40, " The atoms of a redundant internal coordinate must be different atoms.\n"},
      {"1 2 3 2", 40, " The atoms of a redundant internal coordinate must be different atoms.\n"},
      {"1", 40, " Field 2 is missing"},
      {"1 2 X", 40, " Field 3 \"X\" (STR) is not accepted here."},
      {"1 2 F 0.1 7", 40, " Field 5 \"7\" is one field too many"},
      {"1 2 R 3.0", 40, " Field 4 \"3.0\" is one field too many"},
      // Values beyond the bounds of the molecule cards: a bond of 1.0D+06
      // angstrom, an angle above 180 degrees, a dihedral of 1.0D+300, a
      // scan of 100000 steps or of a negative count, a step beyond any
      // molecule.
      {"1 2 1.0e6", 40, " The bond length 1.89E+06 bohr of the edit is out of range (at most 1.0E+06 bohr).\n"},
      {"1 2 -1.0", 40, " The bond length -1.89 bohr of the edit is negative.\n"},
      {"2 1 3 190.0", 40, " The angle 190 degrees of the edit is outside 0 to 180 degrees.\n"},
      {"1 2 3 4 1.0e300", 40, " The value 1E+300 degrees of the edit is out of range (at most 360 degrees).\n"},
      {"1 2 S 100000", 40, " The number of scan steps 100000 is out of range (0 to 99999).\n"},
      {"1 2 S -3 0.1", 40, " The number of scan steps -3 is out of range (0 to 99999).\n"},
      {"1 2 S 10 1.0e7", 40, " The step 1.89E+07 bohr of the edit is out of range (at most 1.0E+06 bohr).\n"},
      {"2 1 3 S 10 400.0", 40, " The step 400 degrees of the edit is out of range (at most 360 degrees).\n"},
      // Additions past the room of the list.
      {"1 3", 3, " No room for another redundant internal coordinate: the list holds MaxRed=3.\n"},
      {"1 2 5 -1", 4, " No room for another redundant internal coordinate: the list holds MaxRed=4.\n"},
      {"1 2 3 -1", 4, " No room for another redundant internal coordinate: the list holds MaxRed=4.\n"},
  };
  // Worked bounds: 1.0e6 angstrom is 1.89e6 bohr, above MaxLen; -61 names atom 6 as the fourth
  // atom, past five atoms; with MaxRed 4 and four entries, a new linear bend needs two places, and
  // turning the angle into one needs one more.
  for (const Case& c : cases) {
    // With MaxRed above 3 the list holds the three bonds and the angle; with MaxRed 3 it holds
    // only the bonds, which already fill it.
    Lst l(Bonds, c.maxred > 3 ? Angle : std::vector<Ent>{}, {}, c.maxred);
    const auto before = l.ents();
    std::vector<real8> geom = Geom;
    inptxt(std::string(c.card) + "\n\n");
    const std::string out = errcapt([&] { addred(5, ToAng, l.l, geom.data()); });
    EXPECT_NE(out.find(c.says), std::string::npos) << c.card << "\n" << out;
    // The output must also show the card that was refused.
    EXPECT_NE(out.find(c.card), std::string::npos) << "the card is named: " << out;
    if (c.maxred < 40) {
      // A refused addition must stop before RedIns moves any entry, so the list is the same as
      // before.
      EXPECT_EQ(l.ents(), before) << c.card;  // nothing half added
    }
  }
}

// A blank card, a card with 0, or a card with 0 0 ends the section, because addred stops when the
// first atom is 0.
TEST(AddRed, SectionEndsAtBlankOrZeroCard) {
  for (const char* cards : {"1 3\n\n2 4\n", "1 3\n0\n2 4\n", "1 3\n0 0\n2 4\n"}) {
    Lst l(Bonds, {}, {});
    std::vector<real8> geom = Geom;
    edit(l, cards, geom);
    // Only 1 3 was added to the three bonds.
    EXPECT_EQ(l.cnt[0], 4) << cards;
    std::string next;
    // The next card read is the one after the ending card; addred has not consumed it.
    ASSERT_EQ(inprd(next), 0);
    EXPECT_EQ(next, "2 4") << "the card after the section is left for the next reader";
  }
}

}  // namespace mrv
