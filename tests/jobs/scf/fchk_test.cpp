// The formatted checkpoint file as its readers use it: the density and the
// dipole moment evaluated from the file alone (tests/jobs/fchkread.h, a
// reader written from the format and checked here on a file of Psi4's),
// and the basis set's sections against Psi4's for the same molecule.
//
// References: Psi4 1.3.2, one input per case (fchkread.com's geometries,
// bohr), for example water 6-31G* with Cartesian d:
//
//   molecule m {
//   0 1
//   O   0.0000000000   0.0000000000   0.2216649000
//   H   0.0000000000   1.4309006000  -0.8866596000
//   H   0.0000000000  -1.4309006000  -0.8866596000
//   units bohr
//   no_com
//   no_reorient
//   symmetry c1
//   }
//   set scf_type pk
//   set e_convergence 1e-11
//   set d_convergence 1e-10
//   set basis 6-31G*
//   set puream false
//   set reference rhf
//   e, wfn = energy('scf', return_wfn=True)
//   oeprop(wfn, 'DIPOLE', title='REF')
//   fchk(wfn, 'w631cart.fchk')
//
// (w631psi4.fchk beside this file is that fchk file); puream true for the
// pure-d case, basis cc-pVTZ with puream true and false, and NH2 (0 2,
// reference uhf, 6-31G*, puream false) at N 0.785 0.3 -0.2, H -0.483 0.3
// 1.307, H -0.483 0.3 -1.707.  The dipoles are Psi4's "SCF DIPOLE"
// variables (debye) divided by its psi_dipmom_au2debye, 2.541746451895026.
//
// The MP2 jobs of fchkmp2.com: Psi4 1.3.2 (fchkmp2_psi4.py: 6-31G* with
// Cartesian d, mp2_type conv, scf_type pk, the geometries in bohr), the
// SCF and MP2 energies and the MP2 energies in fields of +-1.0D-4 a.u.
// along x, y and z, whose difference quotient (E(+F) - E(-F)) / 2.0D-4 is
// the MP2 dipole moment:
//
//   water  SCF -76.009835813564  MP2 -76.198725300118
//     x  -76.198729325917 -76.198721305194
//     y  -76.198721131926 -76.198729534347
//     z  -76.198812949026 -76.198637703764
//   nh2    SCF -55.551321637165  MP2 -55.684318797396
//     x  -55.684323038391 -55.684314606642
//     y  -55.684314256335 -55.684323418958
//     z  -55.684400836683 -55.684236816358
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fchkread.h"
#include "jobrun.h"

