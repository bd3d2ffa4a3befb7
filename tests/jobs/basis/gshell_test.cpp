// Jobs with g functions: ZnH+ and ZnH in cc-pVTZ (zinc's [7s6p4d2f1g],
// hydrogen's [3s2p1d], pure: 82 functions), ZnH+'s CIS and TDHF states,
// and the steps that refuse g shells.
//
// The references are Psi4 1.3.2's, with the cc-pVTZ file of data/basis
// itself (copied to a directory on PSIPATH as mrvtz.gbs; "spherical", so
// pure d, f and g), at the geometry of gznh.com:
//   molecule { 1 1 (0 2 for ZnH)
//     Zn 0.0 0.0 0.0
//     H  0.0 0.0 2.87
//     units bohr; symmetry c1; no_reorient; no_com }
//   set basis mrvtz; set scf_type pk; set reference rhf (uhf)
//   set e_convergence 1e-12; set d_convergence 1e-10; set ints_tolerance 0.0
//   energy('scf')
// ZnH+ RHF -1778.110181049084, ZnH UHF -1778.375773421263 with <S**2>
// 0.7608592533; nuclear repulsion 10.4529616724738670 (both).  ZnH+ MP2
// (mp2_type conv, freeze_core false): correlation energy
// -0.94149168257758, total -1779.051672731662.  ZnH+ with Cartesian d, f
// and g (set puream false; 99 functions): RHF -1778.110291102476, with
// every function (Psi4 keeps overlap eigenvalues down to 1e-7, the step's
// IOp(302/59=8) down to 1e-8; the smallest is 1.55e-5).
#include <cstdlib>
#include <fstream>

#include "jobrun.h"

namespace mrvjob {

namespace {

class GShellJob : public JobDir {
 protected:
  // Runs job Name and checks its states against Want (e, f, fv).
  void gstates(const char* Name, const std::vector<State>& Want, int Singlets, int Triplets);
};

constexpr double ZnHpRHF = -1778.110181049084;
constexpr double ZnHUHF = -1778.375773421263;
constexpr double ZnHpCart = -1778.110291102476;

// The total energy of each SCF of a log to all its digits (the " SCF
// Done:" line rounds a four-digit energy to 8 decimals): the electronic
// energy of the last cycle's " E=" line plus the step's nuclear repulsion.
std::vector<double> gtotal(const std::string& Log) {
  std::vector<double> e;
  for (std::size_t p = 0; (p = Log.find(" SCF Done:", p)) != std::string::npos; ++p) {
    const std::size_t c = Log.rfind("\n E=", p), n = Log.rfind(" The nuclear repulsion energy is", p);
    if (c == std::string::npos || n == std::string::npos) break;
    std::string el = Log.substr(c + 4, 24);
    for (char& ch : el)
      if (ch == 'D') ch = 'E';
    e.push_back(std::strtod(el.c_str(), nullptr) + std::strtod(Log.c_str() + n + 32, nullptr));
  }
  return e;
}

// The SCF over g shells in each of its integral paths: in memory (from the
// atomic densities), computed again in every cycle (a memory too small to
// keep them) and from the integral file (both from the first step's
// orbitals; MP2 from the file); unrestricted; and with Cartesian d, f and
// g functions.
TEST_F(GShellJob, ZnHEnergiesInEveryIntegralPath) {
  const std::string log = job("gznh", 0);
  EXPECT_EQ(count(log, " Basis set cc-pVTZ with pure d, f and g functions.\n"), 4) << log;
  EXPECT_EQ(count(log, "     82 basis functions,"), 4) << log;
  EXPECT_EQ(count(log, " Basis set cc-pVTZ with Cartesian d, f and g functions.\n"), 1) << log;
  EXPECT_EQ(count(log, "     99 basis functions,"), 1) << log;
  const std::vector<double> e = gtotal(log);
  ASSERT_EQ(e.size(), 5u) << log;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(e[k], ZnHpRHF, 1e-9) << "step " << k + 1;
  EXPECT_NEAR(e[3], ZnHUHF, 1e-9);
  EXPECT_NEAR(e[4], ZnHpCart, 1e-9);
  EXPECT_EQ(count(log, " SCF Done:  E(UHF) ="), 1) << log;
  const std::size_t p = log.find(" E2=");
  ASSERT_NE(p, std::string::npos) << log;
  EXPECT_NEAR(std::strtod(log.c_str() + p + 4, nullptr), -0.94149168257758, 1e-8);
  EXPECT_EQ(count(log, "             S**2   =   0.7609\n"), 1) << log;
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 5) << log;
}

// CIS and TDHF over g shells (the products of link 914 through the same
// Coulomb and exchange service as the SCF): ZnH+ at the geometry above,
// every state to 1e-8 hartree and its strengths in both forms to 1e-7.
// The references: Psi4 1.3.2's SCF as above, then in its Python layer the
// singles matrices over its orbitals and MO integrals (MintsHelper
// ao_eri, ao_dipole, ao_nabla), with D the orbital energy differences,
//   singlets A = D + 2 (ia|jb) - (ij|ab), B = 2 (ia|jb) - (ib|ja),
//   triplets A = D - (ij|ab),             B = -(ib|ja),
// diagonalised whole with numpy: CIS A X = w X; TDHF
// (A - B)^1/2 (A + B) (A - B)^1/2 Z = w^2 Z, X + Y = (A - B)^1/2 Z / w^1/2,
// X - Y = w^1/2 (A - B)^-1/2 Z; f = 2/3 w |sqrt2 sum (X + Y) <i|r|a>|^2,
// the velocity form 2/(3 w) |sqrt2 sum (X - Y) <i|d/dr|a>|^2 (Y = 0 for
// CIS).  The pi states come in pairs; the roots sought end between pairs.
// A job's total SCF energy as well, its states and the count of each kind.
void GShellJob::gstates(const char* Name, const std::vector<State>& Want, int Singlets, int Triplets) {
  const std::string log = job(Name, 0);
  EXPECT_EQ(count(log, "     82 basis functions,"), 1) << log;
  const std::vector<double> e = gtotal(log);
  ASSERT_EQ(e.size(), 1u) << log;
  EXPECT_NEAR(e[0], ZnHpRHF, 1e-9);
  const std::vector<State> got = states(log);
  ASSERT_EQ(got.size(), Want.size()) << log;
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_NEAR(got[k].e, Want[k].e, 1e-8) << k;
    EXPECT_NEAR(got[k].f, Want[k].f, 1e-7) << k;
    EXPECT_NEAR(got[k].fv, Want[k].fv, 1e-7) << k;
  }
  EXPECT_EQ(count(log, ":   Singlet-"), Singlets) << log;
  EXPECT_EQ(count(log, ":   Triplet-"), Triplets) << log;
  // Every state labelled (C*v in its C2v labels).
  EXPECT_EQ(count(log, "?Sym"), 0) << log;
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 1) << log;
}

