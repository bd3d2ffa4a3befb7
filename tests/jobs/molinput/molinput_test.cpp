// Link 101 in whole jobs: the front end, link 1, link 101 (and the
// runtime's test link 9002 after it).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "jobrun.h"

namespace mrvjob {

namespace {

// Psi4 1.3.2 RHF/STO-3G energies of the Cartesian molecules of l101dummy.com.
constexpr double PsiNH3 = -55.4540041838, PsiHCN = -91.6751475327;

class MolJob : public JobDir {};

TEST_F(MolJob, MoleculesRunToNormalTermination) {
  for (const char* name : {"l101water", "l101hooh", "l101nh3", "l101h2co"}) {
    SCOPED_TRACE(name);
    input(std::string(name) + ".com");
    Result r = run({Morvane, name});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string log = slurp(work / (std::string(name) + ".log"));
    EXPECT_EQ(count(log, Normal), 1) << log;
    EXPECT_EQ(count(log, " Symbolic Z-matrix:\n"), 1) << log;
    EXPECT_EQ(count(log, " Charge =  0 Multiplicity = 1\n"), 1) << log;
    EXPECT_EQ(count(log, " Warning: atoms"), 0) << log;
  }
}

// Atoms closer than a bond allows: the job runs, and the log names the pair
// at once, after the molecule.  Two atoms far closer than any bond but not
// at one place (1e-5 angstrom, a nuclear repulsion of 5e4 hartree); and
// under Units=AU, numbers written in angstrom, which put O and H 0.957924
// bohr (0.506906 angstrom) apart, 0.5226 of the sum of their covalent radii
// (0.66 + 0.31 angstrom): bonds at about half their length, which the first
// warning lets pass.  The same water written in bohr gets no warning.
TEST_F(MolJob, AtomsFarCloserThanABondAreNamed) {
  struct Case {
    const char* name;
    std::string warning;  // empty: none
    int status = 0;       // the job's: the SCF of atoms so close prints a virial ratio of stars, no result
  } cases[] = {
      {"l101close",
       " Warning: atoms 1 (H) and 2 (H) are 0.000010 Angstrom apart, less than 0.5 times the sum of their covalent "
       "radii (0.6200 Angstrom); check the molecule.\n",
       1},
      {"l101auang",
       " Warning: Units=AU reads the coordinates in bohr, and atoms 1 (O) and 2 (H) are then 0.9579 bohr (0.5069 "
       "Angstrom) apart, 0.52 times the sum of their covalent radii (2 pairs are below 0.7 times that sum).\n"
       " Are the numbers in Angstrom?  Then leave Units=AU out: Angstrom is the default.\n"},
      {"l101aubohr", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, c.status);
    EXPECT_EQ(count(log, " Warning:"), c.warning.empty() ? 0 : 1) << log;
    if (c.warning.empty()) continue;
    EXPECT_EQ(count(log, c.warning), 1) << log;
    EXPECT_LT(log.find(" Warning:"), log.find(" SCF Done:")) << log;
  }
}

TEST_F(MolJob, TheNextLinkReadsAfterTheMolecule) {
  std::string log = job("l101cart", 0);
  EXPECT_EQ(count(log, " Input line: \"Line after the molecule\""), 1) << log;
  EXPECT_EQ(count(log, Normal), 1) << log;
}

TEST_F(MolJob, BadInputEndsTheJobWithItsMessage) {
  struct Bad {
    const char* name;
    const char* msg;
  };
  for (const Bad& b :
       {Bad{"l101mult0", " Multiplicity is zero.\n"},
        Bad{"l101short", " The input ends within the molecule cards, after line 7: a blank line must follow the last of "
                         "them.\n"},
        Bad{"l101qstord", " Structure 2 has C as atom 1, structure 1 H.\n"}}) {
    SCOPED_TRACE(b.name);
    input(std::string(b.name) + ".com");
    Result r = run({Morvane, b.name});
    EXPECT_EQ(r.status, 1);
    std::string log = slurp(work / (std::string(b.name) + ".log"));
    EXPECT_EQ(count(log, b.msg), 1) << log;
    EXPECT_EQ(count(log, " Error termination in ML101, status 1.\n"), 1) << log;
    EXPECT_EQ(count(log, Normal), 0) << log;
  }
}

TEST_F(MolJob, AMoleculeFromTheCheckpointFile) {
  std::string log = job("l101chk", 0);
  EXPECT_EQ(count(log, Normal), 2) << log;
  EXPECT_EQ(count(log, " Z-Matrix taken from the checkpoint file:\n"), 1) << log;
  EXPECT_EQ(count(log, " Recover connectivity data from disk.\n"), 1) << log;
  EXPECT_TRUE(fs::exists(work / "l101run.chk"));
}

// Redundant internal coordinates go to the checkpoint file with their edits
// and come back from it: the bond added in step 1 is there to remove in
// step 2, gone in step 3, and the structure is the same in steps 2 and 3.
TEST_F(MolJob, RedundantCoordinatesThroughTheCheckpointFile) {
  std::string log = job("l101red", 0);
  EXPECT_EQ(count(log, Normal), 3) << log;
  EXPECT_EQ(count(log, " Adding R(    2,    3)\n Adding A(    2,    1,    3)\n"), 1) << log;
  EXPECT_EQ(count(log, " Redundant internal coordinates taken from checkpoint file:\n"), 2) << log;
  EXPECT_EQ(count(log, " Removing R(    2,    3)\n"), 2) << log;
  EXPECT_EQ(count(log, " Not in the list of coordinates: nothing removed.\n"), 1) << log;
  const std::size_t s2 = log.find("Water from the checkpoint file, the H-H bond"),
                    s3 = log.find("Water from the checkpoint file again");
  ASSERT_NE(s2, std::string::npos);
  ASSERT_NE(s3, std::string::npos);
  EXPECT_LT(log.find(" Not in the list of coordinates: nothing removed.\n"), std::string::npos);
  EXPECT_GT(log.find(" Not in the list of coordinates: nothing removed.\n"), s3);
  auto zmat = [&](std::size_t From) {
    std::size_t a = log.find(" Z-matrix:\n", From), b = log.find('\n', a) + 1;
    while (log.compare(b, 3, "   ") == 0) b = log.find('\n', b) + 1;  // the card lines
    return log.substr(a, b - a);
  };
  EXPECT_EQ(zmat(s2), zmat(s3));
  EXPECT_NE(zmat(s2).find(" O "), std::string::npos) << zmat(s2);
}

// An edit card sets O-O of hydrogen peroxide (O-H 0.970, O-O 1.460, O-O-H
// 100.0, H-O-O-H 120.0) to 1.400 angstrom: the coordinates no card touched
// keep their values (they moved to 0.975 angstrom and 101.45 degrees).
TEST_F(MolJob, AnEditMovesOnlyTheCoordinateItNames) {
  const std::string log = job("l101hooed", 0);
  ASSERT_EQ(count(log, Normal), 1) << log;
  const std::size_t p = log.rfind("Standard orientation:");
  ASSERT_NE(p, std::string::npos) << log;
  double x[4][3] = {};
  std::size_t q = p;
  for (int k = 0; k < 5; ++k) q = log.find('\n', q) + 1;
  for (int a = 0; a < 4; ++a) {
    int n = 0, z = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + q, "%d %d %lf %lf %lf", &n, &z, &x[a][0], &x[a][1], &x[a][2]), 5) << log;
    q = log.find('\n', q) + 1;
  }
  auto d = [&](int i, int j) { return std::hypot(x[i][0] - x[j][0], x[i][1] - x[j][1], x[i][2] - x[j][2]); };
  auto ang = [&](int i, int j, int k) {
    double c = 0;
    for (int m = 0; m < 3; ++m) c += (x[i][m] - x[j][m]) * (x[k][m] - x[j][m]);
    return std::acos(c / (d(i, j) * d(k, j))) * 180.0 / 3.14159265358979323846;
  };
  // The coordinates are printed to 1e-6 angstrom.
  EXPECT_NEAR(d(0, 1), 1.400, 2e-6);
  EXPECT_NEAR(d(0, 2), 0.970, 2e-6);
  EXPECT_NEAR(d(1, 3), 0.970, 2e-6);
  EXPECT_NEAR(ang(1, 0, 2), 100.0, 5e-4);
  EXPECT_NEAR(ang(0, 1, 3), 100.0, 5e-4);
  EXPECT_EQ(count(log, "cannot be had"), 0) << log;
}