namespace {

using namespace mrvjob;

struct Ref {
  const char* chk;      // the checkpoint file of fchkread.com's step
  const char* method;   // the method and basis of line 2
  const char* basis;
  double e;             // Psi4's SCF energy
  double mu[3];         // Psi4's dipole moment, a.u.
  int purd, purf;       // the file's Pure/Cartesian flags
  std::vector<int> types;  // shell types the file must hold
};

const Ref Refs[] = {
    {"w6d", "RHF", "6-31G*", -76.010504986611, {0, 0, -0.8757859309}, 1, 1, {0, -1, 2}},
    {"w5d", "RHF", "6-31G*", -76.009108030741, {0, 0, -0.8732803166}, 0, 0, {0, -1, -2}},
    {"nh2", "UHF", "6-31G*", -55.555965355505, {-0.8524458650, 0, 0}, 1, 1, {0, -1, 2}},
    {"wtz", "RHF", "cc-pVTZ", -76.057127417683, {0, 0, -0.7970875460}, 0, 0, {0, 1, -2, -3}},
    {"wtzc", "RHF", "cc-pVTZ", -76.057681024875, {0, 0, -0.7984497134}, 1, 1, {0, 1, 2, 3}},
};

class FchkJob : public JobDir {
 protected:
  fchkread::File fchk(const std::string& Name) {
    const Result r = run({BinDir + "/chkformat", Name + ".chk"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    return fchkread::parse(slurp(work / (Name + ".fchk")));
  }
};

// An MP2 job's checkpoint file: its energies, and the field derivatives
// of the MP2 energy (E(+F), E(-F) along x, y, z) for its density's dipole.
struct Mp2Ref {
  const char* chk;
  double scf, mp2;
  double field[3][2];
  int ne;
};

const Mp2Ref Mp2Refs[] = {
    {"mp2w",
     -76.009835813564,
     -76.198725300118,
     {{-76.198729325917, -76.198721305194}, {-76.198721131926, -76.198729534347}, {-76.198812949026, -76.198637703764}},
     10},
    // The same water as a UHF (its density of two sets): the same numbers.
    {"mp2u",
     -76.009835813564,
     -76.198725300118,
     {{-76.198729325917, -76.198721305194}, {-76.198721131926, -76.198729534347}, {-76.198812949026, -76.198637703764}},
     10},
    {"mp2n",
     -55.551321637165,
     -55.684318797396,
     {{-55.684323038391, -55.684314606642}, {-55.684314256335, -55.684323418958}, {-55.684400836683, -55.684236816358}},
     9},
};

void nearmu(const fchkread::Moments& M, const double (&Mu)[3], double Tol) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(M.mu[k], Mu[k], Tol) << "component " << k;
}

// The reader itself, on the file Psi4 wrote: its electrons and its dipole.
TEST(FchkReader, ReadsPsi4sFile) {
  const fchkread::File f = fchkread::parse(slurp(jobfile("w631psi4.fchk")));
  for (const fchkread::Moments& m :
       {fchkread::bymatrix(f, "Total SCF Density"), fchkread::byorbitals(f, "Alpha MO coefficients", 5, "", 0, 2.0)}) {
    EXPECT_NEAR(m.n, 10.0, 1e-5);
    nearmu(m, Refs[0].mu, 1e-5);
  }
}

// Our files: the density of the total density matrix and of the occupied
// orbitals integrates to the electrons, and gives Psi4's dipole moment; an
// open shell's spin density integrates to its unpaired electron.  The
// coordinates are those of the input (NH2 stands off its standard
// orientation, in which the log prints it).  Then the basis set's
// sections against Psi4's file.
TEST_F(FchkJob, TheFileAsItsReadersUseIt) {
  const std::string log = job("fchkread", 0);
  ASSERT_EQ(count(log, Normal), 5) << log;
  for (const Ref& c : Refs) {
    SCOPED_TRACE(c.chk);
    const fchkread::File f = fchk(c.chk);
    EXPECT_NEAR(f.val("SCF Energy"), c.e, 1e-6);
    char line2[80];
    std::snprintf(line2, sizeof line2, "%-10s%-30s%-30s", "SP", c.method, c.basis);
    EXPECT_EQ(f.line2, line2);
    EXPECT_EQ(f.val("Pure/Cartesian d shells"), c.purd);
    EXPECT_EQ(f.val("Pure/Cartesian f shells"), c.purf);
    for (int t : c.types) EXPECT_NE(std::find(f.at("Shell types").begin(), f.at("Shell types").end(), t), f.at("Shell types").end()) << t;

    const int na = static_cast<int>(f.val("Number of alpha electrons")), nb = static_cast<int>(f.val("Number of beta electrons"));
    const bool open = f.has("Beta MO coefficients");
    EXPECT_EQ(open, std::string(c.method) == "UHF");
    const fchkread::Moments p = fchkread::bymatrix(f, "Total SCF Density");
    const fchkread::Moments o = open ? fchkread::byorbitals(f, "Alpha MO coefficients", na, "Beta MO coefficients", nb, 1.0)
                                     : fchkread::byorbitals(f, "Alpha MO coefficients", na, "", 0, 2.0);
    for (const fchkread::Moments& m : {p, o}) {
      EXPECT_NEAR(m.n, na + nb, 1e-4);
      nearmu(m, c.mu, 1e-4);
    }
    if (open) {
      EXPECT_NEAR(fchkread::bymatrix(f, "Spin SCF Density", false).n, na - nb, 1e-4);
    } else {
      EXPECT_FALSE(f.has("Spin SCF Density"));
    }
  }
  const std::vector<double> nh2 = fchk("nh2").at("Current cartesian coordinates");
  const double in[9] = {0.785, 0.3, -0.2, -0.483, 0.3, 1.307, -0.483, 0.3, -1.707};
  ASSERT_EQ(nh2.size(), 9u);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(nh2[k], in[k], 1e-8) << k;

  // The shell sections of water 6-31G* describe the primitives of Psi4's
  // file: the same shells on the same atoms (an sp shell of ours is Psi4's
  // s shell and p shell), the same exponents and the same contracted
  // functions (the coefficients of each shell alike once normalised: Psi4
  // writes those of the basis file, we write the normalised ones).
  const fchkread::File ours = fchk("w6d");
  const fchkread::File psi = fchkread::parse(slurp(jobfile("w631psi4.fchk")));
  struct Sh {
    int type, atom;
    std::vector<double> a, c;
    double x[3];
  };
  auto shells = [](const fchkread::File& F) {
    std::vector<Sh> r;
    const auto& t = F.at("Shell types");
    const auto& n = F.at("Number of primitives per shell");
    const auto& at = F.at("Shell to atom map");
    const auto& ex = F.at("Primitive exponents");
    const auto& cc = F.at("Contraction coefficients");
    const auto& xyz = F.at("Coordinates of each shell");
    const bool sp = F.has("P(S=P) Contraction coefficients");
    std::size_t p = 0;
    for (std::size_t s = 0; s < t.size(); ++s) {
      const std::size_t m = static_cast<std::size_t>(n[s]);
      std::vector<double> a(ex.begin() + p, ex.begin() + p + m);
      auto add = [&](int type, const std::vector<double>& all) {
        const std::vector<double> c(all.begin() + p, all.begin() + p + m);
        // The coefficients of normalised primitives, scaled so that the
        // contraction is normalised.
        double norm = 0;
        for (std::size_t i = 0; i < m; ++i)
          for (std::size_t j = 0; j < m; ++j)
            norm += c[i] * c[j] * std::pow(2 * std::sqrt(a[i] * a[j]) / (a[i] + a[j]), std::abs(type) + 1.5);
        Sh h{type, static_cast<int>(at[s]), a, c, {xyz[3 * s], xyz[3 * s + 1], xyz[3 * s + 2]}};
        for (double& x : h.c) x /= std::sqrt(norm);
        r.push_back(h);
      };
      if (t[s] == -1) {
        add(0, cc);
        add(1, F.at("P(S=P) Contraction coefficients"));
      } else {
        add(static_cast<int>(t[s]), cc);
      }
      EXPECT_TRUE(sp || t[s] != -1);
      p += m;
    }
    return r;
  };
  const std::vector<Sh> a = shells(ours), b = shells(psi);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t s = 0; s < a.size(); ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(a[s].type, b[s].type);
    EXPECT_EQ(a[s].atom, b[s].atom);
    ASSERT_EQ(a[s].a.size(), b[s].a.size());
    for (std::size_t i = 0; i < a[s].a.size(); ++i) {
      EXPECT_NEAR(a[s].a[i] / b[s].a[i], 1.0, 1e-8) << i;
      EXPECT_NEAR(a[s].c[i], b[s].c[i], 1e-7) << i;
    }
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[s].x[k], b[s].x[k], 1e-9);
  }
  for (const char* n : {"Number of basis functions", "Pure/Cartesian d shells", "Highest angular momentum",
                        "Largest degree of contraction"})
    EXPECT_EQ(ours.val(n), psi.val(n)) << n;
  // An sp shell counts once among the contracted shells, with its
  // primitives once.
  EXPECT_EQ(ours.val("Number of contracted shells"), 8);
  EXPECT_EQ(ours.val("Number of primitive shells"), 19);
}

