// Restarts of link 914 from the states of an earlier job step: start
// vectors of the kind and number asked for whatever was stored, and stored
// vectors carried onto orbitals the second step's SCF turned.
#include <cmath>
#include <cstdio>

#include "jobrun.h"

namespace mrvjob {

namespace {

class ExciteRst : public JobDir {};

// The energies (eV) each Davidson iteration of a step prints, in order.
std::vector<std::vector<double>> davits(const std::string& Step) {
  std::vector<std::vector<double>> it;
  const std::string head = " Excitation Energies [eV] at current iteration:\n";
  for (std::size_t p = Step.find(head); p != std::string::npos; p = Step.find(head, p + 1)) {
    std::vector<double> e;
    std::size_t q = p + head.size();
    int k = 0;
    double v = 0.0;
    while (std::sscanf(Step.c_str() + q, " Root %d :%lf", &k, &v) == 2) {
      e.push_back(v);
      q = Step.find('\n', q) + 1;
    }
    it.push_back(e);
  }
  return it;
}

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
      {"    3 stored states: 3 singlets, 0 triplets, 0 of neither kind; 0 fit the triplets asked for, 3 fresh "
       "guesses added.\n",
       {WatTrip[0], WatTrip[1], WatTrip[2]},
       0,
       3},
      {"    3 stored states: 0 singlets, 3 triplets, 0 of neither kind; 3 fit the singlets and triplets asked for, 3 "
       "fresh guesses added.\n",
       {WatTrip[0], WatSing[0], WatTrip[1], WatTrip[2], WatSing[1], WatSing[2]},
       3,
       3},
      {"    6 stored states: 3 singlets, 3 triplets, 0 of neither kind; 3 fit the singlets asked for, 2 fresh "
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
// stored ones, give the stored energies in the first iteration (1e-8 eV)
// and converge within two.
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
    EXPECT_LE(two.size(), 2u) << s[1];
    const std::vector<double>& last = one.back();
    ASSERT_EQ(two[0].size(), last.size()) << s[1];
    for (std::size_t k = 0; k < last.size(); ++k) EXPECT_NEAR(two[0][k], last[k], 1e-8) << k;
    const std::vector<State> a = states(s[0]), b = states(s[1]);
    ASSERT_EQ(a.size(), 3u) << s[0];
    ASSERT_EQ(b.size(), a.size()) << s[1];
    for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(b[k].e, a[k].e, 1e-10) << k;
  }
}

}  // namespace

}  // namespace mrvjob