TEST_F(GShellJob, CisStatesAgainstExactDiagonalisation) {
  const State s1{0.242918338772, 0.3629509417, -1.0, 0.0637299660};
  const State s2{0.324699553612, 0.4224740248, -1.0, 0.1318453307};
  const State t1{0.128332142036, 0.0, -1.0, 0.0}, t2{0.256707242600, 0.0, -1.0, 0.0};
  gstates("gcis", {t1, s1, t2, t2, s2, s2}, 3, 3);
}

TEST_F(GShellJob, TdhfStatesAgainstExactDiagonalisation) {
  const State s1{0.235104120618, 0.2793285907, -1.0, 0.2761371105};
  const State s2{0.320922863095, 0.3655454066, -1.0, 0.3524887712};
  gstates("gtdhf", {s1, s2, s2}, 3, 0);
}

// The steps whose kernels stop at f end the job at their start, with a
// message naming the step and the g functions, and a non-zero status: the
// derivative links and TDDFT's link 914 run straight after the integrals
// (Links=), a gradient job through its whole route, the density functional
// and SCI-PCM at the SCF's start.  Zn2+ alone, for speed.
TEST_F(GShellJob, StepsWithoutGShellsRefuse) {
  struct {
    const char* name;
    const char* route;
    const char* what;
    const char* link;
  } cases[] = {
      {"ggrad", "HF/cc-pVTZ Gradient", "The one-electron terms of the gradient (link 701)", "701"},
      {"g701", "HF/cc-pVTZ Links=(101,301,302,701)", "The one-electron terms of the gradient (link 701)", "701"},
      {"g703", "HF/cc-pVTZ Links=(101,301,302,703)", "The two-electron integral derivatives (link 703)", "703"},
      {"g1014", "HF/cc-pVTZ Links=(101,301,302,1014)", "The second derivatives of a CIS state (link 1014)", "1014"},
      {"gdft", "B3LYP/cc-pVTZ", "The density-functional quadrature", "502"},
      {"g914", "B3LYP/cc-pVTZ TDDFT=(Roots=3) Links=(101,301,302,914)", "The density-functional quadrature of TDDFT",
       "914"},
      {"gsci", "HF/cc-pVTZ IsoSolv", "The SCI-PCM reaction field", "502"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(work / (std::string(c.name) + ".com"))
        << "# " << c.route << "\n\nZn2+\n\n2 1\nZn 0.0 0.0 0.0\n\n";
    const Result r = run({Morvane, c.name});
    EXPECT_NE(r.status, 0);
    const std::string log = slurp(work / (std::string(c.name) + ".log"));
    EXPECT_EQ(count(log, std::string(c.what) + " cannot take g functions, and the basis has shells of type g (on Zn, "
                                               "atom 1): run it in a basis set without g functions."),
              1)
        << log;
    EXPECT_EQ(count(log, std::string("Error termination in ML") + c.link), 1) << log;
  }
}

}  // namespace

}  // namespace mrvjob
