// An unrestricted SCF of multiplicity 1 is an open-shell reference for the
// excited states and the stability analysis: the states are those of the
// whole unrestricted singles matrix (alpha and beta excitations coupled),
// not a closed shell's singlets built of the alpha orbitals.  HNO's UHF is
// its RHF, whose unrestricted states are its singlets and triplets
// together; HF at 3.6 bohr has a broken-symmetry UHF (the RHF's instability
// corrected in the job's first steps, then read from the checkpoint file).
// References: Psi4 1.3.2 (uhfsing_psi4.py), the whole unrestricted
// matrices A (CIS), A+B (stability) and (A-B)(A+B) (TDHF) of Psi4's UHF
// orbitals and integrals.
#include "jobrun.h"

namespace mrvjob {

namespace {

class UhfSingJob : public JobDir {};

TEST_F(UhfSingJob, AUHFSingletIsAnOpenShellReference) {
  const struct Step {
    const char* what;
    double scf;
    std::vector<double> e;  // the lowest roots (hartree)
  } steps[] = {
      {"HNO CIS", -129.7127525422, {0.010435582, 0.059898367, 0.127963338, 0.214226091}},
      {"HNO stability", -129.7127525422, {-0.068221516}},
      {"HF correction", -99.8667776336, {}},
      {"HF CIS", -99.8667776336, {0.023697347, 0.023697347, 0.325364849, 0.526035088}},
      {"HF TDHF", -99.8667776336, {0.020247099, 0.020247099, 0.323498719, 0.525152213}},
      {"HF stability", -99.8667776336, {0.016210321}},
  };
  const std::string log = job("uhfsing", 0);
  const std::vector<std::string> s = jobsteps(log);
  ASSERT_EQ(s.size(), std::size(steps)) << log;
  for (std::size_t k = 0; k < s.size(); ++k) {
    const Step& w = steps[k];
    SCOPED_TRACE(w.what);
    EXPECT_NEAR(dones(s[k]).back().e, w.scf, 1e-7) << s[k];
    const std::vector<State> got = states(s[k]);
    ASSERT_GE(got.size(), w.e.size()) << s[k];
    for (std::size_t j = 0; j < w.e.size(); ++j) EXPECT_NEAR(got[j].e, w.e[j], 1e-7) << j;
    // The states of an unrestricted reference carry their <S**2>.
    if (k == 0 || k == 3 || k == 4)
      for (const State& g : got) EXPECT_GE(g.s2, 0.0);
  }
  // HNO's UHF is its RHF: the unrestricted states are its triplets and
  // singlets together, the lowest a triplet.  The broken-symmetry UHF's
  // are of no spin.
  EXPECT_EQ(count(s[0], " Excited State   1:   Triplet-"), 1) << s[0];
  EXPECT_EQ(count(s[0], " Excited State   2:   Singlet-"), 1) << s[0];
  for (std::size_t k : {3u, 4u}) {
    EXPECT_EQ(count(s[k], "Singlet-") + count(s[k], "Triplet-"), 0) << s[k];
    EXPECT_EQ(count(s[k], "?Spin  -"), 4) << s[k];
  }
  // HNO's UHF is unstable within the unrestricted space: an internal
  // instability, not the RHF -> UHF one of a closed shell.
  EXPECT_EQ(count(s[1], " The wavefunction has an internal instability."), 1) << s[1];
  EXPECT_EQ(count(log, "RHF -> UHF instability"), 1) << log;  // the RHF of the HF step
  EXPECT_EQ(count(s[2], " The wavefunction has an RHF -> UHF instability."), 1) << s[2];
  EXPECT_EQ(count(s[5], " The wavefunction is stable under the perturbations considered."), 1) << s[5];
  EXPECT_EQ(count(log, Normal), 6) << log;
}

}  // namespace

}  // namespace mrvjob
