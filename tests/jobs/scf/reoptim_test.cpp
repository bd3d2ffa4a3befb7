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
  // The corrected wavefunction is analysed again, found stable, and the
  // job ends after the one correction.
  EXPECT_EQ(count(log, " The wavefunction is stable under the perturbations considered."), 1) << log;
  EXPECT_LT(log.find(" SCF Done:", log.find(" SECOND ORDER CORRECTION")), log.find(" The wavefunction is stable"));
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

// Textbook RHF -> UHF instabilities at HF/6-31G* (Cartesian d), with the
// molecule's symmetry and without: the correction follows the instability
// to the broken-symmetry UHF.  Where two occupied (or two virtual)
// orbitals of the rotation cross, the searches go on through the crossing.
// References (stab_psi4.in): Psi4 1.3.2's RHF and its UHF from the
// instability followed.  C2 ends lower than Psi4's following,
// at a UHF that Psi4 started from these orbitals converges to and finds
// stable (stabc2_psi4.in: -75.4994801161, <S**2> 1.6935, lowest
// eigenvalue 0.171).
TEST_F(ReoptJob, StretchedBondsReachTheBrokenSymmetryUHF) {
  const struct {
    const char* el;
    double r, erhf, euhf, s2;
  } cases[] = {{"N", 4.5, -108.1492123025, -108.7664155919, 2.9452},
               {"N", 5.0, -108.0658047577, -108.7692611692, 2.9833},
               {"F", 4.0, -198.5079212996, -198.7271186525, 0.9789},
               {"C", 2.35, -75.3790261451, -75.4994801161, 1.6935}};
  for (const auto& c : cases)
    for (const char* sym : {"", " NoSymm"}) {
      const std::string name = std::string("stab") + c.el + std::to_string(int(c.r * 100)) + (*sym ? "n" : "s");
      SCOPED_TRACE(name);
      const std::string log =
          atjob(name, std::string("# HF/6-31G* Stability=Correct Units=AU") + sym + "\n\n" + name + "\n\n0 1\n",
                {{c.el, {0.0, 0.0, 0.0}}, {c.el, {0.0, 0.0, c.r}}}, 2);
      const std::vector<Done> e = dones(log);
      ASSERT_EQ(e.size(), 2u) << log;
      EXPECT_NEAR(e[0].e, c.erhf, 1e-8);
      EXPECT_NEAR(e[1].e, c.euhf, 1e-7) << log;
      const std::size_t s2 = log.rfind("S**2   =");
      ASSERT_NE(s2, std::string::npos) << log;
      EXPECT_NEAR(std::atof(log.c_str() + s2 + 8), c.s2, 2e-4);
      EXPECT_EQ(count(log, "HAVE CONVERGED"), 0) << log;
    }
}

