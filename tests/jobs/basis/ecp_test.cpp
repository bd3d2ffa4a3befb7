// Jobs with the core potentials of the def2 sets (Rb to Rn): RHF and PBE
// energies against Psi4 1.3.2 and NWChem 7.0.2, the gradient against
// differences of the suite's own energies, and MP2 and CIS with the frozen
// core outside iodine's potential.
//
// The references, in bohr, def2-SVP with pure d and f functions and the
// def2 core potentials of the programs' own libraries:
//   Psi4:   molecule { 0 1 / H 0 0 0 / I 0 0 3.0368 / units bohr /
//                      no_reorient / no_com / symmetry c1 }
//           set { basis def2-svp  scf_type pk  reference rhf  guess core
//                 puream true  e_convergence 1e-12  d_convergence 1e-10 }
//           energy('scf'); for MP2 freeze_core true, mp2_type conv,
//           energy('mp2'); for PBE dft_radial_points 250,
//           dft_spherical_points 1202, dft_basis_tolerance 1e-14,
//           energy('pbe')
//   NWChem: geometry units bohr noautoz noautosym nocenter; basis
//           spherical * library def2-svp; ecp <element> library def2-ecp;
//           scf rhf singlet thresh 1e-10 tol2e 1e-14; mp2 freeze core 4;
//           tddft cis nroots 4 notriplet freeze 4 thresh 1e-10 on the
//           Hartree-Fock reference (dft xc HFexch 1.0)
// AgCl: Ag 0 0 0, Cl 0 0 4.3.  SnCl4: Sn at the origin, Cl at
// (2.48, 2.48, 2.48), (-2.48, -2.48, 2.48), (-2.48, 2.48, -2.48),
// (2.48, -2.48, -2.48).
#include <cmath>
#include <string>
#include <vector>

#include "jobrun.h"

