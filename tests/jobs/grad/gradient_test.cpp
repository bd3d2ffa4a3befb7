// Gradient jobs (route keyword Gradient: links 701, 703 and 716 after the
// SCF): the gradient of water and of the NH2 doublet against Psi4 1.3.2,
// the two-electron part alone too; central differences of the SCF energy
// for pure d and f functions, Cartesian d, B3LYP and PBE; NProc=4 against
// one process; the gradient in the checkpoint file and its formatted form;
// the algorithms and derivatives this build refuses.
//
// The Psi4 references (scf_type pk, e_ and d_convergence 1e-11,
// puream false for 6-31G*), in bohr:
//   molecule { units bohr
//   no_com
//   no_reorient
//   0 1
//   O 0 0 0.222593
//   H 0 1.427624 -0.890370
//   H 0 -1.427624 -0.890370 }
//   set { basis 6-31g*  puream false  scf_type pk  print 2
//         e_convergence 1e-11  d_convergence 1e-11 }
//   gradient('scf')
// The "Coulomb Gradient" plus the "Exchange Gradient" of its output is the
// two-electron part; the NH2 doublet the same with reference uhf and
// N (0, 0, 0.2), H (0, +-1.5, -0.8).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "jobrun.h"

namespace mrvjob {

namespace {

class GradJob : public JobDir {
 protected:
  // The gradient table of a log: 3 words an atom.
  static std::vector<double> grad(const std::string& Log, int NAtoms) { return gradtab(Log, NAtoms); }
  // The Rys step's contribution (printed at IOp(703/33) >= 2).
  static std::vector<double> rys(const std::string& Log, int NAtoms) {
    return xyztab(Log, " Rys contribution to the forces:", NAtoms);
  }
  // Writes and runs the job Name with the route (Units=AU added) and the
  // atoms; returns its log.
  std::string mol(const std::string& Name, const std::string& Route, const std::string& ChMul,
                  const std::vector<At>& Atoms) {
    return atjob(Name, "# " + Route + " Units=AU\n\n" + Name + "\n\n" + ChMul + "\n", Atoms, 10);
  }
  // The gradient of Route for the atoms against central differences of the
  // SCF energy (step 1e-3 bohr) for the components Comp (atom * 3 + d).
  void fd(const std::string& Route, const std::string& ChMul, const std::vector<At>& Atoms,
          const std::vector<int>& Comp, double Tol) {
    const int na = static_cast<int>(Atoms.size());
    const std::vector<double> g = grad(mol("grad", Route + " Gradient", ChMul, Atoms), na);
    ASSERT_EQ(static_cast<int>(g.size()), 3 * na);
    const double h = 1e-3;
    for (int k : Comp) {
      std::vector<At> p = Atoms, m = Atoms;
      p[k / 3].c[k % 3] += h;
      m[k / 3].c[k % 3] -= h;
      const double ep = donee(mol("plus", Route, ChMul, p)), em = donee(mol("minus", Route, ChMul, m));
      EXPECT_NEAR(g[k], (ep - em) / (2 * h), Tol) << "component " << k;
    }
    for (int d = 0; d < 3; ++d) {
      double s = 0.0;
      for (int a = 0; a < na; ++a) s += g[3 * a + d];
      EXPECT_NEAR(s, 0.0, 1e-10) << "direction " << d;
    }
  }
};

const std::vector<At> GradWater = {
    {"O", {0, 0, 0.222593}}, {"H", {0, 1.427624, -0.890370}}, {"H", {0, -1.427624, -0.890370}}};
// Water in general position: no component vanishes by symmetry.
const std::vector<At> WaterG = {{"O", {0.05, -0.03, 0.21}}, {"H", {0.12, 1.40, -0.93}}, {"H", {-0.21, -1.45, -0.80}}};

TEST_F(GradJob, WaterRHFAgainstPsi4) {
  const std::string log = job("grdwat", 0);
  const std::vector<double> g = grad(log, 3), e2 = rys(log, 3);
  ASSERT_EQ(g.size(), 9u) << log;
  ASSERT_EQ(e2.size(), 9u) << log;
  // The two-electron part (Psi4's Coulomb + exchange gradient), 1e-8.
  EXPECT_NEAR(e2[2], -2.795989622087, 1e-8);
  EXPECT_NEAR(e2[4], -1.916706242213, 1e-8);
  EXPECT_NEAR(e2[5], 1.397994811043, 1e-8);
  EXPECT_NEAR(e2[7], 1.916706242213, 1e-8);
  // The whole gradient, 1e-7.
  const double ref[9] = {0, 0, 0.0166012242, 0, 0.0074989892, -0.0083006121, 0, -0.0074989892, -0.0083006121};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(g[k], ref[k], 1e-7) << k;
  for (int d = 0; d < 3; ++d) EXPECT_NEAR(g[d] + g[3 + d] + g[6 + d], 0.0, 1e-10);
  // The road and the table.
  EXPECT_EQ(count(log, " One-electron and nuclear-repulsion terms of the gradient stored (file 584).\n"), 1);
  EXPECT_EQ(count(log, " SPDF integral derivatives using scalar Rys method.\n"), 1);
  EXPECT_EQ(count(log, " Center  Atom            dE/dX               dE/dY               dE/dZ\n"), 1);
  // The row of the oxygen; its x and y are zero to rounding, either sign.
  EXPECT_TRUE(std::regex_search(log, std::regex("\n      1     O( {6}|     -)0\\.000000000000( {6}|     -)0\\.000000000000      0\\.0166012")))
      << log;
}

TEST_F(GradJob, NH2UHFAgainstPsi4) {
  const std::string log = job("grdnh2", 0);
  const std::vector<double> g = grad(log, 3);
  ASSERT_EQ(g.size(), 9u) << log;
  const double ref[9] = {0, 0, -0.0833556751, 0, -0.0431870371, 0.0416778376, 0, 0.0431870371, 0.0416778376};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(g[k], ref[k], 1e-7) << k;
}

// Pure d and f functions (cc-pVTZ), every component.
TEST_F(GradJob, PureDAndFAgainstDifferences) {
  fd("HF/cc-pVTZ SCF=(Converge=10)", "0 1", WaterG, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 1e-6);
}

// Cartesian d functions (6-31G*), every component of an open shell.
TEST_F(GradJob, CartesianDOpenShellAgainstDifferences) {
  std::vector<At> m = WaterG;
  m[0].sym = "N";
  fd("UHF/6-31G* SCF=(Converge=10)", "0 2", m, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 1e-6);
}

// A restricted open shell (the CH2 triplet): its energy-weighted density
// is its Lagrangian at convergence, so the UHF formulas give its gradient.
TEST_F(GradJob, ROHFAgainstDifferences) {
  const std::vector<At> ch2 = {{"C", {0.05, -0.03, -0.18}}, {"H", {0.12, 1.89, 0.56}}, {"H", {-0.21, -1.85, 0.60}}};
  fd("ROHF/6-31G* SCF=(Converge=10)", "0 3", ch2, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 1e-6);
}

// Density functionals on a fine grid: the components that symmetry does
// not fix (O z, H y, H z).
TEST_F(GradJob, B3LYPAgainstDifferences) {
  fd("B3LYP/6-31G* SCF=(Converge=10) DFTGrid=99590", "0 1", GradWater, {2, 4, 5}, 1e-6);
}

TEST_F(GradJob, PBEAgainstDifferences) {
  fd("PBE/6-31G* SCF=(Converge=10) DFTGrid=99590", "0 1", GradWater, {2, 4, 5}, 1e-6);
}

// Four processes: the Rys step in chunks taken as the processes free up,
// the quadrature in parts; the gradient is the serial one.
TEST_F(GradJob, FourProcessesGiveTheSerialGradient) {
  for (const char* route : {"B3LYP/cc-pVDZ SCF=(Converge=10)", "UHF/6-31G* SCF=(Converge=10)"}) {
    SCOPED_TRACE(route);
    const bool open = std::string(route).find("UHF") != std::string::npos;
    std::vector<At> m = WaterG;
    if (open) m[0].sym = "N";
    const std::string ch = open ? "0 2" : "0 1";
    const std::vector<double> one = grad(mol("np1", std::string(route) + " Gradient", ch, m), 3);
    const std::vector<double> four = grad(mol("np4", std::string(route) + " Gradient NProc=4", ch, m), 3);
    ASSERT_EQ(one.size(), 9u);
    ASSERT_EQ(four.size(), 9u);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(four[k], one[k], 1e-10) << k;
  }
}

// The gradient in the checkpoint file: chkformat writes its section.
TEST_F(GradJob, GradientInTheCheckpointFile) {
  const std::string log = job("grdchk", 0);
  const std::vector<double> g = grad(log, 3);
  ASSERT_EQ(g.size(), 9u);
  const Result r = run({BinDir + "/chkformat", "grdchk.chk", "grdchk.fchk"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string f = slurp(work / "grdchk.fchk");
  const std::size_t p = f.find("Cartesian Gradient                         R   N=           9\n");
  ASSERT_NE(p, std::string::npos) << f;
  std::istringstream in(f.substr(p));
  std::string line;
  std::getline(in, line);
  for (int k = 0; k < 9; ++k) {
    double v;
    in >> v;
    EXPECT_NEAR(v, g[k], 1e-9 * std::max(1.0, std::abs(g[k]))) << k;  // 1P5E16.8
  }
  EXPECT_EQ(count(f, "Cartesian Force Constants"), 0);
}

// An SCF asked to go on unconverged (IOp(502/13) = 1): the gradient says
// so, and the job ends with exit status 2 (tests/jobs/scf/unconv_test.cpp
// has the other results).
TEST_F(GradJob, UnconvergedSCFIsSaid) {
  const std::string log = job("grdunc", 2);
  EXPECT_EQ(count(log, " Warning: this gradient rests on an SCF that did not converge (the job went on under "
                       "IOp(502/13=1)): it is not a result.\n"),
            1)
      << log;
  EXPECT_EQ(count(job("grdchk", 0), "did not converge"), 0);
}

// IAlg 3 (IOp(703/11=3)): the quartets with a d or f shell by Rys
// quadrature, those of s and p shells by the fast path beside them; the
// default's gradient (the fast path with the general path) to 1e-10, for
// a closed and an open shell with Cartesian d functions.
TEST_F(GradJob, IAlg3WithTheFastPathGivesTheDefaultsGradient) {
  for (const char* ch : {"0 1", "0 2"}) {
    SCOPED_TRACE(ch);
    std::vector<At> m = WaterG;
    if (ch[2] == '2') m[0].sym = "N";
    const std::string route = std::string(ch[2] == '2' ? "UHF" : "HF") + "/6-31G* SCF=(Converge=10) Gradient";
    const std::string a = mol("ialg2", route, ch, m), b = mol("ialg3", route + " IOp(703/11=3)", ch, m);
    const std::vector<double> ga = grad(a, 3), gb = grad(b, 3);
    ASSERT_EQ(ga.size(), 9u) << a;
    ASSERT_EQ(gb.size(), 9u) << b;
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(gb[k], ga[k], 1e-10) << k;
    EXPECT_EQ(count(b, " DF integral derivatives using scalar Rys method.\n"), 1) << b;
    // Both take the fast path for the quartets of s and p shells.
    for (const std::string* l : {&a, &b}) {
      const std::size_t p = l->find(" DPHNIX:  FAST PASSES=");
      ASSERT_NE(p, std::string::npos) << *l;
      EXPECT_GT(std::stol(l->substr(p + 22, 8)), 0) << *l;
    }
  }
}

// The Fock-derivative algorithms (IOp(703/11) = 6, 8, 11, 12, 13, 14, 16):
// the derivative Coulomb and exchange matrices of the z-density contracted
// with the density, over every quartet, or those with a d or f shell (11,
// 13: the s and p quartets by the fast path), or those without an f shell
// (16: the f quartets by Rys quadrature; cc-pVTZ has them), give the
// default's gradient: NH2OH (RHF, and B3LYP with its share of exact
// exchange) and the HCO radical (UHF).  The default leaves out the
// quartets whose Schwarz bound times their largest density product is
// below 1e-12, which moves its gradient here by up to 1.25e-10; the step
// takes every quartet of its types (against the Rys pass without
// screening it agrees to 1e-10, links/intderiv/dphnix_test.cpp), so the
// words agree to 2e-10.
TEST_F(GradJob, FockDerivativeAlgorithmsGiveTheDefaultsGradient) {
  const std::vector<At> nh2oh = {{"N", {0.0, 0.0, 0.0}},
                                 {"O", {0.0, 0.0, 2.74}},
                                 {"H", {1.75, 0.0, 3.25}},
                                 {"H", {-0.60, 1.56, -0.60}},
                                 {"H", {-0.60, -1.56, -0.60}}};
  const std::vector<At> hco = {{"C", {0.0, 0.0, 0.0}}, {"O", {0.0, 0.0, 2.22}}, {"H", {1.85, 0.0, -0.95}}};
  const struct {
    const char* name;
    const char* route;
    const char* chmul;
    const std::vector<At>* atoms;
  } cases[] = {
      {"fofrhf", "HF/6-31G*", "0 1", &nh2oh},
      {"fofb3", "B3LYP/6-31G*", "0 1", &nh2oh},
      {"fofuhf", "UHF/6-31G*", "0 2", &hco},
      {"foftz", "UHF/cc-pVTZ", "0 2", &hco},
  };
  const struct {
    int ialg;
    const char* banner;
  } algs[] = {
      {6, " Integral derivatives from FoFDir, Rys(SPDF).\n"},
      {8, " Integral derivatives from FoFDir, HGP(SP) Rys(DF).\n"},
      {11, " Integral derivatives from FoFDir, HGP(D) Rys(F).\n"},
      {12, " Integral derivatives from FoFDir, HGP(SPDF).\n"},
      {13, " Integral derivatives from FoFDir, HGP(DF).\n"},
      {14, " Integral derivatives from FoFDir, DIDAR(SPDF).\n"},
      {16, " Integral derivatives from FoFDir,\n DIDAR(SPD) Scalar Rys(F).\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int na = static_cast<int>(c.atoms->size());
    const std::string route = std::string(c.route) + " SCF=(Converge=10) Gradient";
    const std::string ref = mol(c.name, route, c.chmul, *c.atoms);
    const std::vector<double> g0 = grad(ref, na);
    ASSERT_EQ(static_cast<int>(g0.size()), 3 * na) << ref;
    for (const auto& a : algs) {
      // cc-pVTZ for the f quartets of IAlg 16 alone.
      if ((std::string(c.name) == "foftz") != (a.ialg == 16)) continue;
      SCOPED_TRACE(a.ialg);
      const std::string log =
          mol(c.name + std::to_string(a.ialg), route + " IOp(703/11=" + std::to_string(a.ialg) + ")", c.chmul, *c.atoms);
      const std::vector<double> g = grad(log, na);
      ASSERT_EQ(g.size(), g0.size()) << log;
      for (int k = 0; k < 3 * na; ++k) EXPECT_NEAR(g[k], g0[k], 2e-10) << k;
      EXPECT_EQ(count(log, a.banner), 1) << log;
    }
  }
}

TEST_F(GradJob, WhatThisBuildRefuses) {
  // IAlg 15 leaves the quartets of s and p shells to no step: the banner,
  // the reason and the error end, nothing stored.
  std::string log = job("grdfock", 1);
  EXPECT_EQ(count(log,
                  " Integral derivatives from FoFDir, DIDAR(DF).\n IAlg=15 leaves the quartets of s and p shells to "
                  "no step, so it gives no derivatives: IAlg 13 (the same with those quartets by the Rys step) or 14 "
                  "(every quartet) computes them.\n"),
            1)
      << log;
  EXPECT_EQ(count(log, "Error termination in ML703"), 1) << log;
  EXPECT_EQ(count(log, "Gradient of the energy"), 0) << log;
  // The Fock-derivative step's matrices larger than the memory left.
  log = job("grdfocm", 1);
  EXPECT_EQ(count(log, " Link 703: the Fock-derivative step (IAlg=6) needs 84500 words for its derivative matrices, "
                       "more than the "),
            1)
      << log;
  EXPECT_EQ(count(log, "Gradient of the energy"), 0) << log;
  log = job("grdsec", 1);
  // Second derivatives with a link 701 that did not begin record 585.
  EXPECT_EQ(count(log, " Link 703: the force constants (file 585) hold 0 words, not 45: the one-electron derivative "
                       "step must run first.\n"),
            1)
      << log;
}

}  // namespace
}  // namespace mrvjob
