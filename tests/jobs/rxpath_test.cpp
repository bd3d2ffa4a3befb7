// The reaction path (link 115) as a job: the route's loop from link 115
// back to the energy links, the first pass on HCN <-> HNC's transition
// structure, the energy of the first point.
#include <gtest/gtest.h>

#include <string>

#include "jobrun.h"

namespace mrvjob {
namespace {

using RxPath = JobDir;

TEST_F(RxPath, FirstPassAndTheEnergyOfTheFirstPoint) {
  const std::string log = job("rxhcn", 1);
  // The SCF of the transition structure: Psi4's energy of the same
  // structure (links/rxnpath/rxirc_test.cpp), -91.564851020899.
  const std::vector<Done> d = dones(log);
  ASSERT_EQ(d.size(), 2u) << log;
  EXPECT_NEAR(d[0].e, -91.564851020899, 2e-8);
  // Link 115's first pass, then the loop back to the basis step for the
  // first point, a step of 0.1 amu^1/2 bohr down from the transition
  // structure: lower in energy.
  const std::size_t p = log.find(" Forces and force constants read from input stream.");
  ASSERT_NE(p, std::string::npos) << log;
  EXPECT_LT(log.find(" SCF Done:"), p);
  EXPECT_NE(log.find(" Initial trust radius is 3.000D-01.\n", p), std::string::npos) << log;
  EXPECT_NE(log.find(" Number of steps in this run=  20 maximum allowed number of steps= 100.\n", p),
            std::string::npos);
  EXPECT_LT(d[1].e, d[0].e);
  EXPECT_GT(d[1].e, d[0].e - 1e-2);
  // The step pass: what this build cannot do yet, said as the error end.
  EXPECT_NE(log.find(" The steps of the path after its first point are not in this build: the path stops here.\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" Error termination in ML115"), std::string::npos) << log;
  EXPECT_EQ(count(log, " Top of link 115") + count(log, "Path following by constrained steps"), 2) << log;
}

}  // namespace
}  // namespace mrvjob
