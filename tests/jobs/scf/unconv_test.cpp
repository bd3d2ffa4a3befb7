// Jobs told to go on after an SCF that did not converge (IOp(502/13=1)):
// every result that rests on that SCF is marked where the log prints it,
// the job step's end says so again, and the job ends with exit status 2;
// MP2 is refused with a message that says why.  An SCF that converges
// under the same option marks nothing and ends with 0.
#include <string>
#include <vector>

#include "jobrun.h"

namespace mrvjob {

namespace {

// Formyl fluoride, whose RHF/6-31G* SCF is far from converged after 3
// cycles (-212.742586 hartree against the converged -212.7556).
const std::string HCOF =
    "0 1\n"
    "C\n"
    "O 1 1.181\n"
    "F 1 1.338 2 122.8\n"
    "H 1 1.095 2 127.3 3 180.\n"
    "\n";

// HCN and HNC, the two ends of a linear synchronous transit.
const std::string HCNHNC =
    "0 1\nC\nN 1 rcn\nH 1 rch 2 180.0\nVariables:\nrcn 1.153\nrch 1.070\n\n"
    "HNC\n\n"
    "0 1\nC\nN 1 rcn\nH 2 rnh 1 180.0\nVariables:\nrcn 1.169\nrnh 0.995\n\n";

// Acetyl fluoride in two layers: the acyl fluoride high, the methyl low.
const std::string CH3COF =
    "0 1 0 1\n"
    "C 0.0 0.0 0.0 H\n"
    "O 0.02 1.19 0.01 H\n"
    "F 1.15 -0.65 0.03 H\n"
    "C -1.30 -0.72 -0.02 L H 1 0.7238\n"
    "H -2.15 -0.03 0.04 L\n"
    "H -1.33 -1.38 0.86 L\n"
    "H -1.35 -1.33 -0.93 L\n"
    "\n";

const std::string Water =
    "0 1\n"
    "O 0.0 0.0 0.222593\n"
    "H 0.0 1.427624 -0.890370\n"
    "H 0.0 -1.427624 -0.890370\n"
    "\n";

// Nitrogen dioxide, whose UHF/6-31G* SCF does not converge in 3 cycles.
const std::string NO2 =
    "0 2\n"
    "N\n"
    "O 1 1.20\n"
    "O 1 1.20 2 134.0\n"
    "\n";

// The line that marks a result What (several, Plural).
std::string mark(const std::string& What, bool Plural = false) {
  return " Warning: " + What + (Plural ? " rest" : " rests") +
         " on an SCF that did not converge (the job went on under IOp(502/13=1)): " +
         (Plural ? "they are not results.\n" : "it is not a result.\n");
}

// A result's mark in a table of cases: What names it, Plural when several.
struct Mark {
  std::string what;
  bool plural = false;
};
// The excited states of link 914, marked once above their report.
const Mark States{"the excited states and their transition moments below", true};

const std::string GoesOn =
    " The SCF did not converge; the job goes on as IOp(502/13=1) asks.  Every result that rests on\n"
    " this wavefunction is marked where it is printed, and the job ends with exit status 2.\n";
const std::string EndNote =
    " Warning: an SCF of this job step did not converge and the job went on (IOp(502/13=1)): the results\n"
    " marked as resting on it are not results.  The job ends with exit status 2.\n";

class UnconvJob : public JobDir {
 protected:
  // Runs the job Name of the route line Route and the molecule Mol (its
  // title the job's name), expects the exit status Status and returns the
  // log.
  std::string run1(const std::string& Name, const std::string& Route, const std::string& Mol, int Status) {
    return runinput(Name, Route + "\n\n" + Name + "\n\n" + Mol, Status);
  }
};

// Each route prints its results from the unconverged orbitals: each result
// is marked once where it is printed, and nothing else is.  Before, every
// one of them was printed as a result and the job ended with exit status 0.
// The SCF itself prints only the energy it reached: no orbital energies,
// and for UHF no annihilation of the spin contaminant.
TEST_F(UnconvJob, EveryResultOfAnUnconvergedSCFIsMarked) {
  const std::string go = " SCF=(MaxCycle=3) IOp(502/13=1)";
  const Mark Pcm{"the three SCI-PCM energies above", true};
  struct Case {
    const char* name;
    std::string route;
    const std::string& mol;
    std::vector<Mark> marks;  // in the order the log prints them
  } cases[] = {
      {"uncgrad", "# RHF/6-31G* Gradient" + go, HCOF, {{"this gradient"}}},
      {"unccis", "# RHF/6-31G* CIS" + go, HCOF, {States, {"the total energy E(CIS)"}}},
      {"unctdhf", "# RHF/6-31G* TDHF" + go, HCOF, {States, {"the total energy E(RPA)"}}},
      // The CIS gradient's mark does not call it the gradient of an SCF energy.
      {"unccisg", "# RHF/6-31G* CIS Gradient" + go, HCOF, {States, {"the total energy E(CIS)"}, {"this gradient"}}},
      {"uncpol",
       "# RHF/6-31G* Polar" + go,
       HCOF,
       {{"the dipole moment of the ground state"}, {"the polarizability of the ground state"}}},
      {"uncstab", "# RHF/6-31G* Stability" + go, HCOF, {{"the stability analysis below"}, {"this verdict"}}},
      {"uncstabc", "# RHF/6-31G* Stability=Correct" + go, HCOF, {{"the stability analysis below"}, {"this verdict"}}},
      {"uncpcm", "# RHF/6-31G* IsoSolv" + go, HCOF, {Pcm}},
      // The gas phase's SCF fails too: its energy and the differences.
      {"uncpcmg",
       "# RHF/6-31G* IsoSolv=(Solvent=Water,GasPhase)" + go,
       HCOF,
       {Pcm, {"the gas-phase and solvation energies above", true}}},
      {"unccisf",
       "# RHF/6-31G* CIS Freq" + go,
       HCOF,
       {States,
        {"the total energy E(CIS)"},
        {"the polarizability of the excited state"},
        {"the force constants above", true},
        {"the dipole derivatives above", true},
        {"the harmonic analysis above"},
        {"this gradient"}}},
      // An open shell: nothing after the SCF, whose own lines are no result.
      {"uncuhf", "# UHF/6-31G*" + go, NO2, {}},
      // Results of several SCFs: those of the points of the path, of the
      // layers of the model.
      {"unclst", "# RHF/STO-3G LST" + go, HCNHNC, {{"the LST path maximum"}}},
      {"unclsts", "# RHF/STO-3G LST=(Scan,MaxSteps=2)" + go, HCNHNC, {{"the scan"}}},
      {"unconi", "# ONIOM(HF/6-31G*:HF/STO-3G) NoSymm" + go, CH3COF, {{"the extrapolated energy"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = run1(c.name, c.route, c.mol, 2);
    EXPECT_GE(count(log, GoesOn), 1) << log;
    std::size_t at = 0;
    for (const Mark& m : c.marks) {
      const std::string line = mark(m.what, m.plural);
      EXPECT_EQ(count(log, line), 1) << line << "\n" << log;
      const std::size_t p = log.find(line, at);
      EXPECT_NE(p, std::string::npos) << m.what << " out of order";
      if (p != std::string::npos) at = p;
    }
    EXPECT_EQ(count(log, " on an SCF that did not converge (the job went on"), static_cast<int>(c.marks.size())) << log;
    EXPECT_EQ(count(log, "derivative of an SCF energy"), 0) << log;
    EXPECT_EQ(count(log, " S**2 before annihilation"), 0) << log;
    // Said again at the end, before the normal termination.
    const std::size_t end = log.find(EndNote);
    EXPECT_NE(end, std::string::npos) << log;
    EXPECT_GT(end, at);
    EXPECT_EQ(log.substr(log.size() - Normal.size()), Normal);
  }
}

// MP2 on the unconverged orbitals is refused with a message that says why,
// and the job ends in error.
TEST_F(UnconvJob, MP2IsRefusedOnAnUnconvergedSCF) {
  const std::string log = run1("uncmp2", "# RHF/6-31G* MP2 SCF=(MaxCycle=3) IOp(502/13=1)", HCOF, 1);
  EXPECT_EQ(count(log, " TranN3:  SCF failed to converge.\n MP2 is refused on this SCF: the SCF did not converge (the "
                       "job went on under IOp(502/13=1)), and the MP2 energy, a correction to a converged SCF "
                       "wavefunction, would be no result."),
            1)
      << log;
  EXPECT_EQ(count(log, " Error termination in ML802, status 1.\n"), 1) << log;
  EXPECT_EQ(count(log, "EUMP2"), 0) << log;
  EXPECT_EQ(count(log, " Normal termination"), 0) << log;
}

// The option changes nothing when the SCF converges; a job of several
// steps runs each of them, and its status is 2 when one step went on after
// an SCF that did not converge.
TEST_F(UnconvJob, OnlyAnUnconvergedSCFChangesTheEnd) {
  std::string log = run1("uncconv", "# HF/STO-3G Gradient Units=AU IOp(502/13=1)", Water, 0);
  EXPECT_EQ(count(log, " SCF Done:  E(RHF) ="), 1) << log;
  EXPECT_EQ(count(log, "did not converge"), 0) << log;

  log = run1("unc2step", "# HF/STO-3G Gradient Units=AU SCF=(MaxCycle=2) IOp(502/13=1)",
             Water + "--LINK1--\n# HF/STO-3G Gradient Units=AU\n\nconverged\n\n" + Water, 2);
  const std::vector<std::string> steps = jobsteps(log);
  ASSERT_EQ(steps.size(), 2u) << log;
  EXPECT_EQ(count(steps[0], mark("this gradient")), 1) << steps[0];
  EXPECT_EQ(count(steps[0], EndNote), 1) << steps[0];
  EXPECT_EQ(count(steps[1], " SCF Done:  E(RHF) ="), 1) << steps[1];
  EXPECT_EQ(count(steps[1], "did not converge"), 0) << steps[1];
}

}  // namespace

}  // namespace mrvjob
