// Kohn-Sham jobs through the grid level and the quadrature word of the
// SCF cycle: a single-point SCF in accuracy mode 3 (its integrals
// recomputed, IOp(502/19=1): in memory they leave no stage of reduced
// accuracy) that converges within
// its reduced-accuracy stage reports the energy of the grid it asked for
// (Psi4 1.3.2 on 150 radial shells and 974 points, as in dft_test.cpp; the
// same job on 50 x 194 points lies 4.3e-6 away); a quadrature word with a
// digit that has no setting is refused before any energy.
#include <string>

#include "jobrun.h"

namespace mrvjob {

namespace {

class DFTStageJob : public JobDir {};

TEST_F(DFTStageJob, ReducedAccuracyStageKeepsTheJobsGrid) {
  const std::string log = job("dftstage", 0);
  EXPECT_EQ(count(log, " Cycle   1  Pass 0"), 1) << log;
  EXPECT_EQ(count(log, " SCF Done:  E(RB3LYP) ="), 1) << log;
  EXPECT_NEAR(donee(log), -76.4087407216, 1e-7) << log;
}

// The message names the word the cycle formed: the first cycle smears its
// occupations by default, which sets the ten-thousands digit.
TEST_F(DFTStageJob, QuadratureWordWithoutASettingIsRefused) {
  const std::string log = job("dftqword", 1);
  EXPECT_EQ(count(log, " IOp(48)=10001 is no density-functional setting of this build.\n"), 1) << log;
  EXPECT_EQ(count(log, " SCF Done"), 0) << log;
}

}  // namespace
}  // namespace mrvjob