// The UHF that the first correction of the O2 singlet reaches (6-31G,
// 2.2866 bohr: E -149.484348081, <S**2> 0.556) has an internal instability
// of its own: it is analysed and corrected again, with the molecule's
// symmetry and without, until the analysis finds it stable, at Psi4's
// UHF (stabo2_psi4.py: RHF -149.4612758015, UHF -149.5172605482, <S**2>
// 1.011567, the lowest eigenvalue of its orbital Hessian zero, the
// rotation about the bond).  Before, the job ended normally on the
// unstable UHF of the first correction.  Asked for a UHF from the start,
// the SCF's UHF (the RHF) is analysed as the UHF it is: an internal
// instability, not an RHF -> UHF one, and the same path after it.
TEST_F(ReoptJob, TheCorrectionGoesOnUntilTheWavefunctionIsStable) {
  const std::string log = job("stabo2", 0);
  const std::vector<std::string> s = jobsteps(log);
  ASSERT_EQ(s.size(), 3u) << log;
  for (std::size_t k = 0; k < s.size(); ++k) {
    const std::string& st = s[k];
    SCOPED_TRACE(k == 0 ? "HF" : k == 1 ? "HF NoSymm" : "UHF");
    EXPECT_EQ(count(st, " The wavefunction has an RHF -> UHF instability."), k < 2 ? 1 : 0) << st;
    EXPECT_EQ(count(st, " The wavefunction has an internal instability."), k < 2 ? 1 : 2) << st;
    EXPECT_EQ(count(st, " SECOND ORDER CORRECTION OF THE WAVEFUNCTION"), 2) << st;
    EXPECT_EQ(count(st, " The wavefunction is stable under the perturbations considered."), 1) << st;
    const std::vector<Done> e = dones(st);
    ASSERT_EQ(e.size(), 3u) << st;
    EXPECT_NEAR(e[0].e, -149.4612758015, 1e-8);
    EXPECT_LT(e[1].e, e[0].e);
    EXPECT_LT(e[2].e, e[1].e - 0.01);
    EXPECT_NEAR(e[2].e, -149.5172605482, 1e-8) << st;
    const std::size_t s2 = st.rfind("S**2   =");
    ASSERT_NE(s2, std::string::npos) << st;
    EXPECT_NEAR(std::atof(st.c_str() + s2 + 8), 1.0116, 1e-4);
    // The verdict of stability comes after the last SCF.
    EXPECT_GT(st.find(" The wavefunction is stable"), st.rfind(" SCF Done:"));
  }
}