// The formatted file of an MP2 job: "Total Energy" the MP2 energy, "SCF
// Energy" the SCF's, and the MP2 density of IOp(901/30=10) as "Total MP2
// Density", whose dipole moment over a finer grid than the default (80
// radial shells, 24 by 48 directions: these densities' moments to about
// 1e-8) is the field derivative of the MP2 energy.  The closed shell (its
// total density), its UHF and the open shell (alpha and beta added), then
// the two checkpoint files whose MP2 density belongs to an earlier job
// step: one followed by an SCF alone (its energy record the SCF's), one by
// MP2 without the density.  Neither writes the earlier density.
TEST_F(FchkJob, TheMP2EnergyAndDensity) {
  const std::string log = job("fchkmp2", 0);
  ASSERT_EQ(count(log, Normal), 7) << log;
  for (const Mp2Ref& c : Mp2Refs) {
    SCOPED_TRACE(c.chk);
    const fchkread::File f = fchk(c.chk);
    EXPECT_NEAR(f.val("SCF Energy"), c.scf, 1e-9);
    EXPECT_NEAR(f.val("Total Energy"), c.mp2, 1e-9);
    ASSERT_TRUE(f.has("Total MP2 Density"));
    const fchkread::Moments mp2 = fchkread::bymatrix(f, "Total MP2 Density", true, 80, 24),
                            scf = fchkread::bymatrix(f, "Total SCF Density", true, 80, 24);
    EXPECT_NEAR(mp2.n, c.ne, 1e-7);
    double away = 0;
    for (int k = 0; k < 3; ++k) {
      const double ff = (c.field[k][0] - c.field[k][1]) / 2e-4;
      EXPECT_NEAR(mp2.mu[k], ff, 1e-7) << "component " << k;
      away += (scf.mu[k] - ff) * (scf.mu[k] - ff);
    }
    // The SCF density's dipole stands well away from it.
    EXPECT_GT(std::sqrt(away), 3e-3);
  }
  // The second line names the job's method: MP2 over the SCF's kind of
  // orbitals, the SCF alone where the last step ran no MP2.
  const auto method = [](const fchkread::File& F) {
    std::string m = F.line2.size() >= 40 ? F.line2.substr(10, 30) : "";
    return m.substr(0, m.find(' '));
  };
  for (const auto& [chk, want] : {std::pair{"mp2w", "RMP2"}, {"mp2n", "UMP2"}, {"mp2u", "UMP2"}, {"mp2s", "RHF"},
                                  {"mp2t", "RMP2"}})
    EXPECT_EQ(method(fchk(chk)), want) << chk;
  const fchkread::File s = fchk("mp2s"), t = fchk("mp2t");
  EXPECT_FALSE(s.has("Total MP2 Density"));
  EXPECT_NEAR(s.val("SCF Energy"), Mp2Refs[0].scf, 1e-9);
  EXPECT_NEAR(s.val("Total Energy"), Mp2Refs[0].scf, 1e-9);
  EXPECT_FALSE(t.has("Total MP2 Density"));
  EXPECT_NEAR(t.val("Total Energy"), Mp2Refs[0].mp2, 1e-9);
}

