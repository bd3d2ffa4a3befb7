// The commented inputs of examples/, each run as a newcomer would run it,
// and the log of the water example at the default print level.
#include "jobrun.h"

#include <algorithm>
#include <array>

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
                                         "gradient-formaldehyde", "mp2-water", "cis-water", "tddft-water",
                                         "stability-h2", "scipcm-water", "oniom-butane", "rxpath-hcn", "lst-hcn",
                                         "casscf-water", "cis-restart"}));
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

// The gradient in the frame of the Z-matrix, which the log prints as the
// input orientation: C at the origin, O on +z, the hydrogens in the xz
// plane.  Against Psi4 1.3.2 in the same frame (gradh2co_psi4.in; its
// hydrogens in the yz plane, so its dE/dY is the example's dE/dX): dE/dY
// vanishes and dE/dZ of C is negative, as the example's comment says.
TEST_F(Example, FormaldehydeGradient) {
  const std::string log = example("gradient-formaldehyde");
  EXPECT_EQ(count(log, " Gradient of the energy, dE/dX (hartree/bohr), in the input orientation\n"), 1) << log;
  const std::size_t in = log.find("                         Input orientation:\n");
  ASSERT_NE(in, std::string::npos) << log;
  EXPECT_LT(in, log.find("                         Standard orientation:\n")) << log;
  EXPECT_NE(log.find("      1          6           0.000000    0.000000    0.000000\n"
                     "      2          8           0.000000    0.000000    1.210000\n",
                     in),
            std::string::npos)
      << log.substr(in, 800);
  const std::vector<double> g = gradtab(log, 4);
  ASSERT_EQ(g.size(), 12u) << log;
  const double psi[4][2] = {{0.0, -0.013040951948},
                            {0.0, 0.002758307975},
                            {-0.003557617427, 0.005141076881},
                            {0.003557617427, 0.005141076881}};
  for (int a = 0; a < 4; ++a) {
    EXPECT_NEAR(g[3 * a], psi[a][0], 3e-5) << a;
    EXPECT_NEAR(g[3 * a + 1], 0.0, 1e-10) << a;
    EXPECT_NEAR(g[3 * a + 2], psi[a][1], 3e-5) << a;
  }
}

TEST_F(Example, BenzeneCNDO) {
  const std::string log = example("ndo-benzene");
  EXPECT_EQ(count(log, " Full point group                 D6H"), 1) << log;
}

TEST_F(Example, AmmoniaZMatrixWithSymmetry) {
  const std::string log = example("zmatrix-ammonia");
  EXPECT_EQ(count(log, " Framework group  C3V[C3(N),3SG(H)]\n Deg. of freedom     2\n"), 1) << log;
}

// The dihedral is set and nothing else moves: the bonds and angles of the
// log's standard orientation are those of the input.
TEST_F(Example, HydrogenPeroxideRedundantEdits) {
  const std::string log = example("redundant-hooh");
  EXPECT_EQ(count(log, " Coordinate has been modified. New value =   90.0000\n"), 1) << log;
  const std::vector<Atom> x = orient(log);
  ASSERT_EQ(x.size(), 4u) << log;
  EXPECT_NEAR(dist(x[0], x[1]), 0.967, 2e-5) << log;
  EXPECT_NEAR(dist(x[2], x[3]), 0.967, 2e-5) << log;
  EXPECT_NEAR(dist(x[1], x[2]), 1.456, 2e-5) << log;
  EXPECT_NEAR(angle(x[0], x[1], x[2]), 102.3, 1e-3) << log;
  EXPECT_NEAR(angle(x[1], x[2], x[3]), 102.3, 1e-3) << log;
  // The dihedral itself: the two O-H bonds at right angles across O-O.
  auto sub = [](const Atom& A, const Atom& B) {
    return std::array<double, 3>{A.x[0] - B.x[0], A.x[1] - B.x[1], A.x[2] - B.x[2]};
  };
  auto dot = [](const std::array<double, 3>& u, const std::array<double, 3>& v) {
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  };
  const auto b = sub(x[2], x[1]);
  auto across = [&](const std::array<double, 3>& u) {
    const double f = dot(u, b) / dot(b, b);
    return std::array<double, 3>{u[0] - f * b[0], u[1] - f * b[1], u[2] - f * b[2]};
  };
  EXPECT_NEAR(dot(across(sub(x[0], x[1])), across(sub(x[3], x[2]))), 0.0, 1e-5) << log;
}

