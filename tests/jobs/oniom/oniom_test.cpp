// Layered (ONIOM) models: the extrapolated energy against layer energies
// from Psi4 (tests/jobs/oniom/oniom_psi4.py) combined here, the gradient against
// central differences of the extrapolated energy, and what the route refuses.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cisderiv/cispoltab.h"
#include "jobrun.h"

namespace mrvjob {

namespace {

// Psi4 1.3.2 energies (hartree) of the butane systems of oni2bu.com and
// oni3bu.com: the real system, the ethane of the two-layer model (C1, C2,
// a link atom for C3) and the methane of the three-layer model (C1, a link
// atom for C2).
const double RealSTO = -154.908891679794;
const double EthSTO = -78.193819716106, Eth321 = -78.697346705587, Eth631 = -79.138654941609, EthMP2 = -79.420747916416;
const double MetSTO = -39.724457721917, Met321 = -39.975063869754, Met631 = -40.193353478528;

// The number after Label on its last line in Log (0 when none).
double lastnum(const std::string& Log, const std::string& Label) {
  const std::size_t p = Log.rfind(Label);
  return p == std::string::npos ? 0.0 : std::strtod(Log.c_str() + p + Label.size(), nullptr);
}

std::vector<double> nums(const std::string& Log, const std::string& Label, int N) {
  std::vector<double> v;
  const std::size_t p = Log.rfind(Label);
  if (p == std::string::npos) return v;
  std::istringstream in(Log.substr(p + Label.size()));
  double x;
  for (int k = 0; k < N && in >> x; ++k) v.push_back(x);
  return v;
}

}  // namespace

class OniomJob : public JobDir {
 protected:
  static double eoni(const std::string& Log) { return lastnum(Log, " ONIOM: extrapolated energy = "); }

  // A two-layer job's printed grid-point energies (" E123=") against E1,
  // E2, E3 and its extrapolated energy against E2 + E3 - E1, within Tol.
  static void e123(const std::string& Log, double E1, double E2, double E3, double Tol) {
    const std::vector<double> e = nums(Log, " E123=", 3);
    ASSERT_EQ(e.size(), 3u) << Log;
    EXPECT_NEAR(e[0], E1, Tol);
    EXPECT_NEAR(e[1], E2, Tol);
    EXPECT_NEAR(e[2], E3, Tol);
    EXPECT_NEAR(eoni(Log), E2 + E3 - E1, Tol);
  }

  // The input Name of tests/jobs with the route Route and coordinate
  // Comp (atom * 3 + direction) of the molecule moved by D angstrom, run
  // as As; its log.
  std::string moved(const std::string& Name, const std::string& Route, int Comp, double D, const std::string& As) {
    std::ifstream in(jobfile(Name + ".com"));
    std::ofstream out(work / (As + ".com"));
    std::string line;
    int blank = 0, atom = -1;
    while (std::getline(in, line)) {
      if (line.rfind("# ", 0) == 0) line = "# " + Route;
      if (blank == 2 && atom >= 0 && !line.empty()) {
        if (atom == Comp / 3) {
          std::istringstream f(line);
          std::string sym, rest;
          double c[3];
          f >> sym >> c[0] >> c[1] >> c[2];
          std::getline(f, rest);
          c[Comp % 3] += D;
          char buf[120];
          std::snprintf(buf, sizeof buf, "%s %.8f %.8f %.8f", sym.c_str(), c[0], c[1], c[2]);
          line = buf + rest;
        }
        ++atom;
      }
      if (blank == 2 && atom < 0 && !line.empty()) atom = 0;  // the charge card
      if (line.empty()) ++blank;
      out << line << "\n";
    }
    out.close();
    const Result r = run({Morvane, As});
    EXPECT_EQ(r.status, 0) << As << ": " << r.err;
    return slurp(work / (As + ".log"));
  }

