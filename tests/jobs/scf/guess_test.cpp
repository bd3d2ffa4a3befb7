// Jobs through the initial guess (link 401): the default guess (atomic
// densities) where the core guess ends in an excited state; the core guess
// alone; and the orbitals of an earlier job read from the checkpoint file
// (Guess=Read): the same molecule, another geometry, another charge and
// spin, a restricted open shell, a broken-symmetry singlet; nothing to
// read; orbitals over another basis set.
#include <cstdlib>

#include "jobrun.h"
#include "testing/refener.h"

namespace mrvjob {

namespace {

using GuessJob = JobDir;

// The default guess reaches the ground state where the core guess leads
// the SCF to an excited state (a saddle point: 0.073 hartree higher for the
// water cation, 0.0885 and 0.0864 for NH2).  References from Psi4 1.3.2
// (scf_type pk, C1, guess sad; for NH2 guess gwh reaches the same state):
// the water cation UHF/cc-pVDZ (pure d) at the geometry of gssad.com
// (angstrom), -75.6339634038, <S**2> 0.7569070; NH2 at the geometry of
// testing/refener.h, UHF/STO-3G -54.8315504831, <S**2> 0.7565305, and
// ROHF/STO-3G -54.8291436540.
TEST_F(GuessJob, TheDefaultGuessFindsTheGroundState) {
  const std::string log = job("gssad", 0);
  EXPECT_EQ(count(log, " Initial guess from the superposition of atomic densities (alpha and beta orbitals).\n"), 3)
      << log;
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 3) << log;
  const std::vector<Done> d = dones(log);
  ASSERT_EQ(d.size(), 3u) << log;
  EXPECT_NEAR(d[0].e, -75.6339634038, 2e-10);
  EXPECT_NEAR(d[1].e, -54.8315504831, 2e-10);
  EXPECT_NEAR(d[2].e, -54.8291436540, 2e-10);
  EXPECT_EQ(count(log, "             S**2   =   0.7569\n"), 1) << log;
  EXPECT_EQ(count(log, "             S**2   =   0.7565\n"), 1) << log;
  EXPECT_LT(d[1].e, mrv::refener("NH2", "STO-3G", "UHF").e - 0.08);
  EXPECT_LT(d[2].e, mrv::refener("NH2", "STO-3G", "ROHF").e - 0.08);
}

TEST_F(GuessJob, TheCoreGuessAlone) {
  const std::string log = job("gscore", 0);
  EXPECT_EQ(count(log, " Initial guess from the core Hamiltonian (closed shell).\n"), 1) << log;
  EXPECT_EQ(count(log, "l502.exe"), 0) << log;
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 1) << log;
}

// Nine steps, each with its own reference (Psi4 1.3.2, scf_type pk, C1,
// core guess, geometries in bohr as in gsread.com, 6-31G* with Cartesian d;
// those of the reference molecules from testing/refener.h); steps 1 and 6
// start from the core guess (Guess=Core) as their references do, the other
// steps that read nothing from the default guess, which reaches the same
// states there:
//   1 water RHF/6-31G* from the core guess;
//   2 the same, its own orbitals read: one cycle;
//   3 water at another geometry (O 0 0 -0.10; H 0 +-1.45 0.97) from the
//     orbitals of step 2, -76.0105643762;
//   4 water RHF/STO-3G;
//   5 the water cation UHF/STO-3G from the orbitals of step 4 (one set for
//     both spins), -74.6559893105, <S**2> 0.7552074;
//   6 NH2 doublet UHF/STO-3G;
//   7 the NH2 anion RHF/STO-3G from the alpha orbitals of step 6,
//     -54.5684996411;
//   8 CH2 triplet UHF/STO-3G;
//   9 CH2 triplet ROHF/STO-3G from the alpha orbitals of step 8.
TEST_F(GuessJob, OrbitalsReadFromTheCheckpointFile) {
  const std::string log = job("gsread", 0);
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 9) << log;
  EXPECT_EQ(count(log, " Initial guess read from the checkpoint file (closed shell).\n"), 3) << log;
  EXPECT_EQ(count(log, " Initial guess read from the checkpoint file (alpha and beta orbitals).\n"), 2) << log;
  EXPECT_EQ(count(log, " One set of orbitals for both spins.\n"), 2) << log;
  EXPECT_EQ(count(log, " Initial guess from the core Hamiltonian (closed shell).\n"), 1) << log;
  EXPECT_EQ(count(log, " Initial guess from the core Hamiltonian (alpha and beta orbitals).\n"), 1) << log;
  EXPECT_EQ(count(log, " Initial guess from the superposition of atomic densities (closed shell).\n"), 1) << log;
  EXPECT_EQ(count(log, " Initial guess from the superposition of atomic densities (alpha and beta orbitals).\n"), 1)
      << log;
  const std::vector<Done> d = dones(log);
  ASSERT_EQ(d.size(), 9u) << log;
  using mrv::refener;
  const double want[9] = {refener("H2O", "6-31G*", "RHF").e,
                          refener("H2O", "6-31G*", "RHF").e,
                          -76.0105643762,
                          refener("H2O", "STO-3G", "RHF").e,
                          -74.6559893105,
                          refener("NH2", "STO-3G", "UHF").e,
                          -54.5684996411,
                          refener("CH2", "STO-3G", "UHF").e,
                          refener("CH2", "STO-3G", "ROHF").e};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(d[i].e, want[i], 2e-10) << "step " << i + 1;
  EXPECT_LE(d[1].cycles, 2);
  EXPECT_LT(d[2].cycles, d[0].cycles);
  EXPECT_EQ(count(log, "             S**2   =   0.7552\n"), 1) << log;
  // Step 3 starts from orbitals that are no longer orthonormal.
  const std::size_t p = log.find("Water at another geometry");
  ASSERT_NE(p, std::string::npos);
  const std::string dev = " Largest deviation from orthonormality over the current overlap:";
  const std::size_t q = log.find(dev, p);
  ASSERT_NE(q, std::string::npos);
  std::string v = log.substr(q + dev.size(), 10);
  v[v.find('D')] = 'E';
  EXPECT_GT(std::strtod(v.c_str(), nullptr), 1e-3) << log.substr(q, 120);

  // Pure d: one function fewer than the checkpoint's orbitals.
  const std::string pure = job("gspure", 1);
  EXPECT_EQ(count(pure,
                  " Guess=Read: the orbitals of the checkpoint file are over 19 basis functions (19 in use); this"
                  " job has 18 (18 in use).  Guess=Read takes the orbitals of the same basis set and molecule: leave "
                  "it out for the default guess.\n"),
            1)
      << pure;
  EXPECT_EQ(count(pure, " Error termination in ML401, status 1.\n"), 1) << pure;
  EXPECT_EQ(count(pure, "l502.exe"), 0) << pure;
}

