// The spatial label of an open shell's excited state: the product of the
// reference's representation and the excitation's, not the excitation's
// alone (which labels the state only over a totally symmetric reference).
#include "jobrun.h"

namespace mrvjob {

namespace {

class ExSymJob : public JobDir {};

// The label after the spin text of each state line (" Excited State   1:
// ?Spin  -A1 ...": "A1").
std::vector<std::string> statelabels(const std::string& Log) {
  std::vector<std::string> l;
  const std::string key = " Excited State ";
  for (std::size_t p = Log.find(key); p != std::string::npos; p = Log.find(key, p + 1)) {
    const std::size_t d = Log.find('-', p), e = Log.find(' ', d);
    l.push_back(Log.substr(d + 1, e - d - 1));
  }
  return l;
}

TEST_F(ExSymJob, AnOpenShellsStatesAreTheReferenceTimesTheExcitation) {
  struct Case {
    const char* name;
    std::vector<std::string> want;
    std::vector<double> e;  // Psi4 1.3.2's whole matrix (excite/cislow_psi4.py), hartree
  };
  const Case cases[] = {
      // PH2, 2B1 (the odd electron in 2b1): the first state fills the beta
      // b1 hole from the a1 lone pair (a B1 excitation), so it is 2A1; then
      // B2, A2, B2 (A2, B2 and A2 excitations).
      {"osymph2", {"A1", "B2", "A2", "B2"}, {0.121277095, 0.231812928, 0.235357481, 0.252184163}},
      // CH3, D3h, 2A2" (e' filled in both spins): e' -> a2" of the beta
      // spin (E") gives an E' pair, a2" -> a1' of the alpha spin (A2") the
      // 2A1' state.
      {"osymch3c", {"E'", "E'", "A1'", "E'", "E'", "E\""}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    EXPECT_EQ(statelabels(log), c.want) << log;
    const std::vector<State> got = states(log);
    ASSERT_EQ(got.size(), c.want.size()) << log;
    for (std::size_t k = 0; k < c.e.size(); ++k) EXPECT_NEAR(got[k].e, c.e[k], 1e-7) << k;
    EXPECT_EQ(count(log, "symmetry could not be determined"), 0) << log;
  }
}

// A degenerate state cut by the number of states asked for, its partner
// not among them, is labelled as the pair: the space its images under
// the group's operations span is the pair's.  s-Triazine STO-3G (D3h,
// exsymcut.com): the third of three CIS and of three TDHF triplets, the
// ninth of nine CIS singlets and the third state of three of each kind,
// each one component of a pair, against the runs that hold the whole
// pair (the steps after them).  Psi4's whole matrices (exsymcut_psi4.py):
// the levels, each of two states (to 2e-8, which the default convergence
// of the states leaves).  Before, each cut state was "?Sym"
// (" Excited state symmetry could not be determined.").
TEST_F(ExSymJob, AStateCutFromItsDegeneratePartnerIsLabelledAsThePair) {
  struct Case {
    std::size_t cut, whole;  // steps
    std::size_t k;           // the cut state (from 0), the pair's first state in the whole run
    double e;                // the level (hartree)
  };
  const Case cases[] = {
      {0, 4, 2, 0.1535044636},  // CIS triplets
      {1, 5, 2, 0.1478302198},  // TDHF triplets
      {2, 6, 8, 0.3725263094},  // CIS singlets
      {3, 4, 2, 0.1535044636},  // CIS both kinds: the triplet
  };
  const std::string log = job("exsymcut", 0);
  const std::vector<std::string> s = jobsteps(log);
  ASSERT_EQ(s.size(), 7u) << log;
  EXPECT_EQ(count(log, "symmetry could not be determined"), 0) << log;
  EXPECT_EQ(count(log, "?Sym"), 0) << log;
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.cut + 1));
    const std::vector<std::string> cut = statelabels(s[c.cut]), whole = statelabels(s[c.whole]);
    const std::vector<State> ec = states(s[c.cut]), ew = states(s[c.whole]);
    ASSERT_GT(cut.size(), c.k) << s[c.cut];
    ASSERT_GT(whole.size(), c.k + 1) << s[c.whole];
    ASSERT_EQ(ec.size(), cut.size());
    ASSERT_EQ(ew.size(), whole.size());
    // The cut state is one component of the pair; the pair is whole in
    // the other run, and the three carry one label of two dimensions.
    if (c.cut != 3) EXPECT_EQ(cut.size(), c.k + 1) << s[c.cut];
    EXPECT_NEAR(ec[c.k].e, c.e, 2e-8);
    EXPECT_NEAR(ew[c.k].e, c.e, 2e-8);
    EXPECT_NEAR(ew[c.k + 1].e, c.e, 2e-8);
    EXPECT_EQ(cut[c.k].substr(0, 1), "E") << cut[c.k];
    EXPECT_EQ(cut[c.k], whole[c.k]);
    EXPECT_EQ(cut[c.k], whole[c.k + 1]);
  }
}

}  // namespace

}  // namespace mrvjob
