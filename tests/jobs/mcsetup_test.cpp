// Jobs through the MCSCF set-up (link 405): the set-up alone ends the job
// normally, a full MCSCF ends it in error after the set-up (the iterations
// are not part of the suite); either way nothing is left behind.
#include "jobrun.h"

namespace mrvjob {

namespace {

using McJob = JobDir;

const std::string Normal = " Normal termination of Morvane";

// CAS(4,4) of water: 36 determinants, and their coupling lists written;
// the second step asks for Hartree-Waller triplets of a doublet and fails.
TEST_F(McJob, TheSetUpAloneEndsNormally) {
  const std::string log = job("mcstr", 1);
  EXPECT_EQ(count(log, " Number of configurations        36\n"), 1) << log;
  EXPECT_EQ(count(log, " I' write SME on disk\n"), 1) << log;
  EXPECT_EQ(count(log, " MCSCF set-up done; the route asks for the set-up alone"), 1) << log;
  EXPECT_EQ(count(log, " Hartree-Waller Triplet CSFs requested for non-triplet.\n"), 1) << log;
  EXPECT_EQ(count(log, Normal), 1) << log;
  EXPECT_EQ(count(log, "Error termination"), 1) << log;
  EXPECT_EQ(listing(), (std::set<std::string>{"mcstr.com", "mcstr.log"}));
}

TEST_F(McJob, AFullMCSCFEndsInErrorAfterTheSetUp) {
  const std::string log = job("mcfull", 1);
  EXPECT_EQ(count(log, " Number of configurations         3\n"), 1) << log;
  EXPECT_EQ(count(log, " Len28="), 1) << log;
  EXPECT_EQ(count(log, " The MCSCF iterations are not part of Morvane: the job ends after the MCSCF set-up.\n"), 1)
      << log;
  EXPECT_EQ(count(log, "Error termination"), 1) << log;
  EXPECT_EQ(count(log, Normal), 0) << log;
  EXPECT_EQ(listing(), (std::set<std::string>{"mcfull.com", "mcfull.log"}));
}

}  // namespace

}  // namespace mrvjob
