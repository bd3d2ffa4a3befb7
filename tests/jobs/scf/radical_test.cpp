// Open-shell SCFs whose DIIS stalls: the CN (6-31G and 3-21G) and HCO
// radicals from the superposed atoms and C2H after the correction of its
// unstable UHF reach the UHF solutions of Psi4 1.3.2 (rad_psi4.in) by
// quasi-Newton steps of the orbitals and then DIIS again, within the
// default cycles.  Before, the first three wandered above the solution
// until the cycle limit; then level-shifted cycles, gaining about a
// millihartree each, took CN in 3-21G past the 64 cycles.  SiF4+ without
// symmetry comes down, by those steps, to a saddle point 2.4 microhartree
// above its minimum, whose one direction of negative curvature its
// gradients never show: the SCF ended there, and the stability analysis,
// whose lowest eigenvalue there (-2.2D-5) lies within its tolerance,
// called it stable.  The curvature checked where the steps end turns the
// orbitals off the saddle point to the minimum Psi4 reaches by following
// its instabilities.
#include "jobrun.h"

namespace mrvjob {

namespace {

class RadicalJob : public JobDir {};

TEST_F(RadicalJob, StalledDiisReachesTheUhfSolution) {
  const struct {
    const char* name;
    std::size_t nscf;  // SCFs of the job
    double e, s2;      // Psi4's energy and <S**2> of the last
    int stable;        // verdicts "stable" of the stability analysis
  } cases[] = {
      // CN 6-31G: the default guess and cycle limit.
      {"radcn", 1, -92.1626252921, 1.2626, 0},
      // HCO STO-3G: the same, in 45 cycles.
      {"radhco", 1, -111.7316901341, 0.9124, 0},
      // C2H STO-3G: the first SCF lands on a UHF with an internal
      // instability (Psi4 from its own guess goes straight to the lower
      // one); the SCF after the correction reaches Psi4's, which the
      // analysis finds stable.
      {"radc2h", 2, -75.1958927228, 1.3093, 1},
      // CN 3-21G: the default cycle limit.
      {"radcn3", 1, -91.6846615050, 1.2199, 0},
      // SiF4+ 6-31G*, no symmetry: the minimum, within the default cycles,
      // not the saddle point at -686.373941258 beside it (which took 97
      // cycles with SCF=(MaxIter=200,Conver=10)).
      {"radsif4", 1, -686.3739436735, 0.7543, 1},
  };
  for (const auto& c : cases) {
    const std::string log = job(c.name, 0);
    const std::vector<Done> d = dones(log);
    ASSERT_EQ(d.size(), c.nscf) << c.name << "\n" << log;
    EXPECT_NEAR(d.back().e, c.e, 2e-9) << c.name;
    const std::size_t s2 = log.rfind("S**2   =");
    ASSERT_NE(s2, std::string::npos) << c.name;
    EXPECT_NEAR(std::strtod(log.c_str() + s2 + 8, nullptr), c.s2, 1e-4) << c.name;
    EXPECT_GE(count(log, " DIIS has stalled"), 1) << c.name;
    EXPECT_EQ(count(log, " The wavefunction is stable under the perturbations considered."), c.stable) << c.name;
    if (c.stable > 0) {
      // Stable with no negative eigenvalue at all, not one within the
      // analysis's tolerance.
      const std::size_t ev = log.rfind("Eigenvector   1:");
      ASSERT_NE(ev, std::string::npos) << c.name;
      const std::size_t eq = log.find("Eigenvalue=", ev);
      ASSERT_NE(eq, std::string::npos) << c.name;
      EXPECT_GT(std::strtod(log.c_str() + eq + 11, nullptr), 0.0) << c.name;
    }
    EXPECT_EQ(count(log, " Normal termination"), 1) << c.name << "\n" << log;
  }
}

}  // namespace
}  // namespace mrvjob
