// Jobs through the basis step (link 301).
#include "jobrun.h"

namespace mrvjob {

namespace {

class BasisJob : public JobDir {};

// Without link 101 before it the basis step has no molecule: it says so and
// the job ends in error.
TEST_F(BasisJob, NoMoleculeBeforeTheBasisStep) {
  input("basnomol.com");
  Result r = run({Morvane, "basnomol"});
  EXPECT_EQ(r.status, 1);
  std::string log = slurp(work / "basnomol.log");
  EXPECT_EQ(count(log, " No atoms: the molecule must be read (link 101) before the basis step.\n"), 1) << log;
  EXPECT_EQ(count(log, "Error termination in ML301"), 1) << log;
}

}  // namespace

}  // namespace mrvjob
