// Link 1014 over its whole road with nuclear derivatives (914, 701, 703
// with the state's derivative matrices, 1014 with IOp(13) = 1): the forces
// of water 6-31G*'s first singlet that its phase 18 writes equal those of
// the 701/703/716 road of CIS(Root=1) Force (cisfrcw.com).
#include <sstream>

#include "jobrun.h"

namespace mrvjob {

namespace {

class CisSecJob : public JobDir {
 protected:
  // The 3 NAtoms words under " Final Forces in DoCISF:".
  static std::vector<double> docisf(const std::string& Log, int NAtoms) {
    return xyztab(Log, " Final Forces in DoCISF:", NAtoms);
  }
};

TEST_F(CisSecJob, ForcesEqualThoseOfTheGradientRoad) {
  const std::string ref = job("cisfrcw", 0), log = job("cissecw", 0);
  const std::vector<double> g = gradtab(ref, 3), f = docisf(log, 3);
  ASSERT_EQ(g.size(), 9u) << ref;
  ASSERT_EQ(f.size(), 9u) << log;
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(f[k], g[k], 1e-8) << k;
  EXPECT_EQ(count(log, " Incrementing Force Constants"), 1) << log;
  EXPECT_EQ(count(log, " Normal termination"), 1) << log;
}

}  // namespace
}  // namespace mrvjob
