// Link 101 in whole jobs: the front end, link 1, link 101 (and the
// runtime's test link 9002 after it).
#include "jobrun.h"

namespace mrvjob {

namespace {

// The line every normally ending run prints; counting it gives how many runs in one log finished,
// and the checkpoint test expects it twice.
const std::string Normal = " Normal termination of Morvane 7.\n";

class MolJob : public JobDir {};

TEST_F(MolJob, MoleculesRunToNormalTermination) {
  for (const char* name : {"l101water", "l101hooh", "l101nh3", "l101h2co"}) {
    SCOPED_TRACE(name);
    input(std::string(name) + ".com");
    Result r = run({Morvane, name});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string log = slurp(work / (std::string(name) + ".log"));
    // Each molecule must print its normal end, its Z-matrix heading and its charge and
    // multiplicity line exactly once, so a repeated or a missing line fails.
    EXPECT_EQ(count(log, Normal), 1) << log;
    EXPECT_EQ(count(log, " Symbolic Z-matrix:\n"), 1) << log;
    EXPECT_EQ(count(log, " Charge =  0 Multiplicity = 1\n"), 1) << log;
  }
}

TEST_F(MolJob, TheNextLinkReadsAfterTheMolecule) {
  std::string log = job("l101cart", 0);
  // The line after the molecule must be echoed once, so link 101 stopped reading at the molecule's
  // end and left that line for the link after it.
  EXPECT_EQ(count(log, " Input line: \"Line after the molecule\""), 1) << log;
  EXPECT_EQ(count(log, Normal), 1) << log;
}

TEST_F(MolJob, BadInputEndsTheJobWithItsMessage) {
  struct Bad {
    const char* name;
    const char* msg;
  };
  for (const Bad& b : {Bad{"l101mult0", " Multiplicity is zero.\n"}, Bad{"l101short", " End of file in ZSymb.\n"}}) {
    SCOPED_TRACE(b.name);
    input(std::string(b.name) + ".com");
    Result r = run({Morvane, b.name});
    // Each bad input must exit with status 1, print its own message and the ML101 error line once,
    // and never print the normal end.
    EXPECT_EQ(r.status, 1);
    std::string log = slurp(work / (std::string(b.name) + ".log"));
    EXPECT_EQ(count(log, b.msg), 1) << log;
    EXPECT_EQ(count(log, " Error termination in ML101, status 1.\n"), 1) << log;
    EXPECT_EQ(count(log, Normal), 0) << log;
  }
}

TEST_F(MolJob, AMoleculeFromTheCheckpointFile) {
  std::string log = job("l101chk", 0);
  // The log must end normally twice, and only one Z-matrix comes from the checkpoint file;
  // l101run.chk must still exist after the job.
  EXPECT_EQ(count(log, Normal), 2) << log;
  EXPECT_EQ(count(log, " Z-Matrix taken from the checkpoint file:\n"), 1) << log;
  EXPECT_EQ(count(log, " Recover connectivity data from disk.\n"), 1) << log;
  EXPECT_TRUE(fs::exists(work / "l101run.chk"));
}

}  // namespace

}  // namespace mrvjob
