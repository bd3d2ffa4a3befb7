// Jobs through link 802 after a conventional SCF: the routine each memory
// form and shell chooses, as the log says, and the refusals of a job that
// left no integral file or no orbital window.
#include "jobrun.h"

namespace mrvjob {

namespace {

class TrnJob : public JobDir {};

TEST_F(TrnJob, TheRoutineEachJobTakes) {
  const std::string log = job("trnwat", 0);
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 4) << log;
  EXPECT_EQ(count(log, " RHF INTEGRAL TRANSFORMATION:"), 1) << log;
  EXPECT_EQ(count(log, " TrClos made   1 passes through the AO integrals."), 1) << log;
  EXPECT_EQ(count(log, " Frozen-core window:  NFC=   1 NFV=   0."), 1) << log;
  EXPECT_EQ(count(log, " TrCl80:  13 passes for each MOI."), 0) << log;
  EXPECT_EQ(count(log, " TrCl80:   1 passes for each MOI."), 1) << log;
  EXPECT_EQ(count(log, " (IK/LS) integrals will be saved in memory."), 1) << log;
  EXPECT_EQ(count(log, " TrOpen made   2 passes through the AO integrals."), 1) << log;
  EXPECT_EQ(count(log, " TrOp80:   1 passes for each MOI."), 1) << log;
}

TEST_F(TrnJob, NoIntegralFileOrNoOrbitalWindow) {
  std::string log = job("trndir", 1);
  EXPECT_NE(log.find("holds no integrals: the SCF must keep them on the integral file (SCF=Conventional)"),
            std::string::npos)
      << log;
  log = job("trnorb", 1);
  EXPECT_NE(log.find("The orbital window (file 545, /Orb/) is missing"), std::string::npos) << log;
}

}  // namespace

}  // namespace mrvjob