TEST_F(Example, AcetamideFromTheModelBuilder) {
  const std::string log = example("model-acetamide");
  EXPECT_EQ(count(log, " Model A used to generate z-matrix:"), 1) << log;
  EXPECT_EQ(count(log, " Stoichiometry    C2H5NO"), 1) << log;  // the methyl and N-H hydrogens made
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
           " Requested convergence on MAX density matrix=1.00D-06.\n", " Two-electron integral symmetry used by symmetrizing Fock matrices.\n",
           " Keep R1 integrals in memory in canonical form, NReq=", " Morvane 7 (commit ", " process, working memory ",
           " Cycle   1  Pass 1  IDiag 1:\n E=-", " Cycle  10  Pass 1  IDiag 1:\n",
           " RMSDP=", " SCF Done:  E(RHF) =", "             Convg  =",
           " Orbital energies (hartree), the lowest 8 virtual ones of a set (Print=2 prints all):\n",
           " Job cpu time:", " Elapsed time:", " File lengths (MBytes):", Normal.c_str()}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  // Every link announces itself; the cycles print their energy and density
  // change, the first no change.
  EXPECT_EQ(count(log, " (Enter "), 6) << log;
  EXPECT_EQ(count(log, " E=-"), 10) << log;
  EXPECT_EQ(count(log, " RMSDP="), 10) << log;
  EXPECT_EQ(count(log, "  CPU "), 0) << log;
  EXPECT_EQ(count(log, " DIIS: error="), 0) << log;
  // The orbital energies and the gap: Psi4 1.3.2's water HF/6-31G*
  // (links/scfsolve/orbeps_test.cpp has its input), to the digits printed,
  // each after its label (Psi4's 1a1 2a1 1b2 3a1 1b1 with the molecule in
  // the yz plane, as the standard orientation puts it).
  EXPECT_EQ(count(log, " occupied          A1  -20.56093    A1   -1.34037    B2   -0.70537    A1   -0.57053    B1"
                       "   -0.49772\n"),
            1)
      << log;
  EXPECT_EQ(count(log, " HOMO -0.49772, LUMO 0.21015 hartree: gap 0.70787 hartree (19.262 eV).\n"), 1) << log;
  // The links' memory bookkeeping waits for Print=1.
  for (const char* line : {" IEnd=", " LenX="})
    EXPECT_EQ(count(log, line), 0) << line;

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
  for (const char* line : {" IEnd=", " LenX="}) EXPECT_GE(count(p1, line), 1) << line;
  EXPECT_EQ(count(p1, " Start of iteration.  CPU"), 11) << p1;
}

// The excited states of the report: kind and excitation energy in eV of
// each " Excited State" line.
std::vector<std::pair<std::string, double>> exstates(const std::string& Log) {
  std::vector<std::pair<std::string, double>> s;
  for (std::size_t p = Log.find(" Excited State "); p != std::string::npos; p = Log.find(" Excited State ", p + 1)) {
    int k = 0;
    char kind[16] = {};
    double ev = 0.0;
    if (std::sscanf(Log.c_str() + p, " Excited State %d: %15[A-Za-z]-%*s %lf eV", &k, kind, &ev) == 3)
      s.emplace_back(kind, ev);
  }
  return s;
}

// 1 hartree in eV (CODATA 2018), for references given in hartree.
constexpr double HartreeEV = 27.211386245988;

TEST_F(Example, WaterMP2FrozenCore) {
  const std::string log = example("mp2-water");
  // Psi4 1.3.2 (tests/jobs/mp2/mp2_test.cpp has the input): -76.1966284402.
  const std::size_t p = log.find("EUMP2=");
  ASSERT_NE(p, std::string::npos) << log;
  std::string v = log.substr(p + 6, 30);
  std::replace(v.begin(), v.end(), 'D', 'E');
  EXPECT_NEAR(std::strtod(v.c_str(), nullptr), -76.1966284402, 1e-9) << log;
}

TEST_F(Example, WaterCISSingletsAndTriplets) {
  const std::string log = example("cis-water");
  const auto s = exstates(log);
  ASSERT_EQ(s.size(), 6u) << log;
  // NWChem 7.0.2 (tests/jobs/excite/excite_test.cpp has the input): the lowest
  // triplet 0.316991038 and singlet 0.352497127 hartree.
  EXPECT_EQ(s[0].first, "Triplet");
  EXPECT_NEAR(s[0].second, 0.316991038 * HartreeEV, 6e-5);
  EXPECT_EQ(s[1].first, "Singlet");
  EXPECT_NEAR(s[1].second, 0.352497127 * HartreeEV, 6e-5);
  EXPECT_EQ(count(log, " Total Energy, E(CIS) ="), 1) << log;
}

