// Link 101 from the input cards to /Mol/ and the records.
#include <cmath>
#include <memory>

#include "morvane/zmat.h"
#include "testing/gfix.h"
#include "util/rwf/ilsw.h"

namespace mrv {
namespace {

// Reference distance matrices (bohr, lower triangle by rows) from Psi4
// 1.3.2's Z-matrix parser on the same molecules (units angstrom, no_com,
// no_reorient; coordinates taken back to angstrom with Psi4's factor and
// to bohr with 0.529177210903).  Methane with the exact tetrahedral angle.
const std::vector<real8> Water = {1.814137079641, 1.814137079641, 2.868838548428};
// Lower triangle by rows for N, H, H, H (the dummy X holds no row): N-H, N-H, H-H, N-H, H-H, H-H.
// As a check, 1.012 / 0.529177210903 = 1.912403 bohr.
const std::vector<real8> Ammonia = {1.912402838121, 1.912402838121, 3.088209668621,
                                    1.912402838121, 3.088209668621, 3.088209668621};
// Rows for C, O, H, H: C-O 2.2733 (1.203 angstrom), then two C-H and O-H pairs, with H-H last.
const std::vector<real8> Formald = {2.273340527925, 2.076809010964, 3.802241364436,
                                    2.076809010964, 3.802241364436, 3.530129606295};
const std::vector<real8> HOOH = {1.827365162513, 3.612738311583, 2.751441237455,
                                 4.625906045928, 3.612738311583, 1.827365162513};
// Rows for N, C, H, where the dummy carries the linear angle. N-H equals C-N plus C-H
// (2.184523400067 + 2.010668596602 = 4.195191996669), so the three atoms lie on one line.
const std::vector<real8> HCN = {2.184523400067, 4.195191996669, 2.010668596602};
// Five atoms give ten entries. Every H-H distance is C-H times sqrt(8/3) (2.0598 * 1.63299 =
// 3.3636), which holds only for the exact tetrahedral angle.
const std::vector<real8> Methane = {2.059801475842, 2.059801475842, 3.363641724830, 2.059801475842, 3.363641724830,
                                    3.363641724830, 2.059801475842, 3.363641724830, 3.363641724830, 3.363641724830};

// One input deck with its title, charge and multiplicity and molecule cards. An empty ref stands
// for the water reference.
struct Case {
  const char* name;
  const char* input;
  std::vector<real8> ref;
};

// Later tests pick decks by index: 0 water, 4 ammonia, 5 formaldehyde, 7 hydrogen peroxide, 8
// hydrogen cyanide, 9 methane. Several decks write the same molecule in different syntaxes so that
// one reference checks each syntax.
const std::vector<Case> Cases = {
    {"water, numbers", "Water\n\n0 1\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\n", Water},
    {"water, symbols", "Water\n\n0 1\nO\nH1 O r\nH2 O r H1 a\n\nr 0.96\na 104.5\n\n", Water},
    {"water, symbols and a constant", "Water\n\n0 1\nO\nH 1 r\nH 1 r 2 a\nVariables:\nr 0.96\nConstants:\na 104.5\n\n",
     Water},
    {"water, Cartesian",
     "Water\n\n0 1\nO 0.0 0.0 0.0\nH 0 0.0 0.0 0.96\nH 0 r*sin 0.0 r*cos\n\n"
     "r*sin 0.929421734763\nr*cos -0.240364803892\n\n",
     {}},
    {"ammonia with a dummy",
     "Ammonia\n\n0 1\nX\nN 1 1.0\nH 2 nh 1 a\nH 2 nh 1 a 3 120.0\nH 2 nh 1 a 3 -120.0\n\nnh 1.012\na 111.2\n\n",
     Ammonia},
    {"formaldehyde", "Formaldehyde\n\n0 1\nC\nO 1 1.203\nH 1 1.099 2 121.8\nH 1 1.099 2 121.8 3 180.0\n\n", Formald},
    {"formaldehyde, mixed",
     "Formaldehyde\n\n0 1\nC 0.0 0.0 0.0\nO 0.0 0.0 1.203\nH 1 1.099 2 121.8\nH 1 1.099 2 121.8 3 180.0\n\n", Formald},
    {"hydrogen peroxide",
     "HOOH\n\n0 1\nH\nO 1 roh\nO 2 roo 1 a\nH 3 roh 2 a 1 d\n\nroh 0.967\nroo 1.456\na 102.3\nd 113.7\n\n", HOOH},
    {"hydrogen cyanide with a dummy", "HCN\n\n0 1\nN\nC 1 1.156\nX 2 1.0 1 90.0\nH 2 1.064 3 90.0 1 180.0\n\n", HCN},
    {"methane, 109.47 replaced",
     "Methane\n\n0 1\nC\nH 1 ch\nH 1 ch 2 109.47\nH 1 ch 2 109.47 3 120.0\nH 1 ch 2 hch 3 -120.0\n\nch 1.09\nhch "
     "109.5\n\n",
     Methane},
};

// The tests drive link 101 only through the fixture's run, fail, dists, bonds and inpcnt, and they
// read /Mol/, the records and the switches afterwards.
class Geom : public GeoFix {};

// Comparing interatomic distances rather than coordinates leaves out the frame the reader puts the
// molecule in.
TEST_F(Geom, CoordinatesMatchAnIndependentParser) {
  for (const Case& c : Cases) {
    // All cases share one test, so the trace names the failing deck.
    SCOPED_TRACE(c.name);
    run(c.input);
    std::vector<real8> ref = c.ref;
    if (ref.empty()) {
      // The Cartesian water: O-H 0.96 on both sides, the angle 104.5
      // (0.929421734763 = 0.96 sin 104.5, -0.240364803892 = 0.96 cos 104.5).
      ref = Water;
    }
    std::vector<real8> d = dists();
    // A dummy atom left in /Mol/ would change the count: ammonia has 6 entries for 4 atoms, but 10
    // with X. The assertion also keeps the loop inside ref.
    ASSERT_EQ(d.size(), ref.size());
    for (std::size_t k = 0; k < d.size(); ++k) EXPECT_NEAR(d[k], ref[k], 1e-8) << k;
  }
}

// Ammonia has five cards but four atoms, so /ZMat/ and /Mol/ are expected to differ in size.
TEST_F(Geom, TheMoleculeInMolAndTheRecords) {
  std::string out = run(Cases[4].input);  // ammonia with a dummy card
  EXPECT_EQ(Mol.NAtoms, 4);
  // The dummy card is dropped from /Mol/: N comes first.
  EXPECT_EQ(std::vector<int4>(Mol.IAn, Mol.IAn + 4), (std::vector<int4>{7, 1, 1, 1}));
  EXPECT_EQ(Mol.ICharg, 0);
  EXPECT_EQ(Mol.Multip, 1);
  // 507 holds the cards with the variable values put in, 570 the variables.
  auto z = std::make_unique<ZMatRec>();
  auto s = std::make_unique<ZSubstRec>();
  // Each record's length must match before xread copies that many words into the structures.
  ASSERT_EQ(itqry(IRwZ), LenZ);
  ASSERT_EQ(itqry(IRwZS), LenS);
  xread(IRwZ, z.get(), LenZ);
  xread(IRwZS, s.get(), LenS);
  EXPECT_EQ(z->NZ, 5);
  EXPECT_EQ(z->NVar, 2);
  // The first card is the dummy X.
  EXPECT_EQ(z->IAnZ[0], -1);
  // The length on card 3 is stored in bohr, and LBl links it to variable 1 (nh).
  EXPECT_NEAR(z->BL[2], 1.012 / PhyCon(1), 1e-14);
  EXPECT_EQ(z->LBl[2], 1);
  // The angle a is stored in radians: atan(1) / 45 = pi / 180, so 111.2 degrees becomes 1.9408.
  EXPECT_NEAR(s->ZVals[1], 111.2 * std::atan(1.0) / 45.0, 1e-14);
  EXPECT_EQ(s->ZFlags[1], 0);
  // /Grdnt/: 0.0, NVar, 0, with room for the forces and the triangle.
  ASSERT_EQ(itqry(IRwGrd), 2 + 2 + 3);
  // This layout mirrors the two header words: a real8 followed by two int4.
  struct {
    real8 e;
    int4 nvar, flag;
  } g;
  fileio(2, -IRwGrd, 2, &g, 0);
  EXPECT_EQ(g.e, 0.0);
  EXPECT_EQ(g.nvar, 2);
  EXPECT_EQ(g.flag, 0);
  // Layer data of one layer: every atom in layer 1, charge and multiplicity.
  EXPECT_GT(itqry(IRwLay), 0);
  // Switch 1: closed shell; switch 14: the units option.
  int4 sw = -1;
  // Multiplicity 1 should leave switch 1 at 0.
  ilsw(2, 1, sw);
  EXPECT_EQ(sw, 0);
  EXPECT_NE(out.find(" Charge =  0 Multiplicity = 1\n"), std::string::npos) << out;
}

// The bond orders here come from the geometry alone. The tuples are (i, j, order) with i < j, and
// atoms are numbered as in /Mol/ (dummies dropped).
TEST_F(Geom, BondsAChemistExpects) {
  struct Bonds {
    const char* input;
    std::vector<std::tuple<int, int, real8>> bonds;
  };
  const std::vector<Bonds> cases = {
      {Cases[0].input, {{1, 2, 1.0}, {1, 3, 1.0}}},
      {Cases[4].input, {{1, 2, 1.0}, {1, 3, 1.0}, {1, 4, 1.0}}},
      {Cases[5].input, {{1, 2, 2.0}, {1, 3, 1.0}, {1, 4, 1.0}}},
      {Cases[7].input, {{1, 2, 1.0}, {2, 3, 1.0}, {3, 4, 1.0}}},
      {Cases[8].input, {{1, 2, 3.0}, {2, 3, 1.0}}},
      {Cases[9].input, {{1, 2, 1.0}, {1, 3, 1.0}, {1, 4, 1.0}, {1, 5, 1.0}}},
      // Formamide, planar: the C-N bond is amide-like.
      {"Formamide\n\n0 1\nC\nO 1 1.22\nN 1 1.35 2 124.0\nH 1 1.10 2 122.0 3 180.0\nH 3 1.01 1 120.0 2 0.0\n"
       "H 3 1.01 1 120.0 2 180.0\n\n",
       {{1, 2, 2.0}, {1, 3, 1.41}, {1, 4, 1.0}, {3, 5, 1.0}, {3, 6, 1.0}}},
  };
  for (const Bonds& b : cases) {
    SCOPED_TRACE(b.input);
    run(b.input);
    EXPECT_EQ(bonds(), b.bonds);
  }
}

// Odd atom numbers are the carbons, because the cards alternate C and H. Each angle step is pi/3
// (atan(1) * 4 / 3), so the hexagon's side equals its radius cc.
TEST_F(Geom, BenzeneRingBondsAreAromatic) {
  // Benzene with C-C 1.39 angstrom: ring bonds 1.5; at 1.45 the bond type.
  for (real8 cc : {1.39, 1.45}) {
    std::string in = "Benzene\n\n0 1\n";
    for (int k = 0; k < 6; ++k) {
      real8 a = k * std::atan(1.0) * 4.0 / 3.0;
      in += "C " + std::to_string(cc * std::cos(a)) + " " + std::to_string(cc * std::sin(a)) + " 0.0\n";
      in +=
          "H " + std::to_string((cc + 1.09) * std::cos(a)) + " " + std::to_string((cc + 1.09) * std::sin(a)) + " 0.0\n";
    }
    run(in + "\n");
    int ring = 0;
    for (auto [i, j, o] : bonds()) {
      if (i % 2 == 1 && j % 2 == 1) {
        ++ring;
        // At 1.39 angstrom (below 1.4) ring bonds read 1.5; at 1.45 they read 1.0.
        EXPECT_EQ(o, cc < 1.4 ? 1.5 : 1.0) << i << "-" << j;
      } else {
        // Each H follows its C on the cards and lies 1.09 angstrom further out, so its only bond
        // is to atom i + 1.
        EXPECT_EQ(j, i + 1);
        EXPECT_EQ(o, 1.0);
      }
    }
    EXPECT_EQ(ring, 6);
  }
}

TEST_F(Geom, InputLinesConsumed) {
  // The molecule ends at the blank card after the variables; the card after
  // it belongs to the next section and stays unread.
  run("HOOH\n\n0 1\nH\nO 1 roh\nO 2 roo 1 a\nH 3 roh 2 a 1 d\n\nroh 0.967\nroo 1.456\na 102.3\nd 113.7\n\nnext\n");
  // The count runs title 1, blank 2, charge card 3, cards 4 to 7, blank 8, variables 9 to 12,
  // blank 13. The "next" card at 14 is not counted.
  EXPECT_EQ(inpcnt(), 13);
  run("Water\n\n0 1\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\nnext\n");
  // Title, blank, charge card, three cards and a blank make 7.
  EXPECT_EQ(inpcnt(), 7);
}

TEST_F(Geom, CartesianInputKeepsNoZMatrix) {
  // With IOp(29) = 1 and plain Cartesian cards, both Z-matrix records stay empty (length 0).
  run("Water\n\n0 1\nO 0.0 0.0 0.0\nH 0.0 0.0 0.96\nH 0.0 0.9 -0.3\n\n", {{29, 1}});
  EXPECT_EQ(Mol.NAtoms, 3);
  EXPECT_EQ(itqry(IRwZ), 0);
  EXPECT_EQ(itqry(IRwZS), 0);
  // C[1][2] is the z of the second atom, converted to bohr.
  EXPECT_NEAR(Mol.C[1][2], 0.96 / PhyCon(1), 1e-14);
}

TEST_F(Geom, CartesianVariables) {
  // With IOp(29) = 100000, each of the 3 * 3 coordinates becomes a variable. Card 3 takes
  // variables 7 to 9, so its x is 7 and its z is 9; ZVals[8] is that z.
  run("Water\n\n0 1\nO 0.0 0.0 0.0\nH 0.0 0.0 0.96\nH 0.0 0.9 -0.3\n\n", {{29, 100000}});
  auto z = std::make_unique<ZMatRec>();
  auto s = std::make_unique<ZSubstRec>();
  xread(IRwZ, z.get(), LenZ);
  xread(IRwZS, s.get(), LenS);
  EXPECT_EQ(z->NVar, 9);
  EXPECT_EQ(z->LBl[2], 7);
  EXPECT_EQ(z->LBeta[2], 9);
  EXPECT_NEAR(s->ZVals[8], -0.3 / PhyCon(1), 1e-14);
  EXPECT_EQ(dists().size(), 3u);
}

TEST_F(Geom, AtomTypesAndValuesGoWithTheAtoms) {
  // Each atom card reads symbol-type-value. "H-5--0.5" carries type 5 and value -0.5, and X
  // carries neither, so index 0 of /Mol/ is O.
  run("Charges\n\n0 1\nX\nO-3-0.25 1 1.0\nH-5--0.5 2 0.96 1 90.0\n\n");
  EXPECT_EQ(Mol.NAtoms, 2);
  EXPECT_EQ(Mol.IAtTyp[0], 3);
  EXPECT_EQ(Mol.IAtTyp[1], 5);
  EXPECT_EQ(Mol.AtmPCh[0], 0.25);
  EXPECT_EQ(Mol.AtmPCh[1], -0.5);
}

TEST_F(Geom, OptimisationFlagsAndUnfreeze) {
  const std::string in =
      "HOOH\n\n0 1\nH\nO 1 roh\nO 2 roo 1 a\nH 3 roh 2 a 1 d\n\nroh 0.967\nroo 1.456 F\n"
      "a 102.3\nd 113.7\n\n";
  std::string out = run(in + "TFTF\n\n", {{29, 1000}});
  EXPECT_NE(out.find(" OptVar=TFTF\n"), std::string::npos) << out;
  auto s = std::make_unique<ZSubstRec>();
  xread(IRwZS, s.get(), LenS);
  EXPECT_EQ(std::vector<int4>(s->ZFlags, s->ZFlags + 4), (std::vector<int4>{0, -1, 0, -1}));
  EXPECT_EQ(inpcnt(), 15);
  // The third character of the flags card is neither T nor F.
  out = fail(in + "TFX\n\n", {{29, 1000}});
  EXPECT_NE(out.find("column 3 of input line 14 holds \"X\": T or F expected"), std::string::npos) << out;
  // The deck ends before any flags card.
  out = fail(in, {{29, 1000}});
  EXPECT_NE(out.find("End of file reading the optimization flags."), std::string::npos) << out;
  // IOp(29) = 2000 clears the frozen mark of roo, so ZFlags[1] becomes 0.
  out = run(in, {{29, 2000}});
  EXPECT_NE(out.find(" Any frozen variables have been unfrozen.\n"), std::string::npos) << out;
  xread(IRwZS, s.get(), LenS);
  EXPECT_EQ(s->ZFlags[1], 0);
}

// Cards 3 and 4 give 109.47 literally and card 5 gives hch 109.5. All three angles end up as
// acos(-1/3), the exact tetrahedral angle, yet only the two literals are counted.
TEST_F(Geom, TetrahedralAnglesReplaced) {
  std::string out = run(Cases[9].input);
  // Two literal angles on cards 3 and 4; the variable hch is replaced
  // without being counted among them.
  EXPECT_NE(out.find("    2 tetrahedral angles replaced.\n"), std::string::npos) << out;
  auto z = std::make_unique<ZMatRec>();
  xread(IRwZ, z.get(), LenZ);
  for (int i = 2; i < 5; ++i) EXPECT_EQ(z->Alpha[i], std::acos(-1.0 / 3.0)) << i;
  // IOp(24) = 2: nothing is replaced.
  out = run(Cases[9].input, {{24, 2}});
  EXPECT_EQ(out.find("tetrahedral"), std::string::npos) << out;
  xread(IRwZ, z.get(), LenZ);
  // With replacement switched off, card 3 keeps 109.47 degrees, stored in radians.
  EXPECT_NEAR(z->Alpha[2], 109.47 * std::atan(1.0) / 45.0, 1e-14);
}

TEST_F(Geom, ConnectivityFromCards) {
  const std::string mol = "Water\n\n0 1\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\n";
  // Mode 2: one card per atom, own number optional; unequal orders meet in
  // the middle.
  std::string out = run(mol + "1 2 1.0 3 1.0\n2 1 2.0\n3\n\n", {{57, 2}});
  EXPECT_NE(out.find(" Inconsistent bond order IJ=    1    2 Order=  1.00  2.00"), std::string::npos) << out;
  EXPECT_EQ(bonds(), (std::vector<std::tuple<int, int, real8>>{{1, 2, 1.5}, {1, 3, 1.0}}));
  // 503: 1 + intowp(3) + intowp(3 * 2) + 3 * 2 words (MaxB 2).
  EXPECT_EQ(itqry(IRwCon), 1 + 2 + 3 + 6);
  // The deck has only one card for three atoms before it ends.
  out = fail(mol + "1 2 1.0\n\n", {{57, 2}});
  EXPECT_NE(out.find("End of file reading connectivity."), std::string::npos) << out;
  out = fail(mol + "1 4 1.0\n", {{57, 2}});
  EXPECT_NE(out.find("Atom out of range in Rd1Con."), std::string::npos) << out;
  // The first card omits its own number, so "2 1.0" binds atom 1 to 2. That leaves four cards for
  // three atoms.
  out = fail(mol + "2 1.0\n2\n3\n1 2 1.0\n\n", {{57, 2}});
  EXPECT_NE(out.find("More connectivity cards than atoms."), std::string::npos) << out;
  // Tens digit 1: a bond added and one deleted after the geometry's.
  run(mol + "2 3 0.5\n1 2 -1\n\n", {{57, 13}});
  EXPECT_EQ(bonds(), (std::vector<std::tuple<int, int, real8>>{{1, 3, 1.0}, {2, 3, 0.5}}));
  // Mode 0 or 1: no connectivity at all; IOp(33) 2 prints it.
  out = run(mol, {{33, 2}});
  EXPECT_NE(out.find(" Connectivity in DoCon:\n     1  O      2  1.00      3  1.00\n"), std::string::npos) << out;
}

// Atom 5 holds four bonds (4, 6, 1, 10), so MaxB is 4. The record then takes 1 + intowp(10) +
// intowp(40) + 40 = 1 + 5 + 20 + 40 words.
TEST_F(Geom, ConnectivityRecordOfTenAtoms) {
  // Ten atoms with at most four bonds: 1 + 5 + 20 + 40 = 66 words, and the
  // lists come back the same from the record (mode 5).
  std::string in = "Decane chain\n\n0 1\n";
  for (int k = 0; k < 10; ++k) in += "C " + std::to_string(1.5 * k) + " 0.0 0.0\n";
  in += "\n";
  for (int k = 1; k <= 10; ++k)
    in += std::to_string(k) + (k > 1 ? " " + std::to_string(k - 1) + " 1.0" : "") +
          (k < 10 ? " " + std::to_string(k + 1) + " 1.0" : "") + (k == 5 ? " 1 1.0 10 1.0" : "") + "\n";
  run(in + "\n", {{57, 2}});
  EXPECT_EQ(itqry(IRwCon), 66);
  auto b = bonds();
  // This run rebuilds the same molecule for mode 5. The bonds 5-1 and 5-10 join atoms far apart on
  // the line, so equal lists show they came back from the record.
  run("Decane chain\n\n0 1\n" + in.substr(in.find("C 0")), {{57, 5}});
  EXPECT_EQ(bonds(), b);
}

TEST_F(Geom, ConnectivityRecordWithoutBonds) {
  // Atoms too far apart to bond: every count 0, MaxB 0, and the record
  // holds the header and the counts alone, 1 + intowp(8) words.
  std::string in = "Eight helium atoms\n\n0 1\n";
  // k's three binary digits place the eight atoms on the corners of a cube with 3.0 angstrom
  // edges.
  for (int k = 0; k < 8; ++k)
    in += "He " + std::to_string(3.0 * (k % 2)) + " " + std::to_string(3.0 * (k / 2 % 2)) + " " +
          std::to_string(3.0 * (k / 4)) + "\n";
  run(in + "\n");
  // Eight counts take intowp(8) = 4 words; with MaxB 0, no bond or order words follow.
  EXPECT_EQ(itqry(IRwCon), 1 + 4);
  EXPECT_TRUE(bonds().empty());
}

TEST_F(Geom, WhatThisBuildDoesNotProvide) {
  const std::string w = Cases[0].input;
  struct Bad {
    std::vector<std::pair<int, int4>> iops;
    const char* msg;
    // The first entry needs two copies of water so that the route's request for structure 3 runs
    // past what the input holds.
    int nstr = 1;  // copies of the water input
  };
  // Each entry pairs IOp settings with the message that must end the link.
  for (const Bad& b : std::vector<Bad>{
           {{{27, 3}, {18, 20}},
            "The input has no structure 3 (the route reads 3): each comes with its title, a blank line, the charge and "
            "multiplicity card and the molecule cards.",
            2},
           {{{52, 2}}, " Atoms in 1 layers were specified for a 2 layer ONIOM!"},
           {{{29, 4}, {52, 2}}, " The model builder builds a molecule of one layer."},
           {{{27, 2}}, "More than one input structure requires red. int. coordinates."},
           {{{27, 2}, {29, 2}}, " Only one structure can be retrieved from the checkpoint file."},
           {{{29, 8}}, " The structure source 8 of IOp(101/29) is none of this build's: its units digit is 0 or 1"},
       }) {
    std::string in;
    for (int k = 0; k < b.nstr; ++k) in += w;
    std::string out = fail(in, b.iops);
    EXPECT_NE(out.find(b.msg), std::string::npos) << out;
  }
}

TEST_F(Geom, BadInputEndsTheLink) {
  struct Bad {
    const char* input;
    const char* msg;
  };
  for (const Bad& b : std::vector<Bad>{
           {"Title\n\n0 1\n\n", "There are no atoms!"},
           {"Title\n\n0 1\nO\nH 1 0.96\n",
            "The input ends within the molecule cards, after line 5: a blank line must follow the last of them."},
           {"Title\n\n", "The input has no molecule: a title section, a blank line, the charge and multiplicity card "
                         "and the molecule cards follow the route section."},
           {"Title only\n", "The input has no molecule:"},
           {"Title\n\n0 0\nO\n\n",
            " Charge and multiplicity card seems defective:\n Input line 3: 0 0\n The card gives the charge first and "
            "then the spin multiplicity 2S+1, which is at least 1 (\"0 1\" for a neutral molecule whose electrons are "
            "all paired, \"0 2\" for one unpaired electron).\n Multiplicity is zero.\n"},
           {"Title\n\n0 1\nO\nH 1 0.96\nH 1 0.96 1 104.5\n\n", "refers to center 1 more than once"},
           {"Title\n\n0 1\nC\nC 1 1.2\nC 2 1.2 1 180.0\nH 3 1.0 2 90.0 1 30.0\n\n",
            " Z-matrix card 4: the reference centres lie on one line; the dihedral angle is undefined.\n"
            " Problem with the z-matrix."},
       }) {
    SCOPED_TRACE(b.input);
    std::string out = fail(b.input);
    EXPECT_NE(out.find(b.msg), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace mrv