// A correction whose SCF goes back to the unstable wavefunction is tried
// again with a larger rotation along the instability, after the analysis
// of the wavefunction the SCF returned to, and not given up at once.
// N2 (6-31G*, 4.5 bohr): one rotation of 0.001 along the instability, from
// which the UHF goes back to the RHF; the retry's 0.5 pi/2 reaches Psi4's
// broken-symmetry UHF (stab_psi4.in), found stable.  I2 (def2-SVP with its
// ECP, 9.0 bohr): the first correction reaches Psi4's UHF after its 0.5
// pi/2 rotation (-593.298558956), whose twofold instability of -0.0019 a
// search does not leave; the retry reaches -593.299502157 (Psi4's after
// 0.7 pi/2, instability -0.0002), whose own correction goes back again;
// its retry reaches the stable UHF of Psi4's following (stabi2_psi4.py:
// -593.2996040130, the lowest eigenvalues of its orbital Hessian 0,
// 0.000201732, 0.000914444).  Before, each job ended at the first SCF
// that went back with "The correction of the unstable wavefunction
// failed".
TEST_F(ReoptJob, ACorrectionThatGoesBackIsTriedAgain) {
  const struct {
    const char* name;
    std::vector<double> e;  // every SCF's energy
    int back;               // SCFs that went back
    double s2;
    std::vector<double> eig;  // the last analysis's lowest eigenvalues
  } cases[] = {
      {"stabfail", {-108.1492123025, -108.1492123025, -108.7664155919}, 1, 2.9452, {}},
      {"stabi2",
       {-593.1757076717, -593.298558956, -593.298558956, -593.299502157, -593.299502157, -593.2996040130},
       2,
       1.0116,
       {0.0, 0.0002017, 0.0009144}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    const std::vector<Done> e = dones(log);
    ASSERT_EQ(e.size(), c.e.size()) << log;
    for (std::size_t k = 0; k < e.size(); ++k) EXPECT_NEAR(e[k].e, c.e[k], 2e-8) << "SCF " << k + 1;
    EXPECT_EQ(count(log, " It went back to the unstable wavefunction: the correction is tried again"), c.back) << log;
    EXPECT_EQ(count(log,
                    " RETRY 1: THE SCF AFTER THE LAST CORRECTION WENT BACK; A ROTATION OF 0.50 x PI/2 ALONG THE "
                    "INSTABILITY\n"),
              c.back)
        << log;
    EXPECT_EQ(count(log, "The correction of the unstable wavefunction failed"), 0) << log;
    const std::size_t s2 = log.rfind("S**2   =");
    ASSERT_NE(s2, std::string::npos) << log;
    EXPECT_NEAR(std::atof(log.c_str() + s2 + 8), c.s2, 1e-4);
    EXPECT_GT(log.find(" The wavefunction is stable under the perturbations considered."), log.rfind(" SCF Done:"));
    for (std::size_t k = 0; k < c.eig.size(); ++k) {
      const std::size_t p = log.find("Eigenvector   " + std::to_string(k + 1) + ":", log.rfind(" SCF Done:"));
      ASSERT_NE(p, std::string::npos) << log;
      EXPECT_NEAR(std::atof(log.c_str() + log.find("Eigenvalue=", p) + 11), c.eig[k], 3e-7) << "root " << k + 1;
    }
    EXPECT_EQ(count(log, " Normal termination"), 1) << log;
  }
}

// A correction is judged by the wavefunction its SCF reached, not by the
// energy step alone.  H2 at 1.193 Angstrom in 6-31G, just past the point
// where its UHF leaves the RHF: the instability's eigenvalue is -0.00074
// and the UHF reached lies 9.0e-7 hartree below the RHF, less than the
// tolerance of the energy step; its orbitals turned by 2 degrees, its
// <S**2> 0.0049.  Psi4 1.3.2 (stabh2b_psi4.in) follows the instability to
// the same UHF, stable with a lowest eigenvalue of 0.001478.  Before, the
// log said the SCF "went back to the unstable wavefunction" and started a
// retry that the next analysis, finding it stable, never made.
TEST_F(ReoptJob, ACorrectionBelowTheEnergyToleranceThatMovedIsCounted) {
  const std::string log = job("stabh2b", 0);
  const std::vector<Done> e = dones(log);
  ASSERT_EQ(e.size(), 2u) << log;
  EXPECT_NEAR(e[0].e, -1.0571611278, 2e-9);
  EXPECT_NEAR(e[1].e, -1.0571620322, 2e-9);
  const std::size_t s2 = log.rfind("S**2   =");
  ASSERT_NE(s2, std::string::npos) << log;
  EXPECT_NEAR(std::atof(log.c_str() + s2 + 8), 0.0049, 1e-4);
  EXPECT_EQ(count(log,
                  " The SCF after the correction ends at     -1.057162032 A.U., 9.0E-07 hartree below the "
                  "unstable wavefunction's     -1.057161128 A.U.:\n it reached another wavefunction, its "
                  "occupied orbitals turned by up to 2.00 degrees, S**2 0.0049 (the unstable wavefunction's "
                  "0.0000).\n The correction is counted; the analysis of the new wavefunction follows.\n"),
            1)
      << log;
  EXPECT_EQ(count(log, "went back"), 0) << log;
  EXPECT_EQ(count(log, "WENT BACK"), 0) << log;
  EXPECT_EQ(count(log, "RETRY"), 0) << log;
  const std::size_t last = log.rfind(" SCF Done:");
  EXPECT_GT(log.find(" The wavefunction is stable under the perturbations considered.", last), last) << log;
  const std::size_t p = log.find("Eigenvector   1:", last);
  ASSERT_NE(p, std::string::npos) << log;
  EXPECT_NEAR(std::atof(log.c_str() + log.find("Eigenvalue=", p) + 11), 0.001478, 1e-6);
  EXPECT_EQ(count(log, " Normal termination"), 1) << log;
}

// A wavefunction stable at the first analysis leaves the correction loop
// there: no correction, no second SCF.
TEST_F(ReoptJob, AStableWavefunctionStaysAsItIs) {
  const std::string log = job("stabcors", 0);
  EXPECT_EQ(count(log, " The wavefunction is stable under the perturbations considered."), 1) << log;
  EXPECT_EQ(count(log, "l918.exe"), 0) << log;
  EXPECT_EQ(count(log, " SECOND ORDER CORRECTION"), 0) << log;
  EXPECT_EQ(dones(log).size(), 1u) << log;
  EXPECT_EQ(count(log, " Normal termination"), 1) << log;
}

}  // namespace

}  // namespace mrvjob
