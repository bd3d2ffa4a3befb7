// Jobs through the MCSCF set-up (link 405): the set-up alone ends the job
// normally, a full MCSCF ends it in error after the set-up (the iterations
// are not part of the suite); either way nothing is left behind.
#include <fstream>

#include "jobrun.h"

namespace mrvjob {

namespace {

using McJob = JobDir;

const std::string NormalEnd = " Normal termination of Morvane";

// CAS(4,4) of water: 36 determinants, and their coupling lists written;
// the second step asks for Hartree-Waller triplets of a doublet and fails.
TEST_F(McJob, TheSetUpAloneEndsNormally) {
  const std::string log = job("mcstr", 1);
  EXPECT_EQ(count(log, " Number of configurations        36\n"), 1) << log;
  EXPECT_EQ(count(log, " I' write SME on disk\n"), 1) << log;
  EXPECT_EQ(count(log, " MCSCF set-up done; the route asks for the set-up alone"), 1) << log;
  EXPECT_EQ(count(log, " Hartree-Waller Triplet CSFs requested for non-triplet.\n"), 1) << log;
  EXPECT_EQ(count(log, NormalEnd), 1) << log;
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
  EXPECT_EQ(count(log, NormalEnd), 0) << log;
  EXPECT_EQ(listing(), (std::set<std::string>{"mcfull.com", "mcfull.log"}));
}

// The Gelfand route writes its coupling coefficients to "NDATA" and
// "MC000" in the scratch directory; they go with the job's files at its end,
// a normal one or an error end.
TEST_F(McJob, NdataAndMc000GoWithTheJob) {
  std::string log = job("mcgel", 0);
  EXPECT_EQ(count(log, "          NO OF BASIS FUNCTIONS =        20 NO TO BE DELETED =    0\n"), 1) << log;
  EXPECT_EQ(count(log, " CI Matrix Elements calculated here\n"), 1) << log;
  EXPECT_EQ(count(log, " Len28=           0 LenMCI=          25.\n"), 1) << log;
  EXPECT_EQ(count(log, NormalEnd), 1) << log;
  EXPECT_EQ(listing(), (std::set<std::string>{"mcgel.com", "mcgel.log"}));
  log = job("mcgelful", 1);
  EXPECT_EQ(count(log, "          NO OF BASIS FUNCTIONS =         3 NO TO BE DELETED =    0\n"), 1) << log;
  EXPECT_EQ(count(log, " The MCSCF iterations are not part of Morvane"), 1) << log;
  EXPECT_EQ(listing(), (std::set<std::string>{"mcgel.com", "mcgel.log", "mcgelful.com", "mcgelful.log"}));
}

// A file "NDATA" in the scratch directory that the job did not make is
// left as it is, and the job says so and fails.
TEST_F(McJob, AForeignNdataIsLeftAlone) {
  std::ofstream(work / "NDATA") << "notes\n";
  const std::string log = job("mcgel", 1);
  EXPECT_EQ(count(log, "NDATA is there already and is not this job's: it is left as it is.\n"), 1) << log;
  EXPECT_EQ(slurp(work / "NDATA"), "notes\n");
  EXPECT_EQ(listing(), (std::set<std::string>{"mcgel.com", "mcgel.log", "NDATA"}));
}

}  // namespace

}  // namespace mrvjob
