// Roots=N returns the N lowest states of their kind, whatever N, for CI
// singles, TDHF and TDDFT (full and Tamm-Dancoff), on a restart that adds
// a kind of state, and at a near-tie of two states: each job's states
// against those of a step of the same job asking for many more, and
// against NWChem 7.0.2 (lowroots_nwchem.nw).  The Davidson iteration went
// on with only the N lowest roots of its first iterations, so a lower
// state that they did not rank among the N was never found and the next
// one was reported in its place.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "jobrun.h"

namespace mrvjob {

namespace {

class LowRootsJob : public JobDir {};

// NWChem 7.0.2 (lowroots_nwchem.nw): the lowest excitation energies
// (hartree) of each molecule and method.
const std::vector<double> ButCis = {0.252622634, 0.331498147, 0.343179941, 0.344221685, 0.350022023};
const std::vector<double> ButRpa = {0.237344211, 0.323468925, 0.329833530, 0.342504302, 0.346530324};
const std::vector<double> GlyCis = {0.134027613, 0.184335363, 0.329447621, 0.329453033, 0.347296821};
const std::vector<double> GlyTrip = {0.104393021, 0.150186736, 0.153496784, 0.185441614};
const std::vector<double> PyrSing = {0.222188573, 0.245169075, 0.257283422};
const std::vector<double> PyrTrip = {0.132939715, 0.180478690, 0.192267113};

// Singlets and triplets together in the order of their energies.
std::vector<double> merged(const std::vector<double>& A, const std::vector<double>& B) {
  std::vector<double> m = A;
  m.insert(m.end(), B.begin(), B.end());
  std::sort(m.begin(), m.end());
  return m;
}

// The number after Key in Log (NAN when Key is not there).
double after(const std::string& Log, const std::string& Key) {
  const std::size_t p = Log.find(Key);
  return p == std::string::npos ? NAN : std::strtod(Log.c_str() + p + Key.size(), nullptr);
}

// Each job asks for N = 1, 3 and 5 states (glyoxal for 3 with and without
// symmetry too), then for 14 in its last step (CIS and TDHF of
// trans-butadiene and CIS of trans-glyoxal, C2h; TDDFT and TDDFT=TDA of
// formaldehyde, B3LYP, C2v): the N states of each step
// are the N lowest of the last one, and the lowest of all agree with
// NWChem's.  Before, butadiene's third CIS singlet was the Au state at
// 9.3667 eV in place of the Ag one at 9.3384, its TDHF runs missed the Ag
// state at 8.80 eV, and glyoxal's third was the Au state 5.4e-6 hartree
// above the bright Bu one (f = 0.514).  Thiophene's B3LYP/6-31G TDDFT
// (lowthio, C2v) with one state: the bright B2 state at 6.1564 eV (f =
// 0.103), which the ten-state run puts lowest; before, the one state was
// the A1 state 0.047 eV above it.
TEST_F(LowRootsJob, RootsNAreTheLowestNOfARunWithManyMore) {
  struct Case {
    const char* name;
    std::vector<int> n;              // the states of each step
    const std::vector<double>* ref;  // NWChem's lowest states
    double tol;                      // against NWChem
  };
  const Case cases[] = {
      {"lowbutc", {1, 3, 5, 14}, &ButCis, 1e-7},   {"lowbutt", {1, 3, 5, 14}, &ButRpa, 1e-7},
      {"lowgly", {3, 3, 1, 5, 14}, &GlyCis, 1e-7},  {"lowh2co", {1, 3, 5, 14}, nullptr, 0.0},
      {"lowh2cot", {1, 3, 5, 14}, nullptr, 0.0},  {"lowthio", {1, 10}, nullptr, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    const std::vector<std::string> s = jobsteps(log);
    ASSERT_EQ(s.size(), c.n.size()) << log;
    if (std::string(c.name) == "lowthio") EXPECT_EQ(count(s[0], " Excited State   1:   Singlet-B2 "), 1) << s[0];
    const std::vector<State> many = states(s.back());
    ASSERT_EQ(many.size(), std::size_t(c.n.back())) << s.back();
    if (c.ref != nullptr)
      for (std::size_t j = 0; j < c.ref->size(); ++j) EXPECT_NEAR(many[j].e, (*c.ref)[j], c.tol) << j;
    for (std::size_t k = 0; k + 1 < s.size(); ++k) {
      SCOPED_TRACE("step " + std::to_string(k + 1));
      const std::vector<State> got = states(s[k]);
      ASSERT_EQ(got.size(), std::size_t(c.n[k])) << s[k];
      for (std::size_t j = 0; j < got.size(); ++j) {
        EXPECT_NEAR(got[j].e, many[j].e, 1e-7) << j;
        EXPECT_NEAR(got[j].f, many[j].f, 1e-4) << j;
      }
    }
  }
}

// Glyoxal's third singlet is the bright Bu state (f = 0.514), 5.4e-6
// hartree below the Au one, with symmetry and without.
TEST_F(LowRootsJob, TheThirdOfANearTieIsTheLowerState) {
  const std::string log = job("lowgly", 0);
  const std::vector<std::string> s = jobsteps(log);
  ASSERT_GE(s.size(), 2u) << log;
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE("step " + std::to_string(k + 1));
    const std::vector<State> got = states(s[k]);
    ASSERT_EQ(got.size(), 3u) << s[k];
    EXPECT_NEAR(got[2].e, GlyCis[2], 1e-7);
    EXPECT_NEAR(got[2].f, 0.5141392645, 1e-5);
  }
  EXPECT_EQ(count(s[0], " Excited State   3:   Singlet-BU "), 1) << s[0];
}

// A restart that adds a kind of state finds the states of a fresh run and
// numbers them as it does: pyridine's three singlets stored, then three
// singlets and three triplets with the second state requested (its total
// energy that of the second triplet), against a fresh run and NWChem; the
// same without symmetry from three stored triplets; glyoxal's two stored
// singlets, then four of each kind, with and without symmetry.  Before,
// pyridine's restart missed a triplet and requested another state than
// the fresh run, and glyoxal's missed its bright Bu singlet.
TEST_F(LowRootsJob, ARestartThatAddsAKindFindsTheStatesOfAFreshRun) {
  {
    const std::string log = job("lowrpyr", 0);
    const std::vector<std::string> s = jobsteps(log);
    ASSERT_EQ(s.size(), 5u) << log;
    const std::vector<double> both = merged(PyrSing, PyrTrip);
    const std::vector<State> fresh = states(s[2]);
    ASSERT_EQ(fresh.size(), 6u) << s[2];
    for (std::size_t j = 0; j < 6; ++j) EXPECT_NEAR(fresh[j].e, both[j], 1e-7) << j;
    for (std::size_t k : {1u, 4u}) {
      SCOPED_TRACE("step " + std::to_string(k + 1));
      const std::vector<State> got = states(s[k]);
      ASSERT_EQ(got.size(), 6u) << s[k];
      for (std::size_t j = 0; j < 6; ++j) EXPECT_NEAR(got[j].e, fresh[j].e, 1e-8) << j;
      EXPECT_NEAR(after(s[k], " Total Energy, E(CIS) = "), after(s[2], " Total Energy, E(CIS) = "), 1e-8) << s[k];
      EXPECT_NEAR(after(s[k], " Total Energy, E(CIS) = "), donee(s[k]) + PyrTrip[1], 1e-7) << s[k];
    }
  }
  {
    const std::string log = job("lowrgly", 0);
    const std::vector<std::string> s = jobsteps(log);
    ASSERT_EQ(s.size(), 4u) << log;
    const std::vector<double> both = merged(std::vector<double>(GlyCis.begin(), GlyCis.begin() + 4), GlyTrip);
    for (std::size_t k : {1u, 3u}) {
      SCOPED_TRACE("step " + std::to_string(k + 1));
      const std::vector<State> got = states(s[k]);
      ASSERT_EQ(got.size(), 8u) << s[k];
      for (std::size_t j = 0; j < 8; ++j) EXPECT_NEAR(got[j].e, both[j], 1e-7) << j;
    }
  }
}

}  // namespace

}  // namespace mrvjob
