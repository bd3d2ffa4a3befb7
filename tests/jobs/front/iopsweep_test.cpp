// Every option of the links of a single-point job (101, 301, 302, 401,
// 502) set through IOp(L/n=v) to a value no keyword sets (-1, 0, 9,
// 99999): whatever it asks, the job ends by a link's own end, normal or an
// error end with its message, never by a signal or an exit that no link
// chose, and leaves no job file and no memory segment behind.
//
// One job sets option n of every link at once, so that each option costs
// a fraction of a job: a link that ends the job in error leaves the
// options of the links after it untried, and they run again in a job of
// their own; a refusal of link 1, before any link runs, sends each option
// to a job alone.  A test of each value and quarter of the options, so
// that ctest runs them side by side.
#include "jobrun.h"

namespace mrvjob {
// Its own namespace: the test files compile in batches, where the local
// names of another file would clash with these.
namespace iopsweep {
namespace {

struct Sweep {
  int value, first;  // the value, and the first of the 25 options
};

class IOpSweep : public JobDir, public testing::WithParamInterface<Sweep> {};

// Water as a Z-matrix with variables, the smallest molecule on which the
// options of the molecule input reach its symbols, symmetry and layers.
const std::string Water = "O\nH 1 r\nH 1 r 2 a\n\nr 0.96\na 104.5\n\n";
const std::vector<int> Road = {101, 301, 302, 401, 502};

TEST_P(IOpSweep, NoValueEndsAJobOutsideItsLinks) {
  const Sweep s = GetParam();
  std::string bad;
  for (int n = s.first; n < s.first + 25; ++n) {
    // Sets of links whose option n is still to be tried, each in one job.
    std::vector<std::vector<int>> todo = {Road};
    while (!todo.empty()) {
      const std::vector<int> links = todo.back();
      todo.pop_back();
      std::string iops;
      for (const int l : links)
        iops += (iops.empty() ? "" : ",") + std::to_string(l) + "/" + std::to_string(n) + "=" + std::to_string(s.value);
      spill(work / "sw.com", "# HF/STO-3G IOp(" + iops + ")\n\nw\n\n0 1\n" + Water);
      const Result r = start({Morvane, "sw"}).wait(600);
      const std::string log = slurp(work / "sw.log");
      const std::set<std::string> left = listing();
      for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
      if (r.timedout || (r.status != 0 && r.status != 1) || count(log, " Job step ended ") != 0 ||
          left != std::set<std::string>{"sw.com", "sw.log"}) {
        const std::size_t at = log.size() > 600 ? log.size() - 600 : 0;
        bad += "IOp(" + iops + "): status " + std::to_string(r.status) + (r.timedout ? " (did not end)" : "") + ", " +
               std::to_string(left.size()) + " files left; the log ends\n" + log.substr(at) + "\n";
        continue;
      }
      if (r.status == 0) continue;
      // An error end: the links after the one that ended were not reached.
      const std::size_t at = log.rfind(" Error termination in ML");
      const int ended = at == std::string::npos ? 0 : std::atoi(log.c_str() + at + 24);
      if (ended == 1 && links.size() > 1)
        for (const int l : links) todo.push_back({l});
      std::vector<int> after;
      for (const int l : links)
        if (ended > 1 && l > ended) after.push_back(l);
      if (!after.empty()) todo.push_back(after);
    }
  }
  EXPECT_EQ(bad, "");
  EXPECT_TRUE(leftsegments().empty());
}

std::vector<Sweep> sweeps() {
  std::vector<Sweep> v;
  for (int value : {-1, 0, 9, 99999})
    for (int first : {1, 26, 51, 76}) v.push_back({value, first});
  return v;
}

INSTANTIATE_TEST_SUITE_P(Jobs, IOpSweep, testing::ValuesIn(sweeps()), [](const testing::TestParamInfo<Sweep>& i) {
  return (i.param.value < 0 ? "m" : "v") + std::to_string(std::abs(i.param.value)) + "_from" +
         std::to_string(i.param.first);
});

}  // namespace
}  // namespace iopsweep
}  // namespace mrvjob
