// The commented inputs of examples/, each run as a newcomer would run it,
// and the log of the water example at the default print level.
#include "jobrun.h"

namespace mrvjob {

namespace {

const std::string ExamplesDir = MORVANE_EXAMPLES_DIR;

class Example : public JobDir {
 protected:
  // Runs examples/Name.com in the work directory; expects every step to
  // end normally and returns the log.
  std::string example(const std::string& Name) {
    fs::copy_file(ExamplesDir + "/" + Name + ".com", work / (Name + ".com"));
    const std::string in = slurp(work / (Name + ".com"));
    const Result r = run({Morvane, Name});
    const std::string log = slurp(work / (Name + ".log"));
    EXPECT_EQ(r.status, 0) << Name << ": " << r.err << log;
    EXPECT_EQ(count(log, Normal), count(in, "\n--LINK1--\n") + 1) << log;
    EXPECT_TRUE(log.ends_with(Normal)) << log;
    EXPECT_EQ(count(log, "Error termination"), 0) << log;
    EXPECT_TRUE(leftsegments().empty());
    return log;
  }
};

// Every input of examples/ is in the list below, so that none is left
// without its run.
TEST_F(Example, EveryExampleIsRun) {
  std::set<std::string> have;
  for (const auto& e : fs::directory_iterator(ExamplesDir))
    if (e.path().extension() == ".com") have.insert(e.path().stem().string());
  EXPECT_EQ(have, (std::set<std::string>{"water", "dft-formaldehyde", "open-shell", "checkpoint", "nproc",
                                         "ndo-benzene", "zmatrix-ammonia", "redundant-hooh", "model-acetamide",
                                         "gradient-formaldehyde"}));
}

TEST_F(Example, WaterHartreeFock) {
  const std::string log = example("water");
  EXPECT_EQ(count(log, " SCF Done:  E(RHF) =  -76.0104028818     A.U. after"), 1) << log;
}

TEST_F(Example, FormaldehydeB3LYP) {
  EXPECT_EQ(count(example("dft-formaldehyde"), " SCF Done:  E(RB3LYP) ="), 1);
}

TEST_F(Example, MethyleneTripletUHFAndROHF) {
  const std::string log = example("open-shell");
  EXPECT_EQ(count(log, " SCF Done:  E(UHF) ="), 1) << log;
  EXPECT_EQ(count(log, " SCF Done:  E(ROHF) ="), 1) << log;
  EXPECT_EQ(count(log, "             S**2   =   2.0000\n"), 1) << log;  // ROHF: a pure triplet
}

TEST_F(Example, CheckpointAndGuessRead) {
  const std::string log = example("checkpoint");
  EXPECT_EQ(count(log, " Initial guess read from the checkpoint file"), 1) << log;
  const std::vector<Done> d = dones(log);
  ASSERT_EQ(d.size(), 2u) << log;
  // Psi4 1.3.2 on the same geometry, basis 6-31G* with puream false,
  // scf_type pk, e_ and d_convergence 1e-10, RHF for the neutral molecule
  // (0 1) and UHF for the cation (1 2): -76.0104028818 and -75.6124442620,
  // a vertical ionisation energy of 0.3979586198 hartree (10.8 eV; the
  // measured one is 12.6 eV, which Hartree-Fock, without the correlation
  // energy that the neutral molecule has more of, falls short of).
  EXPECT_NEAR(d[0].e, -76.0104028818, 1e-8) << log;
  EXPECT_NEAR(d[1].e, -75.6124442620, 1e-8) << log;
  EXPECT_TRUE(fs::exists(work / "water.chk"));
}

TEST_F(Example, TwoProcessesSayWhatTheyRanOn) {
  const std::string log = example("nproc");
  EXPECT_EQ(count(log, " runs on 2 processes.\n"), 2) << log;
  // The guess's direct Fock build (link 401), then the SCF's from the
  // integrals it keeps in memory (link 502).
  EXPECT_EQ(count(log, " Parallel step PrsmSu (direct Fock build): 1 run on 2 processes.\n"), 1) << log;
  EXPECT_EQ(count(log, " Parallel step PrsmSu (direct Fock build):"), 1) << log;
  EXPECT_EQ(count(log, " Parallel step PrRfSu (Fock build from the integrals in memory):"), 1) << log;
  EXPECT_EQ(count(log, " Parallel step CalDSu (exchange-correlation quadrature):"), 1) << log;
}

TEST_F(Example, FormaldehydeGradient) {
  const std::string log = example("gradient-formaldehyde");
  EXPECT_EQ(count(log, " Gradient of the energy, dE/dX (hartree/bohr)\n"), 1) << log;
}

TEST_F(Example, BenzeneCNDO) {
  const std::string log = example("ndo-benzene");
  EXPECT_EQ(count(log, " Full point group                 D6H"), 1) << log;
}

TEST_F(Example, AmmoniaZMatrixWithSymmetry) {
  const std::string log = example("zmatrix-ammonia");
  EXPECT_EQ(count(log, " Framework group  C3V[C3(N),3SG(H)]\n Deg. of freedom     2\n"), 1) << log;
}

TEST_F(Example, HydrogenPeroxideRedundantEdits) {
  const std::string log = example("redundant-hooh");
  EXPECT_EQ(count(log, " Coordinate has been modified. New value =   90.0000\n"), 1) << log;
  EXPECT_EQ(count(log, " Adding R(    1,    4)\n"), 1) << log;
}

TEST_F(Example, AcetamideFromTheModelBuilder) {
  const std::string log = example("model-acetamide");
  EXPECT_EQ(count(log, " Model A used to generate z-matrix:"), 1) << log;
  EXPECT_EQ(count(log, " Stoichiometry    C2H5NO"), 1) << log;
}

// The water log at the default print level: every line the suite's steps
// print there, and no progress stamps, which come from print level 1
// (Print=1).  It was 212 lines long when the stamps of every cycle were
// printed at the default level; at most half of that now.
TEST_F(Example, TheDefaultLogOfWater) {
  const std::string log = example("water");
  EXPECT_LE(count(log, "\n"), 106) << log;
  for (const char* line : {
           " Entering Morvane System, Link 0=", " Input=water.com\n", " Output=water.log\n", " Initial command:\n",
           " # HF/6-31G*\n", " Water, restricted Hartree-Fock in the 6-31G* basis\n", " Symbolic Z-matrix:\n",
           " Charge =  0 Multiplicity = 1\n", " One-electron integrals computed using DIDAR.\n",
           " NBasis=    19 RedAO= T  NBF=    19\n", " NBsUse=    19 1.00D-04 NBFU=    19\n",
           " Using DIIS extrapolation.\n", " Closed shell SCF:\n",
           " Requested convergence on RMS density matrix=1.00D-08 within  64 cycles.\n",
           " Requested convergence on MAX density matrix=1.00D-06.\n", " Two-electron integral symmetry not used.\n",
           " Keep R1 integrals in memory in canonical form, NReq=", " IEnd=", " LenX=",
           " Cycle   1  Pass 1  IDiag 1:\n E=-", " Cycle  10  Pass 1  IDiag 1:\n",
           " RMSDP=", " SCF Done:  E(RHF) =", "             Convg  =", " File lengths (MBytes):", Normal.c_str()}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  // Every link announces itself; the cycles print their energy and density
  // change, the first no change.
  EXPECT_EQ(count(log, " (Enter "), 6) << log;
  EXPECT_EQ(count(log, " E=-"), 10) << log;
  EXPECT_EQ(count(log, " RMSDP="), 10) << log;
  EXPECT_EQ(count(log, "  CPU "), 0) << log;
  EXPECT_EQ(count(log, " DIIS: error="), 0) << log;

  // Print=1 brings the stamps back: the start of every link after link 1
  // (which reads the route only after its own start) and every step of
  // every cycle.
  fs::remove(work / "water.log");
  std::string in = slurp(work / "water.com");
  in.replace(in.find("# HF/6-31G*"), 11, "# HF/6-31G* Print=1");
  spill(work / "water.com", in);
  EXPECT_EQ(run({Morvane, "water"}).status, 0);
  const std::string p1 = slurp(work / "water.log");
  EXPECT_EQ(count(p1, " Top of link"), 5) << p1;
  EXPECT_EQ(count(p1, " Start of iteration.  CPU"), 11) << p1;
}

}  // namespace
}  // namespace mrvjob
