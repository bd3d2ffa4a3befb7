// Kohn-Sham jobs whose exchange-correlation quadrature runs in parts on
// forked processes (NProc= in the route): the energies of the serial jobs
// of dft_test.cpp, against the same Psi4 1.3.2 references (scf_type pk,
// 150 radial shells and 974 angular points) to the same tolerance.
#include <string>

#include "jobrun.h"

namespace mrvjob {
namespace {

class DFTParJob : public JobDir {};

TEST_F(DFTParJob, EnergiesOnSeveralProcessesAgainstPsi4) {
  const struct {
    const char* name;
    const char* label;
    double ref;
  } cases[] = {
      {"dftnp2", "RB3LYP", -76.4087407216},
      {"dftnh2np3", "UPBE", -55.7828390106},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    EXPECT_EQ(count(log, std::string(" SCF Done:  E(") + c.label + ") ="), 1) << log;
    EXPECT_NEAR(donee(log), c.ref, 1e-6) << log;
    EXPECT_EQ(count(log, "Spurious integrated density"), 0) << log;
    EXPECT_EQ(count(log, "failed to complete"), 0) << log;
    EXPECT_EQ(count(log, "reduced to"), 0) << log;
  }
  EXPECT_TRUE(leftsegments().empty());
}

}  // namespace
}  // namespace mrvjob