// The jobs of fchkfin.com, each with a checkpoint file of its own: the
// label of the log's final energy, the energies the formatted file must
// give ("Total Energy", the job's final one; "SCF Energy"; "CIS Energy",
// the excited state's, 0 where the file has none), whether the job keeps
// a gradient there, and the log's label of the SCF energy.
//
// References, water 6-31G* with Cartesian d at fchkfin.com's geometry
// (bohr): NWChem 7.0.2 (tddft, as in tests/jobs/excite/excite_test.cpp and
// tddft_test.cpp): RHF -76.010481078, the first CIS singlet 0.352497127
// above it (its state energy -75.657983949113, cisfrc_test.cpp), the
// first TDHF singlet 0.349903302; B3LYP (grid xfine) -76.408740746 and its
// first TDDFT singlet 0.294826008.  Psi4 1.3.2 (the set-up of
// fchkmp2_psi4.py at this geometry, every electron correlated): SCF
// -76.010481078220, MP2 -76.199029983020.  Butane's two layers: the Psi4
// energies of tests/jobs/oniom/oniom_psi4.py, the ethane of the model
// system with its link atom at HF/6-31G* -79.138654941609 and at
// HF/STO-3G -78.193819716106, the real system at HF/STO-3G
// -154.908891679794.
struct FinalRef {
  const char* chk;
  const char* label;  // the log's final energy
  double total, scf, cis, tol;
  bool grad;
  const char* line2;  // the job type and the method of line 2
};

const FinalRef FinalRefs[] = {
    {"fscf", " SCF Done:  E(RHF) =", -76.010481078, -76.010481078, 0, 1e-8, true, "Force RHF"},
    {"fmp2", "EUMP2=", -76.199029983020, -76.010481078220, 0, 1e-8, false, "SP RMP2"},
    {"fcis", " Total Energy, E(CIS) =", -75.657983949113, -76.010481078, -75.657983949113, 1e-8, true, "Force RCIS"},
    {"ftdhf", " Total Energy, E(RPA) =", -76.010481078 + 0.349903302, -76.010481078, -76.010481078 + 0.349903302, 1e-7,
     false, "SP RTD-HF"},
    {"ftdd", " Total Energy, E(TDDFT) =", -76.408740746 + 0.294826008, -76.408740746, -76.408740746 + 0.294826008, 2e-7,
     false, "SP RTD-B3LYP"},
    {"foni", " ONIOM: extrapolated energy =", -79.138654941609 - 154.908891679794 + 78.193819716106, -154.908891679794,
     0, 1e-8, true, "Force ONIOM"},
};

