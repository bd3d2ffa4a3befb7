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

}  // namespace

}  // namespace mrvjob
