// Restarts of link 914 from the states of an earlier job step: start
// vectors of the kind and number asked for whatever was stored, and stored
// vectors carried onto orbitals the second step's SCF turned.
#include <cmath>
#include <cstdio>

#include "jobrun.h"

namespace mrvjob {

namespace {

class ExciteRst : public JobDir {};

// Water 6-31G* at the geometry of ciswat.com, NWChem 7.0.2's CIS (the
// inputs of excite_test.cpp): the lowest singlets and triplets.
const double WatSing[] = {0.352497127, 0.420784676, 0.455804373, 0.526789355, 0.572807499};
const double WatTrip[] = {0.316991038, 0.394615391, 0.397189183};

// Each step restarts from the states the step before it left on the
// checkpoint file (IOp(914/49=2)) and asks for other ones: three triplets
// from three singlets, three of each kind from the triplets, five singlets
// from three of each.  The stored states of the kind asked for are kept,
// the others dropped, fresh guesses make up the roots sought, and every
// step gives the states of the problem it asked for.
TEST_F(ExciteRst, TheStatesAskedForWhateverTheStoredOnesAre) {
  const std::string log = job("cisrsk", 0);
  const std::vector<std::string> s = jobsteps(log);
  ASSERT_EQ(s.size(), 4u) << log;
  struct Want {
    const char* line;
    std::vector<double> e;
    int singlets, triplets;
  };
  const Want want[] = {
      {"", {WatSing[0], WatSing[1], WatSing[2]}, 3, 0},
      {"    3 stored states: 3 singlets, 0 triplets, 0 of neither kind; 0 fit the triplets asked for, 12 fresh "
       "guesses added.\n",
       {WatTrip[0], WatTrip[1], WatTrip[2]},
       0,
       3},
      {"    3 stored states: 0 singlets, 3 triplets, 0 of neither kind; 3 fit the singlets and triplets asked for, 21 "
       "fresh guesses added.\n",
       {WatTrip[0], WatSing[0], WatTrip[1], WatTrip[2], WatSing[1], WatSing[2]},
       3,
       3},
      {"    6 stored states: 3 singlets, 3 triplets, 0 of neither kind; 3 fit the singlets asked for, 17 fresh "
       "guesses added.\n",
       {WatSing[0], WatSing[1], WatSing[2], WatSing[3], WatSing[4]},
       5,
       0},
  };
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE("step " + std::to_string(k + 1));
    if (*want[k].line) {
      EXPECT_EQ(count(s[k], want[k].line), 1) << s[k];
    }
    const std::vector<State> got = states(s[k]);
    ASSERT_EQ(got.size(), want[k].e.size()) << s[k];
    for (std::size_t j = 0; j < got.size(); ++j) EXPECT_NEAR(got[j].e, want[k].e[j], 1e-8) << j;
    EXPECT_EQ(count(s[k], ":   Singlet-"), want[k].singlets) << s[k];
    EXPECT_EQ(count(s[k], ":   Triplet-"), want[k].triplets) << s[k];
    EXPECT_EQ(count(s[k], "DivMsk"), 0) << s[k];
  }
}

// The second step's SCF turns the degenerate orbitals of the first (the
// e' pair of the CH3 radical, UHF; the pi pair of LiH, RHF): the stored
// vectors, carried onto the new orbitals through their overlaps with the
// stored ones, give the stored energies in the first iteration (1e-8 eV),
// as its lowest roots.
TEST_F(ExciteRst, StoredStatesOverTurnedOrbitalsAreCarriedOntoTheNewOnes) {
  for (const char* name : {"cisrotc", "cisrotl"}) {
    SCOPED_TRACE(name);
    const std::string log = job(name, 0);
    const std::vector<std::string> s = jobsteps(log);
    ASSERT_EQ(s.size(), 2u) << log;
    const std::vector<std::vector<double>> one = davits(s[0]), two = davits(s[1]);
    ASSERT_FALSE(one.empty()) << s[0];
    ASSERT_FALSE(two.empty()) << s[1];
    EXPECT_EQ(count(s[1], " The stored vectors are carried onto the present orbitals.\n"), 1) << s[1];
    // The three states asked for, the lowest roots of both.
    const std::vector<double>& last = one.back();
    ASSERT_GE(last.size(), 3u) << s[0];
    ASSERT_GE(two[0].size(), 3u) << s[1];
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(two[0][k], last[k], 1e-8) << k;
    const std::vector<State> a = states(s[0]), b = states(s[1]);
    ASSERT_EQ(a.size(), 3u) << s[0];
    ASSERT_EQ(b.size(), a.size()) << s[1];
    for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(b[k].e, a[k].e, 1e-10) << k;
  }
}

// The number after Key in Log, a D exponent read as E (NAN when Key is not
// there).
double numd(const std::string& Log, const std::string& Key) {
  const std::size_t p = Log.find(Key);
  if (p == std::string::npos) return NAN;
  std::string v = Log.substr(p + Key.size(), 40);
  for (char& c : v)
    if (c == 'D') c = 'E';
  return std::strtod(v.c_str(), nullptr);
}

// The spin and spatial label of each state line (" Excited State   1:
// Singlet-A2 ...": "Singlet-A2").
std::vector<std::string> kinds(const std::string& Log) {
  std::vector<std::string> l;
  const std::string key = " Excited State ";
  for (std::size_t p = Log.find(key); p != std::string::npos; p = Log.find(key, p + 1)) {
    const std::size_t a = Log.find_first_not_of(' ', Log.find(':', p) + 1), e = Log.find(' ', Log.find('-', a));
    l.push_back(Log.substr(a, e - a));
  }
  return l;
}

// A restart numbers its states by energy as a fresh run does, so that
// Root=N names the same state with or without it: each step of cisrsn.com
// against the singlets and triplets of a fresh run (NWChem's, above), the
// requested state's total energy, its forces and its CIS-MP2 energy
// against those of fresh steps.  Restarted, the stored singlet was kept as
// state 1 ahead of a lower triplet, and the forces and the correction
// were the singlet's.  Two states asked for from three stored are two
// states reported.
TEST_F(ExciteRst, ARestartNumbersItsStatesByEnergyAsAFreshRunDoes) {
  const std::string log = job("cisrsn", 0);
  const std::vector<std::string> s = jobsteps(log);
  ASSERT_EQ(s.size(), 8u) << log;
  const std::vector<double> both = {WatTrip[0], WatSing[0], WatTrip[1], WatTrip[2], WatSing[1], WatSing[2]};
  const std::vector<std::string> bothk = {"Triplet-B1", "Singlet-B1", "Triplet-A1",
                                          "Triplet-A2", "Singlet-A2", "Singlet-A1"};
  struct Want {
    std::vector<double> e;
    std::vector<std::string> k;
    int root;
  };
  const Want want[] = {
      {{WatSing[0], WatSing[1], WatSing[2]}, {"Singlet-B1", "Singlet-A2", "Singlet-A1"}, 1},
      {{WatSing[0], WatSing[1]}, {"Singlet-B1", "Singlet-A2"}, 1},
      {both, bothk, 1},  // from the stored singlets, with forces
      {both, bothk, 2},  // from the stored densities
      {{WatTrip[0], WatTrip[1], WatTrip[2]}, {"Triplet-B1", "Triplet-A1", "Triplet-A2"}, 2},
      {both, bothk, 1},  // from the stored triplets, CIS-MP2
      {both, bothk, 1},  // fresh, with forces
      {both, bothk, 1},  // fresh, CIS-MP2
  };
  for (std::size_t k = 0; k < s.size(); ++k) {
    SCOPED_TRACE("step " + std::to_string(k + 1));
    const std::vector<State> got = states(s[k]);
    ASSERT_EQ(got.size(), want[k].e.size()) << s[k];
    for (std::size_t j = 0; j < got.size(); ++j) EXPECT_NEAR(got[j].e, want[k].e[j], 1e-8) << j;
    EXPECT_EQ(kinds(s[k]), want[k].k) << s[k];
    EXPECT_NEAR(numd(s[k], " Total Energy, E(CIS) = "), donee(s[k]) + want[k].e[want[k].root - 1], 1e-8) << s[k];
  }
  const std::vector<double> g = gradtab(s[2], 3), f = gradtab(s[6], 3);
  ASSERT_EQ(g.size(), 9u) << s[2];
  ASSERT_EQ(f.size(), 9u) << s[6];
  for (std::size_t j = 0; j < 9; ++j) EXPECT_NEAR(g[j], f[j], 1e-7) << j;
  EXPECT_NEAR(numd(s[5], " E(CIS-MP2)= "), numd(s[7], " E(CIS-MP2)= "), 1e-7);
}

// The states chosen on a restart (IOp(914/39=-1), the input's card) are
// the states returned: from formaldehyde's four stored states (A2, B1, A1,
// B2), "3 1" gives the A2 and A1 states in the order of their energies,
// then "2" of those two the A1 alone; from three states of the NH2
// doublet, "2 1" gives the two lowest with the lowest as the requested
// state.  The stored states not chosen came back before (the second
// vector set kept its order and served as extra vectors), and a chosen
// order stood for the states' numbers.  Psi4's whole matrices
// (cislow_psi4.py, the inputs of cislow_test.cpp).
TEST_F(ExciteRst, TheStatesChosenOnARestartAreTheStatesReturned) {
  struct Step {
    std::vector<double> e;
    std::vector<std::string> k;
    const char* chosen;
  };
  struct Case {
    const char* name;
    double scf;
    std::vector<Step> steps;  // after the first
  };
  const double a2 = 0.171095317, a1 = 0.377135958, n1 = 0.101742239, n2 = 0.270750206;
  const Case cases[] = {
      {"cisrsc",
       -113.8653165254,
       {{{a2, a1}, {"Singlet-A2", "Singlet-A1"}, "     2 states chosen for AABB\n"},
        {{a1}, {"Singlet-A1"}, "     1 states chosen for AABB\n"}}},
      {"cisrsu", -55.5551241564, {{{n1, n2}, {"?Spin  -A1", "?Spin  -B2"}, "     2 states chosen for AABB\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    const std::vector<std::string> s = jobsteps(log);
    ASSERT_EQ(s.size(), c.steps.size() + 1) << log;
    for (std::size_t k = 0; k < c.steps.size(); ++k) {
      SCOPED_TRACE("step " + std::to_string(k + 2));
      const Step& w = c.steps[k];
      const std::string& t = s[k + 1];
      EXPECT_EQ(count(t, w.chosen), 1) << t;
      EXPECT_NEAR(donee(t), c.scf, 1e-8) << t;
      const std::vector<State> got = states(t);
      ASSERT_EQ(got.size(), w.e.size()) << t;
      for (std::size_t j = 0; j < got.size(); ++j) EXPECT_NEAR(got[j].e, w.e[j], 1e-7) << j;
      EXPECT_EQ(kinds(t), w.k) << t;
      EXPECT_NEAR(numd(t, " Total Energy, E(CIS) = "), c.scf + w.e[0], 1e-7) << t;
    }
  }
}

// States of one energy are numbered by one rule on every road, so that a
// restart numbers them as a fresh run does and Root=N takes the same
// state: singlet before triplet, then by label.  Carbon monoxide 6-31G
// TDHF (exordrst.com), six states of each kind asked for, restarted from
// two stored singlets and from the start: every state alike, its Pi and
// Delta pairs B1 before B2 and A1 before A2, and the 1Sigma- and
// 3Sigma- pair at 9.1348 eV the singlet (state 8, the state asked for)
// before the triplet.  Before, the restart numbered the triplet Pi pair's
// components B2, B1 where the fresh run had B1, B2, and both put the
// triplet Sigma- first.  Psi4's whole matrices (exordrst_psi4.py).
TEST_F(ExciteRst, StatesOfOneEnergyAreNumberedAlikeAfterARestart) {
  const std::string log = job("exordrst", 0);
  const std::vector<std::string> s = jobsteps(log);
  ASSERT_EQ(s.size(), 3u) << log;
  const double t1 = 0.1920663508, t2 = 0.2235238954, t3 = 0.2899474337, s1 = 0.3110610249, st = 0.3356970253,
               s2 = 0.3619974195, t4 = 0.4697821700, s3 = 0.5576338333, s4 = 0.5697867585;
  const std::vector<double> e = {t1, t1, t2, t3, t3, s1, s1, st, st, s2, s2, t4, t4, s3, s4, s4};
  const std::vector<std::string> k = {"Triplet-B1", "Triplet-B2", "Triplet-A1", "Triplet-A1", "Triplet-A2",
                                      "Singlet-B1", "Singlet-B2", "Singlet-A2", "Triplet-A2", "Singlet-A1",
                                      "Singlet-A2", "Triplet-B1", "Triplet-B2", "Singlet-A1", "Singlet-B1",
                                      "Singlet-B2"};
  for (std::size_t j : {1, 2}) {
    SCOPED_TRACE(j == 1 ? "restarted" : "fresh");
    const std::vector<State> got = states(s[j]);
    ASSERT_EQ(got.size(), e.size()) << s[j];
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i].e, e[i], 2e-9) << i;
    EXPECT_EQ(kinds(s[j]), k) << s[j];
    const std::size_t at = s[j].find(" This state for optimization");
    ASSERT_NE(at, std::string::npos) << s[j];
    EXPECT_EQ(s[j].compare(s[j].rfind(" Excited State ", at), 30, " Excited State   8:   Singlet-"), 0) << s[j];
    EXPECT_NEAR(numd(s[j], " Total Energy, E(RPA) = "), donee(s[j]) + st, 2e-9) << s[j];
  }
}

}  // namespace

}  // namespace mrvjob