// An unrestricted SCF of a closed shell reads both sets of a
// broken-symmetry singlet's orbitals: N2 at 5.0 bohr (HF/6-31G*, Cartesian
// d), corrected along its instability to the UHF of Psi4 1.3.2
// (-108.7692611692, <S**2> 2.9833; tests/jobs/scf/stab_psi4.in), then a
// UHF from its checkpoint stays there at once.
TEST_F(GuessJob, AClosedShellUHFReadsBothSets) {
  const std::string log = job("gsrdbs", 0);
  EXPECT_EQ(count(log, " Initial guess read from the checkpoint file (alpha and beta orbitals).\n"), 1) << log;
  EXPECT_EQ(count(log, " One set of orbitals for both spins.\n"), 0) << log;
  const std::vector<Done> d = dones(log);
  ASSERT_EQ(d.size(), 3u) << log;
  EXPECT_NEAR(d[1].e, -108.7692611692, 1e-8);
  EXPECT_NEAR(d[2].e, -108.7692611692, 1e-8);
  EXPECT_LE(d[2].cycles, 2);
  EXPECT_EQ(count(log, "             S**2   =   2.9833\n"), 2) << log;
}

TEST_F(GuessJob, NoOrbitalsToRead) {
  const std::string log = job("gsnone", 1);
  EXPECT_EQ(count(log, " Guess=Read: the checkpoint file gsnone.chk holds no orbitals.\n"), 1) << log;
  EXPECT_EQ(count(log, " Error termination in ML401, status 1.\n"), 1) << log;
  EXPECT_EQ(count(log, "l502.exe"), 0) << log;
}

// Nothing to read at all: a checkpoint file that no job wrote, or none
// named in a new job.  The job start refuses, before it makes any file (a
// checkpoint of that name was made, 4 MB, and the guess failed on it), and
// points at the default guess.
TEST_F(GuessJob, NoCheckpointToReadIsRefusedAtTheStart) {
  struct Case {
    const char* name;
    std::string msg;
  } cases[] = {
      {"gsnochk",
       " Guess=Read: the checkpoint file gsnochk.chk does not exist (no earlier job wrote it), so there are no "
       "orbitals to read.  Leave Guess=Read out for the default guess, or name the checkpoint file of an earlier job "
       "with Checkpoint=.\n"},
      {"gsnoname",
       " Guess=Read: no checkpoint file of an earlier job is named (Checkpoint=), so there are no orbitals to read."},
      {"gsnogeom",
       " Geom=CheckPoint: the checkpoint file gsnogeom.chk does not exist (no earlier job wrote it), so there is no "
       "molecule to read."},
      // With the molecule's cards, which the route then reads nowhere: the
      // missing name is the cause, and said first.
      {"gsgeomnm",
       " Geom=CheckPoint: no checkpoint file of an earlier job is named (Checkpoint=), so there is no molecule to "
       "read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 1);
    EXPECT_EQ(count(log, c.msg), 1) << log;
    EXPECT_EQ(count(log, " Error termination in ML1, status 1.\n"), 1) << log;
    EXPECT_EQ(count(log, "Guess=Core"), 0) << log;
  }
  EXPECT_EQ(listing(), (std::set<std::string>{"gsnochk.com", "gsnochk.log", "gsnoname.com", "gsnoname.log",
                                              "gsnogeom.com", "gsnogeom.log", "gsgeomnm.com", "gsgeomnm.log"}));
}

// 3-21G and 6-31G give water 13 functions each: the basis set itself tells
// them apart.
TEST_F(GuessJob, OrbitalsOverAnotherBasisSetAreRefused) {
  const std::string log = job("gsbasis", 1);
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 1) << log;
  EXPECT_EQ(
      count(
          log,
          " Guess=Read: the orbitals of the checkpoint file are over another basis set (shell 1 differs)."
          "  Guess=Read takes the orbitals of the same basis set and molecule: leave it out for the default guess.\n"),
      1)
      << log;
  EXPECT_EQ(count(log, "NBasis=    13"), 2) << log;
}

}  // namespace

}  // namespace mrvjob
