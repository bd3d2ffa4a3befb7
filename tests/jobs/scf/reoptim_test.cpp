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

// The number in Fortran exponent form (D) at Pos of Log.
double dnum(const std::string& Log, std::size_t Pos, std::size_t Len) {
  std::string d = Log.substr(Pos, Len);
  if (std::size_t k = d.find('D'); k != std::string::npos) d[k] = 'E';
  double v = 0.0;
  EXPECT_EQ(std::sscanf(d.c_str(), "%lf", &v), 1) << d;
  return v;
}

// The electronic energy of the first cycle of the last SCF of a log.
double cycle1(const std::string& Log) {
  const std::size_t scf = Log.rfind("(Enter ", Log.rfind(" SCF Done:"));
  const std::size_t c1 = scf == std::string::npos ? scf : Log.find(" E=", scf);
  EXPECT_NE(c1, std::string::npos) << Log;
  return c1 == std::string::npos ? 0.0 : dnum(Log, c1 + 3, 22);
}

// Psi4 1.3.2 (the same input, its RHF orbitals g and u and its integrals):
// the electronic energy of the orbitals cos(t) g -+ sin(t) u (alpha, beta),
// tan(2t) = sqrt(2) lambda, the rotation that H(lambda) makes of H2's
// instability vector (1, -1)/sqrt(2).
const double Psi4Pt[][2] = {{0.25, -1.034882445633},
                            {0.50, -1.081277519509},
                            {0.75, -1.120289752048},
                            {1.00, -1.145851281501},
                            {3.50, -1.185824115941}};

TEST_F(ReoptJob, StretchedH2GoesToTheUHFSolution) {
  const std::string log = job("stabcor", 0);
  EXPECT_EQ(count(log, " The wavefunction has an RHF -> UHF instability."), 1) << log;
  EXPECT_EQ(count(log, " SECOND ORDER CORRECTION OF THE WAVEFUNCTION"), 1) << log;
  EXPECT_EQ(count(log, " THE TWO UNIVARIATE SEARCHES ARE CONSIDERED TO BE SYMMETRIC"), 1) << log;
  const std::vector<Done> e = dones(log);
  ASSERT_EQ(e.size(), 2u) << log;
  EXPECT_NEAR(e[0].e, -0.761082247024, 1e-8);
  EXPECT_NEAR(e[1].e, -0.935842328320, 1e-8);
  // The points of the first search against Psi4's energies of the same
  // orbitals; the search runs to its 15 points and keeps its last one
  // (the fit's minimum at the end of its points).  The SCF after the link
  // starts from the densities of those orbitals: its first cycle's
  // electronic energy, from the SCF's own expression, is the point's.
  const std::size_t tneg = log.find(" TAU NEGATIVE");
  for (const auto& [lam, ref] : Psi4Pt) {
    const int pt = int(lam / 0.25 + 0.5) + 1;
    char key[64];
    std::snprintf(key, sizeof key, " POINT#%3d           ELECTRONIC ENERGY", pt);
    const std::size_t p = log.find(key);
    ASSERT_LT(p, tneg) << key << "\n" << log;
    EXPECT_NEAR(dnum(log, p + 38, 26), ref, 1e-10) << key;
    EXPECT_NEAR(dnum(log, log.find("LAMBDA", p) + 6, 20), lam, 1e-12) << key;
  }
  const double ep = Psi4Pt[4][1];
  EXPECT_NEAR(cycle1(log), ep, 1e-10);
  EXPECT_LT(ep, e[0].e - 0.25);  // below the RHF electronic energy (nuclear repulsion 0.25)
  EXPECT_EQ(count(log, " Normal termination"), 1) << log;
}

// One rotation at lambda = Tau of the parameter card, no search: the SCF
// after the link starts at the energy of the rotated orbitals.
TEST_F(ReoptJob, OneRotationFromTheCard) {
  const std::string log = job("stabcor1", 0);
  EXPECT_EQ(count(log, " TAU POSITIVE"), 0) << log;
  EXPECT_EQ(count(log, " POINT#  1           ELECTRONIC ENERGY"), 1) << log;
  EXPECT_EQ(count(log, " SEARCHES ARE CONSIDERED"), 0) << log;
  EXPECT_NEAR(cycle1(log), Psi4Pt[2][1], 1e-10);
  const std::vector<Done> e = dones(log);
  ASSERT_EQ(e.size(), 2u) << log;
  EXPECT_NEAR(e[1].e, -0.935842328320, 1e-8);
}

// Textbook RHF -> UHF instabilities at HF/6-31G* (Cartesian d): the first
// search of the correction closes in on a lambda it cannot pass (the
// orbital following halves its step at every try), its last points
// equal.  Its lowest point is its minimum; the second search, started with
// the step the first ended with, finds nothing, and the orbitals of the
// first, the lower, go to the UHF SCF.  N2 at 5.0 bohr then reaches the
// broken-symmetry UHF solution that Psi4 1.3.2 follows from its stability
// analysis (scf_type pk, puream false, reference uhf, stability_analysis
// follow, geometry in bohr, c1): RHF -108.065804758, UHF -108.769261169.
// C2 at 2.35 bohr (Psi4: RHF -75.379026145) goes on to its UHF SCF.
// The N2 job makes its integrals whole (IOp(502/17=20)): where the
// searches go turns on the last digits of the RHF orbitals, and with the
// integrals' skeleton under D2h (the default) the first search stops at a
// small lambda from which the UHF returns to the RHF solution.
TEST_F(ReoptJob, TheSearchesConvergeOnAPointAndTheUHFFollows) {
  std::string log = job("stabn2", 0);
  EXPECT_EQ(count(log, "THE POINTS OF THE SEARCH HAVE CONVERGED: THE LOWEST IS KEPT."), 1) << log;
  EXPECT_EQ(count(log, " THE FIRST SEARCH ENDED LOWER ("), 1) << log;
  std::vector<Done> e = dones(log);
  ASSERT_EQ(e.size(), 2u) << log;
  EXPECT_NEAR(e[0].e, -108.065804758, 1e-8);
  EXPECT_NEAR(e[1].e, -108.769261169, 1e-8);
  EXPECT_NE(log.find(" SCF Done:  E(UHF) ="), std::string::npos) << log;
  log = job("stabc2", 0);
  EXPECT_EQ(count(log, "THE POINTS OF THE SEARCH HAVE CONVERGED: THE LOWEST IS KEPT."), 1) << log;
  e = dones(log);
  ASSERT_EQ(e.size(), 2u) << log;
  EXPECT_NEAR(e[0].e, -75.379026145, 1e-8);
  EXPECT_LE(e[1].e, e[0].e + 1e-8);
  EXPECT_NE(log.find(" SCF Done:  E(UHF) ="), std::string::npos) << log;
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
