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
  // singlets together, the lowest a triplet, which their <S**2> say
  // (exactly 2 and 0 over equal alpha and beta orbitals).  No state or
  // stability vector of an unrestricted reference is named a singlet or a
  // triplet, that of HNO's UHF neither.
  {
    const std::vector<State> got = states(s[0]);
    ASSERT_GE(got.size(), 2u) << s[0];
    EXPECT_NEAR(got[0].s2, 2.0, 1e-6);
    EXPECT_NEAR(got[1].s2, 0.0, 1e-6);
  }
  for (std::size_t k : {0u, 1u, 3u, 4u, 5u}) {
    EXPECT_EQ(count(s[k], "Singlet-") + count(s[k], "Triplet-"), 0) << s[k];
    EXPECT_EQ(count(s[k], "?Spin  -"), k == 1 || k == 5 ? 3 : 4) << s[k];
  }
  // HNO's UHF is unstable within the unrestricted space: an internal
  // instability, not the RHF -> UHF one of a closed shell.
  EXPECT_EQ(count(s[1], " The wavefunction has an internal instability."), 1) << s[1];
  EXPECT_EQ(count(log, "RHF -> UHF instability"), 1) << log;  // the RHF of the HF step
  EXPECT_EQ(count(s[2], " The wavefunction has an RHF -> UHF instability."), 1) << s[2];
  EXPECT_EQ(count(s[5], " The wavefunction is stable under the perturbations considered."), 1) << s[5];
  EXPECT_EQ(count(log, Normal), 6) << log;
}

// O2 at 1.20 Angstrom, 6-31G: the RHF singlet's instability followed to a
// UHF of multiplicity 1 whose alpha and beta orbitals differ (two
// corrections), then its singles states.  The vectors of such a UHF have
// alpha and beta parts of equal shape over two different sets of
// orbitals; comparing the parts labelled its first states "Triplet" and
// "Singlet" (<S**2> 0.282 and 0.335) and its stability vectors likewise.
// The RHF's own analysis, a closed shell, keeps its singlets and triplets.
TEST_F(UhfSingJob, TheStatesOfABrokenSymmetryUHFSingletNameNoSpin) {
  const std::string log = job("uhfsingo2", 0);
  const std::vector<std::string> s = jobsteps(log);
  ASSERT_EQ(s.size(), 2u) << log;
  const std::size_t u = s[0].find(" SCF Done:  E(UHF)");
  ASSERT_NE(u, std::string::npos) << s[0];
  const std::string rhf = s[0].substr(0, u), uhf = s[0].substr(u);
  EXPECT_EQ(count(rhf, " The wavefunction has an RHF -> UHF instability."), 1) << rhf;
  EXPECT_EQ(count(rhf, "Triplet-?Sym"), 3) << rhf;
  EXPECT_EQ(count(rhf, "Singlet-?Sym"), 3) << rhf;
  struct Part {
    const char* what;
    const std::string& text;
    int lines;  // stability vectors or states, each "?Spin"
  };
  for (const Part& p : {Part{"UHF stability analyses", uhf, 6}, Part{"UHF states", s[1], 6}}) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(count(p.text, "Singlet-") + count(p.text, "Triplet-"), 0) << p.text;
    EXPECT_EQ(count(p.text, "?Spin  -"), p.lines) << p.text;
    EXPECT_EQ(count(p.text, "<S**2>=-"), 0) << p.text;
  }
  EXPECT_EQ(count(uhf, " The wavefunction is stable under the perturbations considered."), 1) << uhf;
  EXPECT_EQ(count(log, Normal), 2) << log;
}

// CO, a closed shell run as UHF: its TDHF states are pure triplets and
// singlets over equal alpha and beta orbitals, whose <S**2> is 2 and 0.
// Taken from X+Y as stored (normalised to (X+Y).(X-Y) = 1, longer than 1)
// the triplets read 2.820 and 3.933.  Reference: NWChem 7.0.2
// (uhfsingco_nwchem.nw), the same states and <S2>.
TEST_F(UhfSingJob, TheTDHFStatesOfAClosedShellAsUHFHaveTheSpinOfTheirKind) {
  const State want[] = {{0.192066382, 0.0, 2.0}, {0.192066382, 0.0, 2.0}, {0.223523967, 0.0, 2.0},
                        {0.289947500, 0.0, 2.0}, {0.289947500, 0.0, 2.0}, {0.311061064, 0.0, 0.0}};
  const std::string log = job("uhfsingco", 0);
  const std::vector<State> got = states(log);
  ASSERT_EQ(got.size(), std::size(want)) << log;
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_NEAR(got[k].e, want[k].e, 1e-7) << k;
    EXPECT_NEAR(got[k].s2, want[k].s2, 1e-6) << k;
  }
  EXPECT_EQ(count(log, "<S**2>=2.000"), 5) << log;
  EXPECT_EQ(count(log, "<S**2>=0.000"), 1) << log;
  EXPECT_EQ(count(log, Normal), 1) << log;
}

}  // namespace

}  // namespace mrvjob