// The formatted file gives the job's final energy as "Total Energy", the
// energy of the gradient it holds: the SCF's, MP2's, an excited state's
// (CIS with its gradient, TDHF, TDDFT; also as "CIS Energy") and a
// layered model's extrapolated energy (with its extrapolated gradient).
// "SCF Energy" stays the SCF's of the orbitals in the file (the low level
// on the real system for the layered model).  Line 2 names the method of
// "Total Energy" and of the gradient, not the SCF's.
TEST_F(FchkJob, TheJobsFinalEnergyAndItsGradient) {
  const std::string log = job("fchkfin", 0);
  const std::vector<std::string> steps = jobsteps(log);
  ASSERT_EQ(steps.size(), std::size(FinalRefs)) << log;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const FinalRef& c = FinalRefs[k];
    SCOPED_TRACE(c.chk);
    const std::string& step = steps[k];
    const fchkread::File f = fchk(c.chk);
    const std::vector<double> fin = dnums(step, c.label, 1);
    ASSERT_EQ(fin.size(), 1u) << step;
    EXPECT_NEAR(f.val("Total Energy"), fin[0], 2e-9);
    EXPECT_NEAR(f.val("Total Energy"), c.total, c.tol);
    EXPECT_NEAR(f.val("SCF Energy"), c.scf, c.tol);
    EXPECT_EQ(f.has("CIS Energy"), c.cis != 0);
    if (c.cis != 0 && f.has("CIS Energy")) EXPECT_NEAR(f.val("CIS Energy"), c.cis, c.tol);
    std::istringstream l2(f.line2.substr(0, 40));
    std::string type, method;
    l2 >> type >> method;
    EXPECT_EQ(type + " " + method, c.line2) << f.line2;
    EXPECT_EQ(f.has("Cartesian Gradient"), c.grad);
    if (c.grad) {
      const std::vector<double>& g = f.at("Cartesian Gradient");
      const std::vector<double> want = gradtab(step, static_cast<int>(g.size() / 3));
      ASSERT_EQ(want.size(), g.size()) << step;
      for (std::size_t i = 0; i < g.size(); ++i) EXPECT_NEAR(g[i], want[i], 1e-9) << i;
    }
  }
}

}  // namespace

// The densities of the file are those of its orbitals: Total SCF Density =
// Ca Ca^T + Cb Cb^T over the occupied ones (2 Ca Ca^T for a closed shell),
// Spin SCF Density the difference, to 1e-8.  Kohn-Sham on C3v ammonia and
// its cation, whose quadrature grid has not their symmetry: the final
// orbitals are symmetrised after the last cycle, and the densities the
// cycle left differed from theirs by 2.5e-6 and 7.6e-7.
TEST_F(FchkJob, TheDensitiesAreThoseOfTheOrbitals) {
  const struct {
    const char* name;
    const char* route;
    const char* charge;
    std::vector<At> atoms;
  } cases[] = {
      {"ksnh3", "RB3LYP", "0 1",
       {{"N", {0.0, 0.0, 0.1}}, {"H", {0.0, 0.94, -0.27}}, {"H", {0.814, -0.47, -0.27}}, {"H", {-0.814, -0.47, -0.27}}}},
      {"ksnh3p", "UB3LYP", "1 2",
       {{"N", {0.0, 0.0, 0.1}}, {"H", {0.0, 0.94, -0.27}}, {"H", {0.814, -0.47, -0.27}}, {"H", {-0.814, -0.47, -0.27}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = atjob(c.name,
                                  std::string("# ") + c.route + "/6-311G** Checkpoint=" + c.name + "\n\n" + c.name +
                                      "\n\n" + c.charge + "\n",
                                  c.atoms, 4);
    ASSERT_EQ(count(log, Normal), 1) << log;
    const fchkread::File f = fchk(c.name);
    const int n = static_cast<int>(f.val("Number of basis functions"));
    const int m = static_cast<int>(f.val("Number of independent functions"));
    const int na = static_cast<int>(f.val("Number of alpha electrons"));
    const int nb = static_cast<int>(f.val("Number of beta electrons"));
    const bool open = f.has("Beta MO coefficients");
    EXPECT_EQ(open, c.route[0] == 'U');
    const std::vector<double>& ca = f.at("Alpha MO coefficients");
    const std::vector<double>& cb = f.at(open ? "Beta MO coefficients" : "Alpha MO coefficients");
    const std::vector<double>& pt = f.at("Total SCF Density");
    ASSERT_EQ(ca.size(), static_cast<std::size_t>(n) * m);
    ASSERT_EQ(pt.size(), static_cast<std::size_t>(n) * (n + 1) / 2);
    double big = 0.0, bigs = 0.0;
    for (int i = 0, ij = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j, ++ij) {
        double a = 0.0, b = 0.0;
        for (int k = 0; k < na; ++k) a += ca[k * n + i] * ca[k * n + j];
        for (int k = 0; k < nb; ++k) b += cb[k * n + i] * cb[k * n + j];
        big = std::max(big, std::abs(pt[ij] - a - b));
        if (open) bigs = std::max(bigs, std::abs(f.at("Spin SCF Density")[ij] - (a - b)));
      }
    EXPECT_LT(big, 1e-8);
    EXPECT_LT(bigs, 1e-8);
  }
}