namespace mrvjob {

namespace {

class EcpJob : public JobDir {};

// HI, AgCl and SnCl4 (ecprhf.com, one step each): Psi4's and NWChem's
// energies agree with each other to 4e-9.
TEST_F(EcpJob, RHFEnergiesOfOtherPrograms) {
  const std::string log = job("ecprhf", 0);
  const std::vector<Done> d = dones(log);
  const struct {
    const char* mol;
    double psi4, nwchem;
    const char* core;
  } cases[] = {
      {"HI", -297.231541553031, -297.231541551935, "     28 core electrons replaced by core potentials\n"},
      {"AgCl", -605.479747825853, -605.479747821492, "     28 core electrons replaced by core potentials\n"},
      {"SnCl4", -2050.947375750343, -2050.947375750166, "     28 core electrons replaced by core potentials\n"},
  };
  ASSERT_EQ(d.size(), std::size(cases)) << log;
  for (std::size_t k = 0; k < d.size(); ++k) {
    SCOPED_TRACE(cases[k].mol);
    EXPECT_NEAR(d[k].e, cases[k].psi4, 1e-8);
    EXPECT_NEAR(d[k].e, cases[k].nwchem, 1e-8);
  }
  EXPECT_EQ(count(log, "     28 core electrons replaced by core potentials\n"), 3) << log;
  EXPECT_EQ(count(log, "     13 alpha electrons,     13 beta electrons\n"), 1) << log;
  EXPECT_EQ(count(log, " The nuclear repulsion energy is         8.2323498419 hartrees.\n"), 1) << log;
}

// The larger cores: caesium's 46 electrons, gold's and lead's 60
// (ecpheavy.com: CsF at 4.45 bohr, AuH at 2.88, PbO at 3.63).  CsF against
// Psi4 1.3.2 and NWChem 7.0.2, which agree to 5e-9; AuH and PbO against
// NWChem alone, since Psi4 1.3.2's core-potential integrals of hafnium to
// radon are off by 3e-5 to 5e-4 in the energy (docs/oneints.md).
TEST_F(EcpJob, CoresOfFortySixAndSixtyElectrons) {
  const std::string log = job("ecpheavy", 0);
  const std::vector<Done> d = dones(log);
  const struct {
    const char* mol;
    double ref;
    const char* core;
  } cases[] = {
      {"CsF", -119.242490023267, "     46 core electrons replaced by core potentials\n"},
      {"AuH", -135.342568105695, "     60 core electrons replaced by core potentials\n"},
      {"PbO", -266.566826535339, "     60 core electrons replaced by core potentials\n"},
  };
  ASSERT_EQ(d.size(), std::size(cases)) << log;
  for (std::size_t k = 0; k < d.size(); ++k) {
    SCOPED_TRACE(cases[k].mol);
    EXPECT_NEAR(d[k].e, cases[k].ref, 1e-8);
  }
  EXPECT_NEAR(d[0].e, -119.242490027750, 1e-8);  // Psi4
  EXPECT_EQ(count(log, cases[0].core), 1) << log;
  EXPECT_EQ(count(log, cases[1].core), 2) << log;
}

// PBE on HI on the grid of 150 radial shells and 974 points: Psi4's energy
// on its grid of 250 and 1202 (on 150 and 974 it gives -298.278839410532,
// so the grids agree to about 2.5e-7).
TEST_F(EcpJob, PBEOnTheFineGrid) {
  const std::string log = job("ecppbe", 0);
  EXPECT_NEAR(donee(log), -298.278839664471, 1e-6) << log;
}

// The gradient of HI against central differences of the suite's own
// energies (step 1e-3 bohr along the bond), against NWChem's analytic
// gradient (0.002203 on iodine along the bond, as it prints it: task scf
// gradient) and against the central difference of Psi4's energies at
// 3.0368 -+ 0.001 bohr (-297.231543643858, -297.231539238253: 0.0022028025).
TEST_F(EcpJob, GradientAgainstDifferences) {
  auto hi = [](double R) { return std::vector<At>{{"H", {0, 0, 0}}, {"I", {0, 0, R}}}; };
  const std::string head = "# HF/def2-SVP SCF=(Converge=10) NoSymm Units=AU";
  const std::string log = atjob("grad", head + " Gradient\n\nHI gradient\n\n0 1\n", hi(3.0368), 10);
  const std::vector<double> g = gradtab(log, 2);
  ASSERT_EQ(g.size(), 6u) << log;
  const double h = 1e-3;
  const double ep = donee(atjob("plus", head + "\n\nHI stretched\n\n0 1\n", hi(3.0368 + h), 10));
  const double em = donee(atjob("minus", head + "\n\nHI compressed\n\n0 1\n", hi(3.0368 - h), 10));
  EXPECT_NEAR(g[5], (ep - em) / (2 * h), 1e-6);
  EXPECT_NEAR(g[5], 0.002203, 1e-6);
  EXPECT_NEAR(g[5], 0.0022028025, 1e-6);
  for (int d = 0; d < 3; ++d) EXPECT_NEAR(g[d] + g[3 + d], 0.0, 1e-10) << d;
  EXPECT_EQ(count(log, " One-electron and nuclear-repulsion terms of the gradient stored (file 584).\n"), 1) << log;
}

// MP2 and CIS of HI without the 4s and 4p orbitals, the chemical core left
// outside iodine's potential (ecpfc.com): Psi4's MP2 (freeze_core: its
// frozen-core count 4) and NWChem's (freeze core 4) agree to 1.1e-9; the
// CIS singlets of NWChem with 4 frozen orbitals.
TEST_F(EcpJob, FrozenCoreOutsideThePotential) {
  const std::string log = job("ecpfc", 0);
  EXPECT_EQ(count(log, " Frozen-core window:  NFC=   4 NFV=   0.\n"), 2) << log;
  const std::size_t p = log.find("EUMP2=");
  ASSERT_NE(p, std::string::npos) << log;
  std::string t = log.substr(p + 6, 30);
  for (char& c : t)
    if (c == 'D') c = 'E';
  EXPECT_NEAR(std::strtod(t.c_str(), nullptr), -297.360089258446, 1e-8);
  const std::vector<State> s = states(log);
  const double cis[4] = {0.225496594, 0.225496594, 0.417041730, 0.516889484};
  ASSERT_EQ(s.size(), 4u) << log;
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(s[k].e, cis[k], 1e-7) << k;
}

}  // namespace

}  // namespace mrvjob
