// Point-group symmetry in whole jobs: what link 101 prints for the
// molecule, NoSymm, and the energy of a Z-matrix whose symmetry-equal
// values share variables.
#include <cmath>

#include "jobrun.h"

namespace mrvjob {

namespace {

class SymJob : public JobDir {};

TEST_F(SymJob, StoichiometryAndFrameworkGroupOfEachStep) {
  const std::string log = job("sympg", 0);
  EXPECT_EQ(count(log, Normal), 5) << log;
  for (const char* line : {" Stoichiometry    H2O\n Framework group  C2V[C2(O),SG(H2)]\n Deg. of freedom     2\n",
                           " Stoichiometry    H3N\n Framework group  C3V[C3(N),3SG(H)]\n Deg. of freedom     2\n",
                           " Stoichiometry    CH4\n Framework group  TD[O(C),4C3(H)]\n Deg. of freedom     1\n",
                           " Stoichiometry    CO2\n Framework group  D*H[O(C),C*(O2)]\n Deg. of freedom     1\n",
                           " Stoichiometry    H2O(1+,2)\n Framework group  C2V[C2(O),SG(H2)]\n"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(count(log, line), 1) << log;
  }
  EXPECT_EQ(count(log, " Full point group                 TD      NOp  24\n"), 1) << log;
  EXPECT_EQ(count(log, "                         Standard orientation:\n"), 5) << log;
}

TEST_F(SymJob, NoSymmPrintsTheStoichiometryAlone) {
  const std::string log = job("symnosym", 0);
  EXPECT_EQ(count(log, Normal), 1) << log;
  EXPECT_EQ(count(log, " Stoichiometry    H2O\n Symmetry turned off by external request.\n"), 1) << log;
  EXPECT_EQ(count(log, "Framework group"), 0) << log;
}

// Hydrogen peroxide (C2) from Cartesian coordinates and from the Z-matrix
// that the generator of link 101 makes of them (its two O-H bonds and two
// angles sharing one variable each; links/molinput/autozmat/zauto_test.cpp): one
// geometry, one energy.
TEST_F(SymJob, AZMatrixWithSharedVariablesGivesTheEnergyOfItsGeometry) {
  const double ec = donee(job("symh2o2c", 0)), ez = donee(job("symh2o2z", 0));
  EXPECT_NE(ec, 0.0);
  EXPECT_NEAR(ez, ec, 1e-9);
}

}  // namespace

}  // namespace mrvjob
