// How a job step ends: whichever way it fails, its log says so in one
// verdict line, which agrees with the exit status; only the times and the
// file lengths may follow it.
#include "jobrun.h"

namespace mrvjob {

namespace {

class Verdict : public JobDir {};

const std::string VdH2 = "H2\n\n0 1\nH\nH 1 0.74\n\n";
const std::string VdWater = "Water\n\n0 1\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\n";
// The analytic surface of the stand-in energy link 9115 (rxsurf.com), whose
// points each take more than one step.
const std::string VdSurface = "Reaction path on an analytic surface\n\n0 1\nC\nH 1 R1\nO 1 R2 2 110.0\n\nR1 2.0\nR2 2.0\n\n"
                            "                    -1.0\n  -0.10000   0.00000   0.50000\n";

// The verdict lines of a log: its normal end, an error end, and the line of
// a step ended from outside its links (by a signal, by an exit the link
// did not make).
std::vector<std::string> vdlines(const std::string& Log) {
  std::vector<std::string> v;
  std::istringstream in(Log);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(" Normal termination") || line.starts_with(" Error termination") ||
        line.starts_with(" Job step ended "))
      v.push_back(line);
  return v;
}

// What follows the verdict Line of Log: the times and file lengths of the
// step alone.
void vdlast(const std::string& Log, const std::string& Line) {
  const std::size_t at = Log.rfind(Line + "\n");
  ASSERT_NE(at, std::string::npos) << Log;
  std::istringstream rest(Log.substr(at + Line.size() + 1));
  for (std::string line; std::getline(rest, line);)
    EXPECT_TRUE(line.starts_with(" Job cpu time:") || line.starts_with(" Elapsed time:") ||
                line.starts_with(" File lengths (MBytes):"))
        << "after the verdict: " << line;
}

}  // namespace

TEST_F(Verdict, EveryEndOfAStepHasItsVerdictLine) {
  // A stand-in for link 9115 that kills itself at its first run.
  const fs::path wrap = top / "kill";
  fs::create_directory(wrap);
  spill(wrap / "l9115.exe", "#!/bin/sh\nkill -9 $$\n");
  fs::permissions(wrap / "l9115.exe", fs::perms::owner_all);
  const std::string killing = "MORVA_EXEDIR=" + wrap.string() + ":" + BinDir + ":" + TestLinkDir;
  const struct {
    const char* what;
    std::string input;
    int status;
    std::string verdict;  // the start of the verdict line
    std::string before;   // a line the log holds before it ("" none)
    std::string env;
  } cases[] = {
      {"a normal end", "# HF/STO-3G\n\n" + VdH2, 0, " Normal termination of Morvane 7.", ""},
      {"a step that goes on after an SCF that did not converge",
       "# HF/STO-3G SCF=(MaxIter=2) IOp(502/13=1)\n\n" + VdWater, 2, " Normal termination of Morvane 7.",
       " Warning: an SCF of this job step did not converge"},
      {"an SCF that does not converge", "# HF/STO-3G SCF=(MaxIter=2)\n\n" + VdWater, 1,
       " Error termination in ML502, status 1.", ""},
      // The reaction path's link sets the error switch and goes on to the
      // end of the route: no link ends in error, the route does.
      {"a reaction-path point that runs out of steps",
       "# ReactionPath=(HessInput,Points=4,MaxCycle=1) Links=(101,9115,115) Units=AU\n\n" + VdSurface, 1,
       " Error termination in ML115, status 1.", " Optimization stopped."},
      {"a keyword refused by link 1", "# HF/STO-3G NoSuchKeyword\n\n" + VdH2, 1, " Error termination in ML1, status 1.",
       ""},
      {"a molecule refused by link 101", "# HF/STO-3G\n\nXx\n\n0 1\nXx\n\n", 1,
       " Error termination in ML101, status 1.", ""},
      {"a multiplicity refused by link 301", "# HF/STO-3G\n\nH2\n\n0 2\nH\nH 1 0.74\n\n", 1,
       " Error termination in ML301, status 1.", ""},
      {"a link killed by a signal",
       "# ReactionPath=(HessInput,Points=4) Links=(101,9115,115) Units=AU\n\n" + VdSurface, 1,
       " Job step ended by signal 9 (Killed)", "", killing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    spill(work / "vd.com", c.input);
    const Result r = run({Morvane, "vd"}, c.env.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.env});
    const std::string log = slurp(work / "vd.log");
    EXPECT_EQ(r.status, c.status) << log << r.err;
    const std::vector<std::string> v = vdlines(log);
    ASSERT_EQ(v.size(), 1u) << log;
    EXPECT_TRUE(v[0].starts_with(c.verdict)) << v[0];
    vdlast(log, v[0]);
    if (!c.before.empty()) {
      EXPECT_LT(log.find(c.before), log.find(v[0])) << log;
    }
    EXPECT_EQ(listing(), (std::set<std::string>{"vd.com", "vd.log"}));
    fs::remove(work / "vd.log");
  }
}

}  // namespace mrvjob
