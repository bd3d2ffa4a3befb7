// Raw options of the links of the LST guess (107), the reaction path
// (115), the layered model (120), the MCSCF set-up (405) and the CIS
// second derivatives (1014) given values those links give no meaning:
// each was seen to end a job normally with a wrong or missing number, to
// print a number that does not fit its field, or to end in error deep in
// a link with a message that named no option.  Each is refused now by the
// job start, before any link runs, naming the option and its values; and
// the values that have a meaning but broke a link give its result.
#include <algorithm>

#include "jobrun.h"

namespace mrvjob {
namespace ioproads {
namespace {

class IOpRoads : public JobDir {
 protected:
  // Runs the deck as j.com; its log.
  std::string job(const std::string& Deck, int Status) {
    spill(work / "j.com", Deck);
    const Result r = start({Morvane, "j"}).wait(300);
    EXPECT_FALSE(r.timedout);
    EXPECT_EQ(r.status, Status);
    const std::string log = slurp(work / "j.log");
    EXPECT_EQ(listing(), (std::set<std::string>{"j.com", "j.log"}));
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
    return log;
  }
};

const std::string Water = "O\nH 1 0.96\nH 1 0.96 2 104.5\n\n";
std::string deck(const std::string& Route, const std::string& Mol = Water) {
  return Route + "\n\nt\n\n0 1\n" + Mol;
}

// The two ends of the LST path: HCN and HNC.
const std::string HCN =
    "C\nN 1 rcn\nH 1 rch 2 180.0\nVariables:\nrcn 1.153\nrch 1.070\n\nHNC\n\n0 1\nC\nN 1 rcn\nH 2 rnh 1 "
    "180.0\nVariables:\nrcn 1.169\nrnh 0.995\n\n";

TEST_F(IOpRoads, ValuesWithoutMeaningAreRefusedBeforeAnyLink) {
  const struct {
    const char* route;
    const char* why;  // what the value did before
    const char* refusal;
  } cases[] = {
      {"# HF/STO-3G LST IOp(107/6=-1)", "ended in link 502: the route's pass limit of link 107 reached",
       " IOp(107/6=-1): the most steps of the search, or points of the scan, is a count (0: 20 steps, or 9 points; "
       "as with LST=MaxSteps=N)."},
      {"# HF/STO-3G LST IOp(107/22=9)", "paired no atom: \"corresponds to atom 0\"",
       " IOp(107/22=9): the product's atoms are paired with the reactant's 0 by element and distance, 1 in the "
       "same order (LST=SameOrder) or 2 as read (LST=ReadOrder)."},
      {"# HF/STO-3G ReactionPath IOp(115/8=-1)", "a negative trust radius: a bond length of NaN",
       " IOp(115/8=-1): the trust radius of a step is a count of hundredths of a bohr (0: 0.1, or 0.3)."},
      {"# HF/STO-3G ReactionPath IOp(115/42=-1)", "a normal end after the first point",
       " IOp(115/42=-1): the points on each side run from 1 to 200, or to 400 on a path of one direction (0: 6; "
       "as with ReactionPath=Points=N)."},
      {"# HF/STO-3G ReactionPath IOp(115/5=-1)", "an error end without a message",
       " IOp(115/5=-1): the stationary point sought has 0 negative eigenvalues"},
      {"# HF/STO-3G ReactionPath IOp(115/6=-2147483648)", "a pass limit of -2147483646 links",
       " IOp(115/6=-2147483648): the most steps to find each point is a count"},
      {"# HF/STO-3G ReactionPath IOp(115/7=-1)", "a negative threshold: no point converged",
       " IOp(115/7=-1): the convergence threshold of a point is a count of millionths (0: 0.0003)."},
      {"# HF/STO-3G ReactionPath IOp(115/10=9)", "the link's own refusal after the first SCF",
       " IOp(115/10=9): the force constants come from 0 to 8"},
      {"# ONIOM(HF/STO-3G:HF/STO-3G) IOp(120/52=9)", "a normal end without the extrapolated energy",
       " IOp(120/52=9): its units digit, the layers of the model, is 2 or 3"},
      {"# ONIOM(HF/STO-3G:HF/STO-3G) IOp(120/52=-1)", "a normal end without the extrapolated energy",
       " IOp(120/52=-1): the layers have at most two digits"},
      {"# ONIOM(HF/STO-3G:HF/STO-3G) IOp(120/53=99999)", "an error end: a grid point without an energy",
       " IOp(120/53=99999): the step of a run of link 120 has at most three digits"},
      {"# CASSCF(4,4,SetUp)/STO-3G IOp(405/17=-2147483648)", "\"CAS(**, 4)\" in the link's refusal",
       " IOp(405/17=-2147483648): the active electrons are 1 or more (N of CASSCF(N,n))."},
      {"# CASSCF(4,4,SetUp)/STO-3G IOp(405/18=-2147483648)", "\"CAS( 4,**)\" in the link's refusal",
       " IOp(405/18=-2147483648): the active orbitals are 1 or more (n of CASSCF(N,n))."},
      {"# CASSCF(4,4,SetUp)/STO-3G IOp(405/72=-1)", "a normal end that kept no configuration",
       " IOp(405/72=-1): the irreducible representations kept are up to eight digits, each an irrep from 1 to 8 "
       "(0: 87654321, every one)."},
      {"# CASSCF(4,4,SetUp)/STO-3G IOp(405/72=9)", "the link's refusal: no orbital of irrep 9",
       " IOp(405/72=9): each digit names an irrep from 1 to 8 (a digit 0 none)."},
      {"# CASSCF(4,4,SetUp)/STO-3G IOp(405/29=2147483647)", "a normal end printing 2147483647 in a 5-column field",
       " IOp(405/29=2147483647): the core orbitals of the weight generation are a count up to 99999."},
      {"# CASSCF(4,4,SetUp)/STO-3G IOp(405/21=99999)", "a normal end with flags of value 9",
       " IOp(405/21=99999): its tens digit, the Slater-determinant basis, is 0 or 1."},
      {"# CASSCF(4,4,SetUp)/STO-3G IOp(405/25=2147483647)", "the link read the input for limits",
       " IOp(405/25=2147483647): the flags of the configuration generation are ten bits: 0 to 1023."},
      {"# CASSCF(4,4,SetUp)/STO-3G IOp(405/45=-1)", "a normal end with -1 GVB pairs",
       " IOp(405/45=-1): the GVB pairs added to the active space are a count (0: none)."},
      {"# CASSCF(4,9,SetUp)/STO-3G IOp(405/46=-1)", "the link's refusal on the strings route",
       " IOp(405/46=-1): the CSF basis is 0, the Gelfand route, or its units digit names the basis"},
      {"# CIS/STO-3G Polar IOp(1014/13=2147483647)", "the link's refusal after the excited states",
       " IOp(1014/13=2147483647): the degrees differentiated are 1 the nuclei, 10 the field (Polar), 11 both "
       "(Freq; 0 the same): its units digit (the nuclei) and its tens digit (the field) are each 0 or 1."},
      {"# CIS/STO-3G Polar IOp(1014/13=9)", "the link's refusal after the excited states",
       " IOp(1014/13=9): its units digit, the nuclei, is 0 or 1"},
      {"# CIS/STO-3G Polar IOp(1014/12=9)", "the link's refusal after the excited states",
       " IOp(1014/12=9): the method is 5, a CIS state (0 the same: CIS Freq, CIS Polar), or 1, the SCF's "
       "polarizability alone (Polar without CIS)."},
      {"# CIS/STO-3G Polar IOp(1014/23=9)", "\"IOrbTp=9 is passed on as it is\" and a normal end",
       " IOp(1014/23=9): the orbital formalism of the MO integral derivatives is 1 non-canonical"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.route) + " (before: " + c.why + ")");
    const std::string route = c.route;
    const std::string log = job(deck(route, route.find(" LST") != std::string::npos ? HCN : Water), 1);
    EXPECT_NE(log.find(c.refusal), std::string::npos) << log.substr(log.size() > 1500 ? log.size() - 1500 : 0);
    // Link 1 refuses: no other link started.
    EXPECT_EQ(count(log, "(Enter "), 1) << log.substr(log.size() > 1500 ? log.size() - 1500 : 0);
    EXPECT_NE(log.find(" Error termination in ML1,"), std::string::npos);
  }
}

// A reaction path's energy column of a second method (IOp(115/58)) without
// the IRCMax run that enters it printed a column of zeros and
// " IRCMax Energy= 0" under a normal end: link 115 refuses it at the path's
// first pass.  The HCN <-> HNC transition structure with its RHF/STO-3G
// energy and Cartesian force constants (Psi4 1.3.2's, as rxnpath/rxhcn.com).
TEST_F(IOpRoads, AnEnergyColumnWithoutItsRunIsRefused) {
  const std::string ts =
      "C\nN 1 RCN\nH 1 RCH 2 A\n\nRCN 1.2213545577\nRCH 1.2019832756\nA 72.7706040404\n\n"
      "        -91.564851020899\n"
      "      0.0000      0.0000      0.0000      0.0000      0.0000      0.0000\n"
      "      0.0000      0.0000      0.0000\n"
      " 0.152987448 0.000000000-0.000000672-0.040615266 0.000000000 1.028136158\n"
      " 0.106123052 0.000000000 0.067656052-0.024243384 0.000000000 0.000000710\n"
      " 0.000000000 0.000000000-0.000000691 0.008070272 0.000000000-1.091726620\n"
      "-0.016473316 0.000000000 1.106645956-0.259110500 0.000000000-0.027040785\n"
      "-0.081879668 0.000000000 0.008403044 0.340990169 0.000000000-0.000000039\n"
      " 0.000000000 0.000000000-0.000000019 0.000000000 0.000000000 0.000000058\n"
      " 0.032544995 0.000000000 0.063590462-0.051182736 0.000000000-0.014919336\n"
      " 0.018637741 0.000000000-0.048671126\n\n";
  for (const char* v : {"1", "9", "10"}) {
    SCOPED_TRACE(v);
    const std::string log =
        job(deck("# HF/STO-3G ReactionPath=(FCInput,Points=2) IOp(115/58=" + std::string(v) + ")", ts), 1);
    EXPECT_NE(log.find(" IOp(115/58=" + std::string(v) +
                       ") keeps the energy of a second method along the path, which no run of link 115 on this "
                       "route entered: that energy is asked for with IRCMax=(Energy=Method/Basis); leave the "
                       "option out."),
              std::string::npos)
        << log.substr(log.size() > 1500 ? log.size() - 1500 : 0);
    EXPECT_EQ(log.find("IRCMax Energy="), std::string::npos);
    EXPECT_NE(log.find(" Error termination in ML115,"), std::string::npos);
  }
}

// The elementary generators alone, asked for by bit 0 of IOp(405/25),
// ended in error ("fileio: file 613 does not exist"): the matrix elements
// went on to read the generator blocks that the Gelfand route leaves out
// then.  Now they are left out too, as with the hundreds digit of
// IOp(405/21); water's CAS(4,4) singlet has 20 configurations, the count
// of the Weyl-Paldus formula (1/(n+1)) C(n+1, N/2-S) C(n+1, N/2+S+1) =
// (1/5) C(5,2) C(5,3): the reference configuration and the 19 listed
// after it.
TEST_F(IOpRoads, ElementaryGeneratorsAloneByEitherOption) {
  for (const char* o : {"405/25=1", "405/21=100"}) {
    SCOPED_TRACE(o);
    const std::string log = job(deck("# CASSCF(4,4,SetUp)/STO-3G IOp(" + std::string(o) + ")"), 0);
    EXPECT_NE(log.find(" ELEMENTARY GENERATORS ONLY"), std::string::npos);
    EXPECT_EQ(count(log, "SYMMETRY TYPE  = 1"), 19u) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_EQ(log.find("does not exist"), std::string::npos);
  }
}

// An active space too large for its two columns is named whole in the
// set-up's refusal (it printed "CAS(**, 4)").
TEST_F(IOpRoads, AnIllegalActiveSpaceIsNamedWhole) {
  const std::string log = job(deck("# CASSCF(4,4,SetUp)/STO-3G IOp(405/17=99999)"), 1);
  EXPECT_NE(log.find(" Illegal values: Multiplicity= 1 CAS(99999, 4)\n"), std::string::npos);
  EXPECT_EQ(log.find("**"), std::string::npos);
}

// The largest step count of the LST search (LST=MaxSteps=2147483647) ended
// at its first pass: the route's pass limit, 3 more than the steps,
// wrapped to -2147483646.  The search ends where it ends with 20 steps
// (its maximum within 3 steps), at the same last energy; and the largest
// print level of IOp(107/34) (IOp(34) + 1 wrapped to a negative level)
// prints the coordinates of the ends that IOp(107/34=9) prints.
TEST_F(IOpRoads, TheLargestLSTCountsKeepTheirMeaning) {
  const std::string a = job(deck("# HF/STO-3G LST=(MaxSteps=20)", HCN), 0);
  const std::string b = job(deck("# HF/STO-3G LST=(MaxSteps=2147483647) IOp(107/34=2147483647)", HCN), 0);
  ASSERT_FALSE(dones(a).empty());
  ASSERT_EQ(dones(a).size(), dones(b).size());
  EXPECT_NEAR(dones(b).back().e, dones(a).back().e, 1e-9);
  EXPECT_NE(b.find(" LST path maximum found."), std::string::npos);
  EXPECT_EQ(count(a, "Coince:  after translation:"), 0u);
  EXPECT_GT(count(b, "Coince:  after translation:"), 0u);
}

}  // namespace
}  // namespace ioproads
}  // namespace mrvjob
