// The correction of an unstable SCF wavefunction along its instability
// (Stability=Correct: links 914, 918 and the SCF again).  H2 in STO-3G at
// 4.0 bohr has an RHF -> UHF instability; the SCF after the correction
// ends at the broken-symmetry UHF energy of Psi4 1.3.2 (scf_type pk,
// reference uhf, guess gwh with guess_mix, geometry in bohr, c1; RHF
// -0.761082247024, UHF -0.935842328320, <S**2> 0.963992).  At 1.4 bohr
// the wavefunction is stable and the orbitals stay as they are.
#include <cstdio>

#include "jobrun.h"

namespace mrvjob {

namespace {

class ReoptJob : public JobDir {};

TEST_F(ReoptJob, StretchedH2GoesToTheUHFSolution) {
  const std::string log = job("stabcor", 0);
  EXPECT_EQ(count(log, " The wavefunction has an RHF -> UHF instability."), 1) << log;
  EXPECT_EQ(count(log, " SECOND ORDER CORRECTION OF THE WAVEFUNCTION"), 1) << log;
  EXPECT_EQ(count(log, " THE TWO UNIVARIATE SEARCHES ARE CONSIDERED TO BE SYMMETRIC"), 1) << log;
  const std::vector<Done> e = dones(log);
  ASSERT_EQ(e.size(), 2u) << log;
  EXPECT_NEAR(e[0].e, -0.761082247024, 1e-8);
  EXPECT_NEAR(e[1].e, -0.935842328320, 1e-8);
  // The searches run to their 15 points and the first keeps its last one
  // (the fit's minimum at the end of its points).  The SCF after the link
  // starts from the densities of those orbitals: its first cycle's
  // electronic energy, from the SCF's own expression, is the point's.
  const std::size_t p15 = log.find(" POINT# 15           ELECTRONIC ENERGY");
  const std::size_t scf2 = log.rfind("(Enter ", log.rfind(" SCF Done:"));
  ASSERT_NE(p15, std::string::npos) << log;
  ASSERT_NE(scf2, std::string::npos) << log;
  const std::size_t c1 = log.find(" E=", scf2);
  ASSERT_NE(c1, std::string::npos) << log;
  double ep = 0.0, ec = 0.0;
  std::string dp = log.substr(p15 + 38, 26), dc = log.substr(c1 + 3, 22);
  for (std::string* d : {&dp, &dc})
    if (std::size_t k = d->find('D'); k != std::string::npos) (*d)[k] = 'E';
  ASSERT_EQ(std::sscanf(dp.c_str(), "%lf", &ep), 1) << dp;
  ASSERT_EQ(std::sscanf(dc.c_str(), "%lf", &ec), 1) << dc;
  EXPECT_NEAR(ec, ep, 1e-10);
  EXPECT_LT(ep, e[0].e - 0.25);  // below the RHF electronic energy (nuclear repulsion 0.25)
  EXPECT_EQ(count(log, " Normal termination"), 1) << log;
}

TEST_F(ReoptJob, AStableWavefunctionStaysAsItIs) {
  const std::string log = job("stabcors", 0);
  EXPECT_EQ(count(log, " The wavefunction is stable under the perturbations considered."), 1) << log;
  EXPECT_EQ(count(log, "link 918 leaves the orbitals unchanged."), 1) << log;
  EXPECT_EQ(count(log, " SECOND ORDER CORRECTION"), 0) << log;
  const std::vector<Done> e = dones(log);
  ASSERT_EQ(e.size(), 2u) << log;
  EXPECT_NEAR(e[1].e, e[0].e, 1e-10);
}

}  // namespace

}  // namespace mrvjob
