// Jobs through the SCF (link 502): energies and <S**2> of the reference
// molecules, read back from the checkpoint file through the formatted-
// checkpoint converter; the convergence failure; SCF options of the route;
// a refused density-functional option; the orbitals a pseudo-
// diagonalisation ends on; a job stopped during the SCF.
#include <cstdio>
#include <cstdlib>

#include "jobrun.h"
#include "testing/refener.h"

namespace mrvjob {

namespace {

class SCFJob : public JobDir {
 protected:
  // The formatted checkpoint file of Name.chk (through chkformat).
  std::string fchk(const std::string& Name) {
    Result r = run({BinDir + "/chkformat", Name + ".chk", Name + ".fchk"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    return slurp(work / (Name + ".fchk"));
  }
};

// The line of the section Name (its name in 40 columns) and what follows.
std::string section(const std::string& Text, const std::string& Name) {
  std::string key = "\n" + Name + std::string(40 - Name.size(), ' ');
  std::size_t p = Text.find(key);
  if (p == std::string::npos) return "";
  return Text.substr(p + 1);
}

double scalar(const std::string& Text, const std::string& Name) {
  std::string s = section(Text, Name);
  EXPECT_FALSE(s.empty()) << Name;
  return s.empty() ? 0.0 : std::strtod(s.c_str() + 44, nullptr);
}

std::vector<double> array(const std::string& Text, const std::string& Name) {
  std::string s = section(Text, Name);
  std::vector<double> v;
  if (s.empty()) return v;
  std::size_t n = std::strtoul(s.c_str() + s.find("N=") + 2, nullptr, 10);
  const char* p = s.c_str() + s.find('\n');
  char* end = nullptr;
  while (v.size() < n) {
    v.push_back(std::strtod(p, &end));
    p = end;
  }
  return v;
}

// The reference table (Psi4, testing/refener.h; the geometries of
// scfref.com): one job step each, the results kept in a checkpoint file of
// the step's name.  H2O/STO-3G also gives its orbital energies and the
// virial ratio.
TEST_F(SCFJob, ReferenceEnergies) {
  const std::string log = job("scfref", 0);
  EXPECT_EQ(count(log, " SCF Done:  E(RHF) ="), 4) << log;
  EXPECT_EQ(count(log, " SCF Done:  E(UHF) ="), 4) << log;
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 8) << log;
  using mrv::refener;
  struct {
    const char* name;  // the checkpoint file of the step
    const mrv::RefEner& ref;
  } cases[] = {
      {"h2", refener("H2", "STO-3G", "RHF")},   {"heh", refener("HeH+", "STO-3G", "RHF")},
      {"h2o", refener("H2O", "STO-3G", "RHF")}, {"h2od", refener("H2O", "6-31G*", "RHF")},
      {"nh2", refener("NH2", "STO-3G", "UHF")}, {"nh2d", refener("NH2", "6-31G*", "UHF")},
      {"ch2", refener("CH2", "STO-3G", "UHF")}, {"ch2d", refener("CH2", "6-31G*", "UHF")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string f = fchk(c.name);
    EXPECT_NEAR(scalar(f, "SCF Energy"), c.ref.e, 1e-7);
    EXPECT_NEAR(scalar(f, "S**2"), c.ref.s2, 1e-5);
  }
  const std::vector<double> eo = array(fchk("h2o"), "Alpha Orbital Energies");
  ASSERT_EQ(eo.size(), 7u);
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(eo[i], mrv::RefH2OOrbE[i], 1e-5) << i;
  EXPECT_EQ(count(log, " SCF Done:  E(RHF) =  -74.9630485355     A.U. after"), 1) << log;
  EXPECT_EQ(count(log, "            -V/T =  2.0050\n"), 1) << log;
}

// Incremental Fock formation restarted every third cycle (IOp(502/37=3)),
// from the core guess, at print level 2 (IOp(502/33=2): the DIIS lines): the restarts build the whole density again but keep
// the DIIS subspace (its count goes on past every restart), and the energy
// is the reference one.  Restarting DIIS with them took 14 cycles.
TEST_F(SCFJob, IncrementalRestartsKeepTheDIISSubspace) {
  const std::string log = job("scfincr", 0);
  std::size_t p = log.find(" Restarting incremental Fock formation.\n");
  ASSERT_NE(p, std::string::npos) << log;
  int restarts = 0;
  for (; p != std::string::npos; p = log.find(" Restarting incremental Fock formation.\n", p + 1)) {
    ++restarts;
    const std::size_t d = log.find(" DIIS: error=", p);
    ASSERT_NE(d, std::string::npos) << log;
    EXPECT_EQ(log.substr(d, log.find('\n', d) - d).find("with  1 cycles"), std::string::npos) << log.substr(d, 60);
  }
  EXPECT_GE(restarts, 2) << log;
  const std::size_t done = log.find(" SCF Done:  E(RHF) =");
  ASSERT_NE(done, std::string::npos) << log;
  EXPECT_NEAR(std::strtod(log.c_str() + done + 20, nullptr), mrv::refener("H2O", "6-31G*", "RHF").e, 1e-8);
  const int cycles = std::atoi(log.c_str() + log.find(" after ", done) + 7);
  EXPECT_LE(cycles, 12) << log.substr(done, 80);
}

// Not converged in three cycles: the cycle's line, the energy reached
// said to be no result (no " SCF Done" line, no orbital energies) after
// the three cycles that ran, the orbitals kept in the checkpoint file for
// a later start (but no formatted file made of them: below), then what
// may help, in route keywords, the failure message and exit status 1.
TEST_F(SCFJob, ConvergenceFailureEndsTheJob) {
  const std::string log = job("scffail", 1);
  const std::size_t a = log.find("\n >>>>>>>>>> Convergence criterion not met.\n");
  const std::size_t b = log.find(" SCF not converged:  E(UHF) =");
  const std::size_t c = log.find(
      " The SCF did not converge in 3 cycles.  What may bring it to convergence, one change at a time:\n"
      "   more cycles, SCF=(MaxIter=128);\n"
      "   a level shift of the virtual orbitals, which damps oscillations, SCF=(LevelShift=250) (0.250 hartree);\n"
      "   another starting guess, Guess=Core, or Guess=Read with Checkpoint= naming the checkpoint file of a "
      "converged job of this molecule in this basis set (another charge or multiplicity, or HF before a density "
      "functional).\n"
      " Convergence failure -- run terminated.\n");
  ASSERT_NE(a, std::string::npos) << log;
  ASSERT_NE(b, std::string::npos) << log;
  ASSERT_NE(c, std::string::npos) << log;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_EQ(count(log, " Normal termination"), 0) << log;
  EXPECT_EQ(count(log, " SCF Done"), 0) << log;
  EXPECT_EQ(count(log, "Orbital energies"), 0) << log;
  EXPECT_EQ(count(log, "HOMO"), 0) << log;
  EXPECT_NE(log.find(" A.U. after    3 cycles (the last cycle's energy, no result)\n", b), std::string::npos) << log;
  const std::string chk = slurp(work / "fail.chk");
  EXPECT_GT(recoff(chk, 524), 0u);
  EXPECT_GT(recoff(chk, 526), 0u);
  EXPECT_TRUE(leftsegments().empty());
}

// The checkpoint file of an SCF that did not converge: the job that failed
// (scffail.com) and one told to go on all the same, whose CIS states
// rest on it (scfgoon.com, whatever its end).  chkformat refuses it with
// one message that names the SCF and its last energy, status 1 and no
// formatted file, the checkpoint file unchanged.  A later job that starts
// from those orbitals (Guess=Read) and converges makes a checkpoint file
// that is formatted, with the converged energy: Psi4 1.3.2's UHF of the
// NH2 doublet (6-31G* with Cartesian d, scf_type pk, the geometry of
// scffail.com in bohr), -55.557285446061.
TEST_F(SCFJob, TheCheckpointOfAnSCFThatDidNotConvergeIsNotFormatted) {
  for (const char* name : {"scffail", "scfgoon"}) {
    SCOPED_TRACE(name);
    input(std::string(name) + ".com");
    run({Morvane, name});
    const std::string log = slurp(work / (std::string(name) + ".log"));
    const std::size_t b = log.find(" SCF not converged:  E(UHF) =");
    ASSERT_NE(b, std::string::npos) << log;
    const std::string chkname = name == std::string("scffail") ? "fail" : "goon";
    const std::string before = slurp(work / (chkname + ".chk"));
    const Result r = run({BinDir + "/chkformat", chkname + ".chk"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    char e[40];
    std::snprintf(e, sizeof e, "%.9f", std::strtod(log.c_str() + b + 29, nullptr));
    EXPECT_EQ(count(r.out, std::string(" The SCF of the checkpoint file did not converge (UHF, the last cycle's energy ") +
                               e + "): its energy and orbitals are no result, and no formatted file is written."),
              1)
        << r.out;
    // The checkpoint's name, then the one message: no formatted file is
    // announced before the refusal.
    EXPECT_EQ(count(r.out, "\n "), 1) << r.out;
    EXPECT_EQ(count(r.out, "Write formatted file"), 0) << r.out;
    EXPECT_FALSE(fs::exists(work / (chkname + ".fchk")));
    EXPECT_EQ(slurp(work / (chkname + ".chk")), before);
  }
  const std::string log = job("scfread", 0);
  EXPECT_EQ(count(log, " SCF Done:  E(UHF) =  -55.5572854"), 1) << log;
  EXPECT_NEAR(scalar(fchk("fail"), "SCF Energy"), -55.557285446061, 1e-8);
}

// A later job with the same checkpoint file stores the molecule again in
// link 101 and ends in link 301: the formatted checkpoint file then holds
// the molecule, and the SCF results of the earlier job are left out with a
// remark instead of being written over the counts of the new molecule.
TEST_F(SCFJob, TheFormattedCheckpointOfAJobThatStoppedAfterTheMolecule) {
  const std::string log = job("chklater", 1);
  EXPECT_EQ(count(log, " SCF Done:  E(RHF) =  -74.9630485355"), 1) << log;
  EXPECT_EQ(count(log, " Error termination in ML301"), 1) << log;
  Result r = run({BinDir + "/chkformat", "later.chk", "later.fchk"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(count(r.out,
                  " The SCF results of the checkpoint file (orbitals over 7 basis functions, 7 in use) do not"
                  " belong to its molecule (0 basis functions, 0 in use): they are left out.\n"),
            1)
      << r.out;
  const std::string f = slurp(work / "later.fchk");
  EXPECT_EQ(count(f, "\nMultiplicity                               I                2\n"), 1) << f;
  EXPECT_TRUE(section(f, "SCF Energy").empty()) << f;
  EXPECT_TRUE(array(f, "Alpha MO coefficients").empty()) << f;
  EXPECT_TRUE(array(f, "Total SCF Density").empty()) << f;
}

// SCF options of the route: UHF on a closed shell, a level shift, a cycle
// limit; the energy is the RHF one.
TEST_F(SCFJob, OptionsOfTheRoute) {
  const std::string log = job("scfopts", 0);
  EXPECT_EQ(
      count(log,
            " UHF open shell SCF:\n The molecule is a closed shell, computed with unrestricted orbitals: its alpha "
            "and beta orbitals may differ.\n Requested convergence on RMS density matrix=1.00D-08 within  40 "
            "cycles.\n"),
      1)
      << log;
  EXPECT_EQ(count(log, " Virtual orbitals will be shifted by   0.300 hartree.\n"), 1) << log;
  EXPECT_NEAR(donee(log), mrv::refener("H2O", "STO-3G", "RHF").e, 2e-10);
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 1) << log;
}

// Conventional SCF (SCF=Conventional): the integrals computed once onto the
// integral file and every Fock matrix formed from it.  Each step runs
// conventional, then direct: RHF water, UHF NH2 and CH2, ROHF NH2 (6-31G*),
// and water STO-3G.  The files fit the two buffers and are kept in memory,
// but those of NH2, read in every cycle (IOp(502/19=1)).  The
// energies equal the direct ones and the held references (Psi4,
// testing/refener.h).
TEST_F(SCFJob, ConventionalEqualsDirect) {
  const std::string log = job("scfconv", 0);
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 10) << log;
  EXPECT_EQ(count(log, " Two-electron integrals stored:"), 5) << log;
  EXPECT_EQ(count(log, " Two-electron integrals will be kept in memory, NGetB="), 3) << log;
  const std::vector<Done> d = dones(log);
  ASSERT_EQ(d.size(), 10u) << log;
  using mrv::refener;
  const mrv::RefEner* ref[5] = {&refener("H2O", "6-31G*", "RHF"), &refener("NH2", "6-31G*", "UHF"),
                                &refener("CH2", "6-31G*", "UHF"), &refener("NH2", "6-31G*", "ROHF"),
                                &refener("H2O", "STO-3G", "RHF")};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(d[2 * k].e, d[2 * k + 1].e, 1e-9);
    EXPECT_NEAR(d[2 * k].e, ref[k]->e, 1e-7);
  }
  EXPECT_TRUE(leftsegments().empty());
}

// The integral file holds 255 functions: a basis beyond it with
// SCF=Conventional (270 functions) is refused by the basis step, and an
// NDO method of 256 functions by its integral step before any integral,
// not by the SCF after the one-electron integrals and the guess.
TEST_F(SCFJob, ABasisTooLargeForTheIntegralFileIsRefusedFirst) {
  std::string log = job("scfconvbig", 1);
  EXPECT_EQ(count(log,
                  " The integral file holds at most 255 basis functions, not 270: SCF=Conventional stores the "
                  "integrals there (the default direct SCF does not).\n Error termination in ML301, status 1.\n"),
            1)
      << log;
  log = job("ndobig", 1);
  EXPECT_EQ(count(log,
                  " Generate CNDO/2  integrals.\n The integral file holds at most 255 basis functions, not 256: "
                  "CNDO/2 keeps its two-electron integrals there.\n Error termination in ML302, status 1.\n"),
            1)
      << log;
}

// An unknown density-functional code of the SCF set by hand (IOp(502/44)):
// refused by name, before any cycle.
TEST_F(SCFJob, ADensityFunctionalOptionIsRefused) {
  const std::string log = job("scfdft", 1);
  EXPECT_EQ(count(log, " Unrecognized density functional IOp(44)=402.\n"), 1) << log;
  EXPECT_EQ(count(log, " Error termination in ML502"), 1) << log;
  EXPECT_EQ(count(log, " Cycle"), 0) << log;
  EXPECT_EQ(count(log, " Normal termination"), 0) << log;
}

// Restricted open shells through the route keyword ROHF (Psi4,
// testing/refener.h): the energy, one set of orbitals in
// the checkpoint file for both spins (written once by the converter, with
// the spin density); and the integrals kept in memory on
// request (SCF=InMemory).
TEST_F(SCFJob, RestrictedOpenShellAndIntegralsInMemory) {
  const std::string log = job("scfrohf", 0);
  EXPECT_EQ(count(log, " Restricted open shell SCF:\n"), 2) << log;
  EXPECT_EQ(count(log, " SCF Done:  E(ROHF) ="), 2) << log;
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 3) << log;
  struct {
    const char* name;
    const mrv::RefEner& ref;
  } cases[] = {{"rnh2", mrv::refener("NH2", "STO-3G", "ROHF")}, {"rch2d", mrv::refener("CH2", "6-31G*", "ROHF")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string f = fchk(c.name);
    EXPECT_NEAR(scalar(f, "SCF Energy"), c.ref.e, 1e-7);
    EXPECT_NEAR(scalar(f, "S**2"), c.ref.s2, 1e-9);
    EXPECT_FALSE(array(f, "Alpha MO coefficients").empty());
    EXPECT_TRUE(array(f, "Beta MO coefficients").empty());
    EXPECT_TRUE(array(f, "Beta Orbital Energies").empty());
    EXPECT_FALSE(array(f, "Spin SCF Density").empty());
  }
  EXPECT_EQ(count(log, " Keep R1 integrals in memory in canonical form, NReq="), 1) << log;
  EXPECT_NEAR(donee(log.substr(log.rfind(" Keep R1"))), mrv::refener("H2O", "6-31G*", "RHF").e, 1e-9);
}

// The route keyword RHF asks for a restricted wavefunction: a restricted
// open shell for the NH2 doublet (ROHF/STO-3G of testing/refener.h, the
// geometry of scfrhf.com), where HF gives the unrestricted one (UHF); a
// closed shell for water (RHF).
TEST_F(SCFJob, RHFOnAnOpenShellIsARestrictedOpenShell) {
  const std::string log = job("scfrhf", 0);
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 3) << log;
  EXPECT_EQ(count(log, " Restricted open shell SCF:\n"), 1) << log;
  EXPECT_EQ(count(log, " UHF open shell SCF:\n"), 1) << log;
  EXPECT_EQ(count(log, " The molecule is a closed shell"), 0) << log;  // the doublet is none
  EXPECT_EQ(count(log, " Closed shell SCF:\n"), 1) << log;
  const std::vector<Done> d = dones(log);
  ASSERT_EQ(d.size(), 3u) << log;
  EXPECT_NEAR(d[0].e, mrv::refener("NH2", "STO-3G", "ROHF").e, 2e-10);
  EXPECT_NEAR(d[1].e, mrv::refener("NH2", "STO-3G", "UHF").e, 2e-10);
  EXPECT_NEAR(d[2].e, mrv::refener("H2O", "STO-3G", "RHF").e, 2e-10);
  EXPECT_EQ(count(log, " SCF Done:  E(ROHF) ="), 1) << log;
  EXPECT_EQ(count(log, " SCF Done:  E(UHF) ="), 1) << log;
  EXPECT_EQ(count(log, " SCF Done:  E(RHF) ="), 1) << log;
}

// A job stopped (SIGTERM) in the middle of the SCF, its working memory in a
// shared segment (MORVA_NPROC=2): the link ends in error, the front end
// reports the failure, and no segment is left behind.
// The pseudo-diagonalisation (IOp(502/16=-N), the standard diagonaliser
// every N DIIS cycles) ends on the orbitals of a standard
// diagonalisation, the Fock matrix's eigenvectors: with N = 1 the
// standard diagonaliser never ran, and with N = 2000 the SCF converged on
// a pseudo-diagonalisation, and both printed water's orbital energies 1.2
// mEh off (-1.26583 and -0.45388), with a right energy.  The orbital
// energies are NWChem's (the same water, HF/STO-3G).
TEST_F(SCFJob, APseudoDiagonalisationEndsOnTheFockMatrixsOrbitals) {
  const double ref[7] = {-20.24210, -1.266998, -0.6164228, -0.4527035, -0.3910741, 0.6029185, 0.7390170};
  for (const int v : {-1, -4, -2000}) {
    SCOPED_TRACE(v);
    spill(work / "pd.com", "# HF/STO-3G IOp(502/16=" + std::to_string(v) +
                               ")\n\nw\n\n0 1\nO\nH 1 r\nH 1 r 2 a\n\nr 0.96\na 104.5\n\n");
    ASSERT_EQ(run({Morvane, "pd"}).status, 0);
    const std::string log = slurp(work / "pd.log");
    EXPECT_NEAR(donee(log), -74.9633190526, 1e-8);  // Psi4 1.3.2
    std::vector<double> e;
    std::istringstream in(log.substr(log.find(" Orbital energies (hartree):\n")));
    std::string line, word;
    std::getline(in, line);
    for (int k = 0; k < 2 && std::getline(in, line); ++k) {
      std::istringstream w(line);
      for (w >> word; w >> word;)
        if (w >> word) e.push_back(std::strtod(word.c_str(), nullptr));
    }
    ASSERT_EQ(e.size(), 7u) << log;
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(e[i], ref[i], 2e-5) << i;
  }
}

TEST_F(SCFJob, AJobStoppedDuringTheSCF) {
  input("scfkill.com");
  const fs::path logf = work / "scfkill.log";
  mrv::testrun::Proc job = start({Morvane, "scfkill"}, {"MORVA_NPROC=2"});
  const pid_t pid = job.pid();
  // Wait for the fifth cycle, then stop the link process (the front end's
  // child).
  pid_t link = 0;
  for (int i = 0; i < 20000 && link == 0; ++i) {
    ::usleep(1000);
    if (!fs::exists(logf) || slurp(logf).find(" Cycle   5 ") == std::string::npos) continue;
    for (const auto& e : fs::directory_iterator("/proc")) {
      std::string stat = slurp(e.path() / "stat");
      std::size_t rp = stat.rfind(')');
      if (rp == std::string::npos) continue;
      char st = 0;
      int ppid = 0;
      if (std::sscanf(stat.c_str() + rp + 1, " %c %d", &st, &ppid) == 2 && ppid == pid)
        link = std::atoi(e.path().filename().c_str());
    }
  }
  ASSERT_NE(link, 0) << slurp(logf);
  ASSERT_FALSE(shmsegs().empty());
  ::kill(link, SIGTERM);
  const Result r = job.wait();
  EXPECT_EQ(r.status, 1);
  const std::string log = slurp(logf);
  EXPECT_EQ(count(log, " SCF Done"), 0) << log;
  EXPECT_EQ(count(log, " Normal termination"), 0) << log;
  EXPECT_NE(log.find(" Job step ended by signal 15 (Terminated) in link 502.\n"), std::string::npos) << log;
  EXPECT_EQ((r.out + r.err).find("Received signal"), std::string::npos) << r.out << r.err;
  EXPECT_TRUE(leftsegments().empty()) << slurp("/proc/sysvipc/shm");
}

}  // namespace

}  // namespace mrvjob