  // The ONIOM gradient of Name against central differences of its energy
  // (1e-3 angstrom) for the components Comp.
  void fd(const std::string& Name, const std::string& Route, int NAtoms, const std::vector<int>& Comp) {
    const std::string log = moved(Name, Route + " Gradient", 0, 0.0, "grad");
    const std::vector<double> g = gradtab(log, NAtoms);
    ASSERT_EQ(static_cast<int>(g.size()), 3 * NAtoms) << log;
    const double h = 1e-3, bohr = 0.529177210903;
    for (int k : Comp) {
      const double ep = eoni(moved(Name, Route, k, h, "plus")), em = eoni(moved(Name, Route, k, -h, "minus"));
      ASSERT_NE(ep, 0.0);
      EXPECT_NEAR(g[k], (ep - em) / (2 * h) * bohr, 1e-5) << Name << " component " << k;
    }
    for (int d = 0; d < 3; ++d) {
      double s = 0.0;
      for (int a = 0; a < NAtoms; ++a) s += g[3 * a + d];
      EXPECT_NEAR(s, 0.0, 1e-8) << "direction " << d;
    }
  }
};

TEST_F(OniomJob, ExtrapolatedEnergiesAgainstPsi4) {
  struct Case {
    const char* name;
    std::vector<double> layers;  // the grid points' energies in order
    double want;
  } cases[] = {
      {"oni2bu", {EthSTO, Eth631, RealSTO}, Eth631 + RealSTO - EthSTO},
      {"oni2mp2", {EthSTO, EthMP2, RealSTO}, EthMP2 + RealSTO - EthSTO},
      {"oni3bu", {MetSTO, Met321, EthSTO, Met631, Eth321, RealSTO}, Met631 + Eth321 - Met321 + RealSTO - EthSTO},
  };
  for (const Case& c : cases) {
    const std::string log = job(c.name, 0);
    EXPECT_NEAR(eoni(log), c.want, 1e-9) << c.name;
    // E123 prints every grid point's energy; E23456 the last five, E1
    // entering only EInt.
    const bool two = c.layers.size() == 3;
    const std::vector<double> e = two ? nums(log, " E123=", 3) : nums(log, " E23456=", 5);
    ASSERT_EQ(e.size(), two ? 3u : 5u) << log;
    for (std::size_t k = 0; k < e.size(); ++k)
      EXPECT_NEAR(e[k], c.layers[two ? k : k + 1], 1e-9) << c.name << " printed energy " << k + 1;
    if (!two) {
      const std::vector<double>& l = c.layers;
      EXPECT_NEAR(lastnum(log, " EInt="), l[0] - l[1] - l[2] + l[4], 1e-9);
    }
    // A line per grid point names its energy: a level on a layer's system.
    const std::vector<std::string> what =
        two ? std::vector<std::string>{"low level on the model system", "high level on the model system",
                                       "low level on the real system"}
            : std::vector<std::string>{"low level on the model system",           "medium level on the model system",
                                       "low level on the intermediate system",    "high level on the model system",
                                       "medium level on the intermediate system", "low level on the real system"};
    for (std::size_t k = 0; k < c.layers.size(); ++k) {
      const std::string key = " ONIOM: E" + std::to_string(k + 1) + " =";
      const std::size_t p = log.find(key);
      ASSERT_NE(p, std::string::npos) << log;
      EXPECT_NEAR(std::strtod(log.c_str() + p + key.size(), nullptr), c.layers[k], 1e-9) << key;
      const std::string line = log.substr(p, log.find('\n', p) - p);
      EXPECT_TRUE(line.ends_with(" hartree, the " + what[k])) << line;
    }
    EXPECT_EQ(count(log, " ONIOM: Cut between C /H      3 and C      2 factor=  0.723800\n"), 1) << log;
    EXPECT_EQ(count(log, " Normal termination"), 1);
  }
}

// A link atom with neither partner nor factor in the input: bonded to the
// nearest inner atom (C2), at the default factor rcov(C-H) / rcov(C-C) =
// (0.31 + 0.76) / (0.76 + 0.76) = 0.703947 of the bond (the covalent radii
// of util/molecule/gencon.cpp).  Psi4 1.3.2 energies of the ethane with
// its link hydrogen there (tests/jobs/oniom/oniom_psi4.py, "default factor").
TEST_F(OniomJob, TheDefaultLinkAtomFactorEndToEnd) {
  const double eth321 = -78.696536463291, ethsto = -78.192881403312;
  const std::string log = job("oni2def", 0);
  EXPECT_EQ(count(log, " ONIOM: Cut between C /H      3 and C      2 factor=  0.703947\n"), 1) << log;
  e123(log, ethsto, eth321, RealSTO, 1e-9);
}

// A density-functional level: the quadrature of a layer's system covers
// its own atoms (the link atom among them), not the point charges that
// stand for the atoms outside it.  E(high, model) of ethanol
// (tests/jobs/oniom/oni2dft.com, CH2OH at B3LYP/6-31G*) is the energy of the
// model system alone (oni2dftm.com, the link hydrogen where link 120 puts
// it) on the same grid; with grid spheres and partitions on the methyl
// group it differed by 9.6e-7 hartree.  The gradient stays the derivative
// of the energy: a hydrogen of the methyl group (a point charge of the
// model) and the methyl carbon (the link atom's place).
TEST_F(OniomJob, DensityFunctionalLayerOnItsOwnAtoms) {
  const double model = donee(job("oni2dftm", 0));
  ASSERT_NE(model, 0.0);
  const std::string log = job("oni2dft", 0);
  const std::vector<double> e = nums(log, " E123=", 3);
  ASSERT_EQ(e.size(), 3u) << log;
  EXPECT_NEAR(e[1], model, 1e-8);
  fd("oni2dft", "ONIOM(B3LYP/6-31G*:HF/STO-3G) SCF=Tight", 9, {0, 19});
}

TEST_F(OniomJob, TwoLayerGradientAgainstDifferences) {
  // C1 x (high), C2 z (the link atom's partner), C3 x and y (replaced by
  // the link atom), a low hydrogen, a high hydrogen.
  fd("oni2bu", "ONIOM(HF/6-31G*:HF/STO-3G)", 14, {0, 5, 6, 7, 28, 22});
}

TEST_F(OniomJob, ThreeLayerGradientAgainstDifferences) {
  fd("oni3bu", "ONIOM(HF/6-31G*:HF/3-21G:HF/STO-3G)", 14, {2, 3, 7, 9, 23, 40});
}

// Hessian2E: the two-electron part of the layered model's force constants
// is that of the layers combined, J^T (H(high, model) - H(low, model)) J +
// H(low, real), not the last layer's alone.  The layers are whole jobs of
// their own (onih2ehm.com, onih2elm.com: the model methane with its link
// hydrogen at 0.75 of the C-O bond; onih2elr.com: the methanol); J, written
// out here, takes the model's coordinates from the real ones: the model's
// atoms 1-4 are the real atoms 1-4, its link hydrogen moves with 0.75 of
// the oxygen's displacement and 0.25 of the carbon's.
TEST_F(OniomJob, Hessian2ECombinesTheLayers) {
  const std::string log = job("onih2e", 0);
  EXPECT_EQ(count(log, " ONIOM: calculating second derivatives.\n"), 1) << log;
  // The matrices as full squares, by rows.
  auto square = [](const std::vector<double>& T, int N) {
    std::vector<double> h(static_cast<size_t>(N) * N);
    for (int i = 0; i < N; ++i)
      for (int j = 0; j <= i; ++j) h[i * N + j] = h[j * N + i] = T[static_cast<size_t>(i) * (i + 1) / 2 + j];
    return h;
  };
  const std::vector<double> oni = fcstri(log, 6), real = fcstri(job("onih2elr", 0), 6),
                            hi = fcstri(job("onih2ehm", 0), 5), lo = fcstri(job("onih2elm", 0), 5);
  ASSERT_EQ(oni.size(), 171u) << log;
  ASSERT_EQ(real.size(), 171u);
  ASSERT_EQ(hi.size(), 120u);
  ASSERT_EQ(lo.size(), 120u);
  const std::vector<double> o = square(oni, 18), r = square(real, 18), h = square(hi, 15), l = square(lo, 15);
  double jac[15][18] = {};
  for (int k = 0; k < 12; ++k) jac[k][k] = 1.0;
  for (int a = 0; a < 3; ++a) {
    jac[12 + a][12 + a] = 0.75;
    jac[12 + a][a] = 0.25;
  }
  double far = 0.0;
  for (int i = 0; i < 18; ++i)
    for (int j = 0; j < 18; ++j) {
      double want = r[i * 18 + j];
      for (int p = 0; p < 15; ++p)
        for (int q = 0; q < 15; ++q) want += jac[p][i] * (h[p * 15 + q] - l[p * 15 + q]) * jac[q][j];
      EXPECT_NEAR(o[i * 18 + j], want, 1e-9) << "coordinates " << i << ", " << j;
      far = std::max(far, std::abs(o[i * 18 + j] - r[i * 18 + j]));
    }
  // The high level changes the matrix: a test that the layers enter at all.
  EXPECT_GT(far, 0.05);
}

// The layered model of an excited state: the state at the high level on
// the model system, the lower levels' ground states.  Acetaldehyde with
// the formyl group high (oniexc.com: the first CIS singlet with its
// forces; onitdh.com: the second TDHF state), against its layers run as
// jobs of their own: the model formaldehyde with its link hydrogen at 0.72
// of the C-C bond at the high level (oniexchm.com, onitdhm.com) and at the
// low level (oniexclm.com), and the acetaldehyde at the low level
// (oniexclr.com).  E = E(state, model) + E(real) - E(model); the gradient
// J^T (G(state, model) - G(model)) + G(real), with J written out here: the
// model's atoms are the real atoms 1-4, its link hydrogen (atom 1) moving
// with 0.72 of the methyl carbon's displacement and 0.28 of the carbonyl
// carbon's (atom 2).
TEST_F(OniomJob, ExcitedStateAtTheHighLevel) {
  const std::string lm = job("oniexclm", 0), lr = job("oniexclr", 0);
  const double elm = donee(lm), elr = donee(lr);
  ASSERT_NE(elm, 0.0);
  ASSERT_NE(elr, 0.0);
  struct Case {
    const char* job;
    const char* model;  // the high level's job
    const char* label;  // its state's total energy
  };
  for (const Case& c : {Case{"oniexc", "oniexchm", " Total Energy, E(CIS) = "},
                        Case{"onitdh", "onitdhm", " Total Energy, E(RPA) = "}}) {
    SCOPED_TRACE(c.job);
    const std::string log = job(c.job, 0), hm = job(c.model, 0);
    const double ehm = lastnum(hm, c.label);
    ASSERT_NE(ehm, 0.0) << hm;
    e123(log, elm, ehm, elr, 2e-9);
    EXPECT_EQ(count(log, " Normal termination"), 1);
    if (std::string(c.job) != "oniexc") continue;
    const std::vector<double> go = gradtab(log, 7), gr = gradtab(lr, 7), gh = gradtab(hm, 4), gl = gradtab(lm, 4);
    ASSERT_EQ(go.size(), 21u) << log;
    ASSERT_EQ(gr.size(), 21u);
    ASSERT_EQ(gh.size(), 12u);
    ASSERT_EQ(gl.size(), 12u);
    double jac[12][21] = {};
    for (int k = 3; k < 12; ++k) jac[k][k] = 1.0;
    for (int a = 0; a < 3; ++a) {
      jac[a][a] = 0.72;
      jac[a][3 + a] = 0.28;
    }
    for (int i = 0; i < 21; ++i) {
      double want = gr[i];
      for (int p = 0; p < 12; ++p) want += jac[p][i] * (gh[p] - gl[p]);
      EXPECT_NEAR(go[i], want, 1e-10) << "coordinate " << i;
    }
  }
}

// The polarizability and dipole of the layered model of an excited state
// (onipol.com: the acetaldehyde of oniexc.com, Polar): the first CIS
// singlet's at the high level on the model system (onipolhm.com), the
// Hartree-Fock ground state's at the low level on the model (onipollm.com)
// and real systems (onipollr.com), run as jobs of their own and combined
// here, alpha = alpha(state, model) + alpha(real) - alpha(model) and the
// dipoles alike (neither is a derivative along the coordinates, so the link
// atoms do not enter).  Each calculation of the layered job starts without
// the record of electric properties of the one before: the state's
// polarizability is its own, not added to the low level's.  Each level's
// block follows the line that names its grid point, and the combination
// stands as a single job's, "of the layered model", with its units and
// frame, then the dipole in Debye.
TEST_F(OniomJob, PolarizabilityOfAnExcitedStateAtTheHighLevel) {
  const std::string log = job("onipol", 0), hm = job("onipolhm", 0), lm = job("onipollm", 0), lr = job("onipollr", 0);
  const std::vector<double> ph = poltab(hm, "excited state"), pm = poltab(lm, "ground state"),
                            pr = poltab(lr, "ground state");
  ASSERT_EQ(ph.size(), 6u) << hm;
  ASSERT_EQ(pm.size(), 6u) << lm;
  ASSERT_EQ(pr.size(), 6u) << lr;
  const std::string dip = " Computed dipole moment (without fudge factor):\n";
  const std::vector<double> dh = dnums(hm, dip, 3), dm = dnums(lm, dip, 3), dr = dnums(lr, dip, 3);
  ASSERT_EQ(dh.size(), 3u) << hm;
  ASSERT_EQ(dm.size(), 3u) << lm;
  ASSERT_EQ(dr.size(), 3u) << lr;
  // The layers' prints within the layered job are the jobs' own, each
  // after the line that names its level and system.
  const struct {
    const char* names;
    const char* whose;
    const std::vector<double>& want;
  } levels[] = {{" ONIOM: grid point 1 is computed next: the low level on the model system.\n", "ground state", pm},
                {" ONIOM: grid point 2 is computed next: the high level on the model system.\n", "excited state", ph},
                {" ONIOM: grid point 3 is computed next: the low level on the real system.\n", "ground state", pr}};
  for (const auto& l : levels) {
    const std::size_t at = log.find(l.names);
    ASSERT_NE(at, std::string::npos) << l.names << log;
    EXPECT_EQ(count(log, l.names), 1) << log;
    const std::string rest = log.substr(at);
    EXPECT_EQ(poltab(rest.substr(0, rest.find(" ONIOM:", 1)), l.whose), l.want) << rest;
  }
  const std::vector<double> d = dnums(log, " Dipole moment of the layered model (atomic units, e*bohr), in the input orientation:\n", 3),
                            p = poltab(log, "layered model");
  ASSERT_EQ(d.size(), 3u) << log;
  ASSERT_EQ(p.size(), 6u) << log;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(d[k], dh[k] + dr[k] - dm[k], 1e-8) << "dipole " << k;
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(p[k], ph[k] + pr[k] - pm[k], 2e-7) << "polarizability " << k;
  EXPECT_GT(p[0] - pr[0], 5.0);  // the state's polarizability exceeds the ground state's
  EXPECT_EQ(count(log, " ONIOM: Polarizability="), 0) << log;
  EXPECT_EQ(count(log, " ONIOM: Dipole moment (Debye):\n"), 1) << log;
  EXPECT_EQ(count(log, " ONIOM: calculating first derivatives."), 0) << log;
  EXPECT_EQ(count(log, " Normal termination"), 1) << log;
}

// The grid points go to the checkpoint file as they are saved; a restart
// combines them again without computing a layer.
TEST_F(OniomJob, RestartFromTheCheckpointFile) {
  const std::string first = moved("oni2bu", "ONIOM(HF/6-31G*:HF/STO-3G) Gradient Checkpoint=bu", 0, 0.0, "first");
  {
    std::ofstream f(work / "again.com");
    f << "# ONIOM(HF/6-31G*:HF/STO-3G,Restart) Gradient Geom=CheckPoint Checkpoint=bu\n\nagain\n\n0 1 0 1\n\n";
  }
  const Result r = run({Morvane, "again"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string log = slurp(work / "again.log");
  EXPECT_EQ(count(log, " ONIOM:  restart.\n"), 1) << log;
  EXPECT_TRUE(dones(log).empty());
  EXPECT_NEAR(eoni(log), EthSTO + Eth631 + RealSTO - 2 * EthSTO, 1e-9);
  EXPECT_EQ(eoni(log), eoni(first));
  EXPECT_EQ(gradtab(log, 14), gradtab(first, 14));
  EXPECT_EQ(gradtab(log, 14).size(), 42u);
}

}  // namespace mrvjob