TEST_F(Example, WaterTDDFTSaysWhatItSolves) {
  const std::string log = example("tddft-water");
  EXPECT_EQ(count(log, " Kohn-Sham reference: TDDFT states, the full linear response"), 1) << log;
  const auto s = exstates(log);
  ASSERT_EQ(s.size(), 3u) << log;
  // NWChem 7.0.2's B3LYP singlet on a finer grid (tests/jobs/excite/tddft_test.cpp):
  // 0.294826008 hartree; the default grid is within 1e-4 eV of it.
  EXPECT_NEAR(s[0].second, 0.294826008 * HartreeEV, 2e-4) << log;
}

TEST_F(Example, StretchedH2CorrectedToUHF) {
  const std::string log = example("stability-h2");
  EXPECT_EQ(count(log, " The wavefunction has an RHF -> UHF instability."), 1) << log;
  const std::vector<Done> d = dones(log);
  ASSERT_EQ(d.size(), 2u) << log;
  EXPECT_LT(d[1].e, d[0].e - 0.1) << log;
  // The RHF's stability vectors are a triplet and a singlet; the UHF's,
  // over different alpha and beta orbitals, are of no spin, with their
  // <S**2> (never "-0.000").
  const std::size_t u = log.find(" SCF Done:  E(UHF)");
  ASSERT_NE(u, std::string::npos) << log;
  EXPECT_EQ(count(log.substr(0, u), " Eigenvector   1:   Triplet-B1U"), 1) << log;
  const std::string uhf = log.substr(u);
  EXPECT_EQ(count(uhf, "Singlet-") + count(uhf, "Triplet-"), 0) << uhf;
  EXPECT_EQ(count(uhf, "?Spin  -"), 2) << uhf;
  EXPECT_EQ(count(uhf, "<S**2>=-"), 0) << uhf;
}

TEST_F(Example, WaterInWaterWithTheGasPhase) {
  const std::string log = example("scipcm-water");
  // The gas phase first: Psi4 1.3.2's RHF energy at this geometry,
  // -76.0104810782 (tests/jobs/mp2/mp2_test.cpp has the input).
  EXPECT_EQ(count(log, " SCI-PCM gas-phase SCF:  E =    -76.010481078 A.U."), 1) << log;
  EXPECT_EQ(count(log, " SCF Done:"), 1) << log;
  EXPECT_EQ(count(log, " SCI-PCM solvation energy E(solution) - E(gas phase) ="), 1) << log;
}

TEST_F(Example, ButaneTwoLayersWithGradient) {
  const std::string log = example("oniom-butane");
  EXPECT_EQ(count(log, " ONIOM: extrapolated energy ="), 1) << log;
  EXPECT_EQ(count(log, " Gradient of the energy, dE/dX (hartree/bohr), in the input orientation\n"), 1) << log;
  // A sane structure: its largest gradient component is about 0.013
  // hartree/bohr, as the comment says (a C-C-C angle of 69 degrees gave
  // 0.33).
  const std::size_t p = log.find(" Largest component ");
  ASSERT_NE(p, std::string::npos) << log;
  EXPECT_NEAR(std::strtod(log.c_str() + p + 19, nullptr), 0.013, 0.001) << log;
}

TEST_F(Example, HCNReactionPathFromComputedForceConstants) {
  const std::string log = example("rxpath-hcn");
  EXPECT_EQ(count(log, "SUMMARY OF REACTION PATH FOLLOWING"), 1) << log;
  EXPECT_EQ(count(log, " TOTAL NUMBER OF POINTS:      4\n"), 1) << log;
}

TEST_F(Example, HCNToHNCLinearSynchronousTransit) {
  const std::string log = example("lst-hcn");
  EXPECT_EQ(count(log, " LST path maximum found.\n"), 1) << log;
}

TEST_F(Example, WaterActiveSpaceSetUp) {
  const std::string log = example("casscf-water");
  EXPECT_EQ(count(log, " MCSCF set-up done; the route asks for the set-up alone"), 1) << log;
}

TEST_F(Example, CISRestartedFromTheCheckpointFile) {
  const std::string log = example("cis-restart");
  const std::size_t p = log.find(" Restoring state from the checkpoint file.\n");
  ASSERT_NE(p, std::string::npos) << log;
  const auto a = exstates(log.substr(0, p)), b = exstates(log.substr(p));
  ASSERT_EQ(a.size(), 5u) << log;
  ASSERT_EQ(b.size(), 5u) << log;
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(b[k], a[k]) << k;
  // The restarted step starts from the converged states, so it takes
  // fewer iterations than step 1 (as the comment says).
  EXPECT_LT(count(log.substr(p), " Iteration "), count(log.substr(0, p), " Iteration ")) << log;
  EXPECT_TRUE(fs::exists(work / "cis-restart.chk"));
}

}  // namespace
}  // namespace mrvjob
