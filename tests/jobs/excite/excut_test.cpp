// A degenerate level cut at the last state asked for: which of its
// members is kept is the same on every road, the first of the level in
// the order of the report (singlets, triplets, neither; then the label in
// ASCII order), so that Root=N names one state.  Before, carbon
// monoxide's twelfth state was the B2 half of its pair from the whole
// matrix and the B1 half from the Davidson iteration, and nitrous oxide's
// sixth singlet B2 after a restart and B1 from the start.
#include "jobrun.h"

namespace mrvjob {

namespace {

class ExCutJob : public JobDir {};

// The label ("?Spin  -B1", "Singlet-B2") of each state line, by number.
std::vector<std::string> cutlabels(const std::string& Log) {
  std::vector<std::string> s;
  for (std::size_t p = Log.find(" Excited State "); p != std::string::npos; p = Log.find(" Excited State ", p + 1)) {
    const std::size_t c = Log.find(':', p) + 1;
    const std::size_t b = Log.find_first_not_of(' ', c);
    s.push_back(Log.substr(b, Log.find("  ", Log.find('-', b)) - b));
  }
  return s;
}

// Each job's steps: their states of one kind against NWChem 7.0.2's
// (hartree), the label of every state and every energy equal on every
// road, the cut level's first member kept.  Carbon monoxide as UHF,
// 6-31G, TDHF: NWChem's odft with exact exchange, rpa, 16 roots (its 12th
// and 13th are one Pi pair at 0.469782211).  Nitrous oxide (N-N 1.128,
// N-O 1.184 A), 6-31G, RHF TDHF: NWChem's rpa singlets (the 6th and 7th
// one Pi pair at 0.427988903); its triplets, whose lowest root is
// imaginary (the RHF has a triplet instability, where NWChem stops), are
// compared between the roads alone.
TEST_F(ExCutJob, TheSameMemberOfACutLevelOnEveryRoad) {
  const struct Case {
    const char* job;
    std::vector<std::size_t> steps;  // the steps compared
    const char* kind;                // the states compared with the reference
    std::vector<double> e;           // their energies, in order
    std::size_t cut;                 // the state (from 1) whose level is cut
    const char* kept;                // its label
  } cases[] = {
      {"excutco",
       {0, 1},
       "?Spin",
       {0.192066382, 0.192066382, 0.223523968, 0.289947500, 0.289947500, 0.311061064, 0.311061064, 0.335697090,
        0.335697090, 0.361997483, 0.361997483, 0.469782211},
       12,
       "?Spin  -B1"},
      {"excutn2o",
       {1, 2},
       "Singlet",
       {0.181901457, 0.215168385, 0.215168385, 0.396181523, 0.396181523, 0.427988903},
       12,
       "Singlet-B1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    const std::string log = job(c.job, 0);
    const std::vector<std::string> steps = jobsteps(log);
    ASSERT_GT(steps.size(), c.steps.back()) << log;
    std::vector<std::string> lab0;
    std::vector<State> got0;
    for (const std::size_t k : c.steps) {
      SCOPED_TRACE(k);
      const std::vector<State> got = states(steps[k]);
      const std::vector<std::string> lab = cutlabels(steps[k]);
      ASSERT_EQ(lab.size(), got.size()) << steps[k];
      ASSERT_GE(lab.size(), c.cut) << steps[k];
      std::vector<double> e;
      for (std::size_t j = 0; j < got.size(); ++j)
        if (lab[j].rfind(c.kind, 0) == 0) e.push_back(got[j].e);
      ASSERT_EQ(e.size(), c.e.size()) << steps[k];
      for (std::size_t j = 0; j < e.size(); ++j) EXPECT_NEAR(e[j], c.e[j], 2e-7) << j;
      EXPECT_EQ(lab[c.cut - 1], c.kept) << steps[k];
      if (lab0.empty()) {
        lab0 = lab;
        got0 = got;
        continue;
      }
      EXPECT_EQ(lab, lab0);
      ASSERT_EQ(got.size(), got0.size());
      for (std::size_t j = 0; j < got.size(); ++j) EXPECT_NEAR(got[j].e, got0[j].e, 1e-8) << j;
    }
    EXPECT_EQ(count(log, Normal), int(steps.size())) << log;
  }
}

}  // namespace

}  // namespace mrvjob
