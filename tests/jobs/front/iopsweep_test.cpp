// Every option of the links of a single-point job, each set alone through
// IOp(L/n=v) to a value no keyword sets (-1, 0, 9, 99999): whatever it
// asks, the job ends by a link's own end, normal or an error end with its
// message, never by a signal or an exit that no link chose, and leaves no
// job file and no memory segment behind.  A test of each link and value,
// so that ctest runs them side by side.
#include "jobrun.h"

namespace mrvjob {

namespace {

struct Sweep {
  int link, value;
};

class IOpSweep : public JobDir, public testing::WithParamInterface<Sweep> {};

// Water as a Z-matrix with variables, the smallest molecule on which the
// options of the molecule input reach its symbols, symmetry and layers.
const std::string Water = "O\nH 1 r\nH 1 r 2 a\n\nr 0.96\na 104.5\n\n";

TEST_P(IOpSweep, NoValueEndsAJobOutsideItsLinks) {
  const Sweep s = GetParam();
  std::string bad;
  for (int n = 1; n <= 100; ++n) {
    const std::string iop =
        "IOp(" + std::to_string(s.link) + "/" + std::to_string(n) + "=" + std::to_string(s.value) + ")";
    spill(work / "sw.com", "# HF/STO-3G " + iop + "\n\nw\n\n0 1\n" + Water);
    const Result r = start({Morvane, "sw"}).wait(600);
    const std::string log = slurp(work / "sw.log");
    const std::set<std::string> left = listing();
    if (r.timedout || (r.status != 0 && r.status != 1) || count(log, " Job step ended ") != 0 ||
        left != std::set<std::string>{"sw.com", "sw.log"}) {
      const std::size_t at = log.size() > 600 ? log.size() - 600 : 0;
      bad += iop + ": status " + std::to_string(r.status) + (r.timedout ? " (did not end)" : "") + ", " +
             std::to_string(left.size()) + " files left; the log ends\n" + log.substr(at) + "\n";
    }
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
  }
  EXPECT_EQ(bad, "");
  EXPECT_TRUE(leftsegments().empty());
}

std::vector<Sweep> sweeps() {
  std::vector<Sweep> v;
  for (int link : {101, 301, 302, 401, 502})
    for (int value : {-1, 0, 9, 99999}) v.push_back({link, value});
  return v;
}

INSTANTIATE_TEST_SUITE_P(Jobs, IOpSweep, testing::ValuesIn(sweeps()), [](const testing::TestParamInfo<Sweep>& i) {
  return "L" + std::to_string(i.param.link) + (i.param.value < 0 ? "_m" : "_") + std::to_string(std::abs(i.param.value));
});

}  // namespace
}  // namespace mrvjob