// Two input structures are read one after the other, each into its own
// slot: each list carries the bond lengths of its own Cartesian cards, and
// each structure's edit cards act on its own list (the H-H bond is not in
// the first list to remove, and is added to the second).  The two lists
// are then merged into one, which holds the added bond.
TEST_F(MolJob, TwoStructuresEachWithItsOwnList) {
  input("l101two.com");
  const Result r = run({Morvane, "l101two"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string log = slurp(work / "l101two.log");
  const std::string head = " Redundant internal coordinates (angstrom, degrees):\n";
  const std::size_t l1 = log.find(head), l2 = log.find(head, l1 + 1),
                    l3 = log.find(" Redundant internal coordinates common to the 2 input structures");
  ASSERT_NE(l2, std::string::npos) << log;
  ASSERT_NE(l3, std::string::npos) << log;
  EXPECT_EQ(log.find(head, l2 + 1), std::string::npos) << log;
  // R(1,2) and R(1,3) of each list against the O-H distances of its cards.
  const struct {
    std::size_t from, to;
    double y, z;  // of the hydrogen atoms, the oxygen atom at the origin
  } str[] = {{l1, l2, 0.76, 0.59}, {l2, l3, 0.90, 0.40}};
  for (const auto& s : str) {
    for (const std::string name : {"R(1,2)", "R(1,3)"}) {
      const std::size_t p = log.find(" " + name + " ", s.from);
      ASSERT_LT(p, s.to) << name << log;
      EXPECT_NEAR(std::strtod(log.c_str() + p + name.size() + 2, nullptr), std::hypot(s.y, s.z), 1e-4) << name;
    }
  }
  const std::size_t none = log.find(" Not in the list of coordinates: nothing removed.\n"),
                    add = log.find(" Adding R(    2,    3)\n");
  EXPECT_GT(none, l1);
  EXPECT_LT(none, l2);
  EXPECT_GT(add, l2);
  EXPECT_EQ(count(log, " Adding R("), 1) << log;
  EXPECT_NE(log.find(" R(2,3) ", l3), std::string::npos) << log;
  EXPECT_EQ(count(log, Normal), 1) << log;
}

// The three values of each coordinate of a printed common list: structure
// 1, structure 2, the transition-state structure.
std::vector<double> qstrow(const std::string& Log, const std::string& Name) {
  const std::size_t h = Log.find(" Redundant internal coordinates common to the");
  const std::size_t p = Log.find(" " + Name + " ", h);
  if (h == std::string::npos || p == std::string::npos) return {};
  const char* c = Log.c_str() + p + Name.size() + 2;
  std::vector<double> v;
  for (int k = 0; k < 3; ++k) {
    char* e = nullptr;
    v.push_back(std::strtod(c, &e));
    c = e;
  }
  return v;
}

// A QST pair, the linear H3 exchange: the transition-state structure
// between reactant and product has both bonds at their mean, 1.35 angstrom
// (the numbers to 1e-8 are checked in links/molinput), and straight.
TEST_F(MolJob, QSTStructureBetweenReactantAndProduct) {
  const std::string log = job("l101qst", 0);
  EXPECT_EQ(count(log, Normal), 1) << log;
  const struct {
    const char* name;
    double r, p, ts;
  } rows[] = {{"R(1,2)", 0.70, 2.00, 1.35}, {"R(2,3)", 2.00, 0.70, 1.35}, {"L(1,2,3,0,0)", 0, 0, 0}};
  for (const auto& w : rows) {
    SCOPED_TRACE(w.name);
    const std::vector<double> v = qstrow(log, w.name);
    ASSERT_EQ(v.size(), 3u) << log;
    EXPECT_NEAR(v[0], w.r, 1e-4);
    EXPECT_NEAR(v[1], w.p, 1e-4);
    EXPECT_NEAR(v[2], w.ts, 1e-4);
  }
  // HCN and HNC, both linear: the structure between them would pass the
  // carbon through the nitrogen (C-N 0.798 angstrom).  Refused, the atoms
  // named, before any link computes with it.
  const std::string lin = job("l101qstlin", 1);
  EXPECT_EQ(count(lin,
                  " The interpolated structure has atoms 2 (C) and 3 (N) 0.798 angstrom apart,\n closer than 0.882 "
                  "angstrom (0.6 times the sum of their covalent radii):\n"),
            1)
      << lin;
  EXPECT_EQ(count(lin, " Atoms too close in the interpolated structure.\n Error termination in ML101"), 1) << lin;
}

// Dummy centres place atoms and are then dropped: ammonia and HCN built
// with a dummy centre have the SCF energy of the same molecules given by
// Cartesian cards (the coordinates themselves are compared in
// links/molinput), and that of Psi4 1.3.2 at those geometries (RHF/STO-3G,
// scf_type pk, e_convergence 1e-11).
TEST_F(MolJob, DummyCentresLeaveTheMoleculeAsCartesianCardsGiveIt) {
  const std::string log = job("l101dummy", 0);
  EXPECT_EQ(count(log, Normal), 4) << log;
  const std::vector<Done> d = dones(log);
  ASSERT_EQ(d.size(), 4u) << log;
  EXPECT_NEAR(d[0].e, d[1].e, 1e-9);
  EXPECT_NEAR(d[2].e, d[3].e, 1e-9);
  EXPECT_NEAR(d[1].e, PsiNH3, 1e-6);
  EXPECT_NEAR(d[3].e, PsiHCN, 1e-6);
}

// Ethanol in three layers with hydrogen link atoms: the cards are read with
// their layers, the three charge and multiplicity pairs are printed; a
// doublet for the ten electrons of the high-level model is refused.
TEST_F(MolJob, ThreeLayerMolecule) {
  const std::string log = job("l101oni3", 0);
  EXPECT_EQ(count(log, Normal), 1) << log;
  EXPECT_EQ(count(log,
                  " Charge =  0 Multiplicity = 1\n Charge =  0 Multiplicity = 1 in medium level.\n"
                  " Charge =  0 Multiplicity = 1 in low level.\n"),
            1)
      << log;
  // The cards as read: the link atoms (H) of the medium and low carbons and
  // the centres they are bonded to.
  EXPECT_EQ(count(log, "  L    H        2     0.00000\n"), 1) << log;
  EXPECT_EQ(count(log, "  M    H        3     0.00000\n"), 1) << log;
  const std::string bad = job("l101onichg", 1);
  EXPECT_EQ(count(bad,
                  " The high-level model has 10 electrons with charge 0: multiplicity 2 is not possible.\n"
                  " Inconsistent charges and multiplicities of the layers.\n"),
            1)
      << bad;
  EXPECT_EQ(count(bad, Normal), 0) << bad;
}

// A layered model on a route that computes would be computed as one whole
// molecule at one level: refused without the layered route (ONIOM).
TEST_F(MolJob, LayeredCalculationsAreRefused) {
  struct Case {
    const char* name;
    const char* why;
  } cases[] = {{"l101onisp", " The job asks for 3 layers.\n"}, {"l101onifld", " Molecule card 6 is in layer Low.\n"}};
  for (const Case& c : cases) {
    const std::string log = job(c.name, 1);
    EXPECT_EQ(count(log, std::string(c.why) +
                             " A layered (ONIOM) model needs the route keyword ONIOM(High:Low) or "
                             "ONIOM(High:Medium:Low): this route would compute the whole molecule at one level.\n"
                             " Error termination in ML101, status 1.\n"),
              1)
        << log;
    EXPECT_EQ(donee(log), 0.0);
  }
}

// The coordinates of each printed list of a log, in order, each with the
// frozen mark of its line ("  F" after the value) or without it.
std::vector<std::vector<std::pair<std::string, bool>>> redtabs(const std::string& Log) {
  const std::string head = " Redundant internal coordinates (angstrom, degrees):\n";
  std::vector<std::vector<std::pair<std::string, bool>>> tabs;
  for (std::size_t p = Log.find(head); p != std::string::npos; p = Log.find(head, p + 1)) {
    tabs.emplace_back();
    for (std::size_t l = p + head.size(); l < Log.size();) {
      const std::size_t e = Log.find('\n', l);
      const std::string line = Log.substr(l, e - l);
      char name[32] = {};
      int k = 0;
      if (std::sscanf(line.c_str(), "%d %31s", &k, name) != 2 || k != static_cast<int>(tabs.back().size()) + 1) break;
      tabs.back().emplace_back(name, line.size() > 3 && line.compare(line.size() - 3, 3, "  F") == 0);
      l = e + 1;
    }
  }
  return tabs;
}

// Atoms held fixed: by their cards ("O -1 x y z") in step 1, every atom by
// its layer (IOp(18) millions digit 1, one layer) in step 2.  The
// coordinates among held atoms alone are generated frozen, the others
// active.
TEST_F(MolJob, CoordinatesOfHeldAtomsAreGeneratedFrozen) {
  const std::string log = job("l101frz", 0);
  EXPECT_EQ(count(log, Normal), 2) << log;
  using Tab = std::vector<std::pair<std::string, bool>>;
  const auto tabs = redtabs(log);
  ASSERT_EQ(tabs.size(), 2u) << log;
  EXPECT_EQ(tabs[0], (Tab{{"R(1,2)", true}, {"R(1,3)", false}, {"A(2,1,3)", false}})) << log;
  EXPECT_EQ(tabs[1], (Tab{{"R(1,2)", true},
                          {"R(1,3)", true},
                          {"R(1,4)", true},
                          {"A(2,1,3)", true},
                          {"A(2,1,4)", true},
                          {"A(3,1,4)", true}}))
      << log;
}

}  // namespace

}  // namespace mrvjob
