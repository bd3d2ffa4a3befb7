// The second derivatives of a CIS state in a whole job (CIS(Root=1) Freq:
// links 914, 703, 1014, 701, 703 and 716).  Water 6-31G*'s first singlet:
// the force constants against central differences (1e-3 bohr) of the
// analytic forces of CIS(Root=1) Force jobs at the displaced geometries,
// the sum rules of translation and rotation, and the harmonic analysis
// link 716 prints, with its line that the geometry is not a stationary
// point; H2's first singlet at its minimum, without that line.  That
// singlet of water and the first state of the water cation (UHF): the
// dipole derivatives against differences of the state's relaxed dipole,
// their sum over the atoms, the infrared intensities and the
// polarizability the same job prints.  CH2NH's first singlet with a frozen
// core: its force constants, dipole derivatives and polarizability against
// differences.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "cispoltab.h"
#include "jobrun.h"

namespace mrvjob {

namespace {

using Geo = std::array<std::array<double, 3>, 3>;
const Geo Water = {{{0.0, 0.0, 0.222593}, {0.0, 1.427624, -0.890370}, {0.0, -1.427624, -0.890370}}};
const char* const Sym[3] = {"O", "H", "H"};

class CisFrqJob : public JobDir {
 protected:
  // A CIS(Root=1) Force job of water at G (6-31G*, or Route); returns its
  // log.
  std::string force(const std::string& Name, const Geo& G,
                    const std::string& Route = "# HF/6-31G* CIS(Root=1) Force NoSymm Units=AU SCF=Converge=10") {
    std::vector<At> at;
    for (int a = 0; a < 3; ++a) at.push_back({Sym[a], {G[a][0], G[a][1], G[a][2]}});
    return atjob(Name, Route + "\n\nWater, displaced\n\n0 1\n", at, 8);
  }

  // Translation: every row of the force constants h sums to zero over the
  // atoms, per axis; rotation about axis w: h (w x R) = w x g atom by atom
  // (the gradient g turns with the molecule; the geometry R is not a
  // stationary point).
  static void sumrules(const std::vector<double>& h, const std::vector<double>& g,
                       const std::vector<std::array<double, 3>>& R) {
    const int na = int(R.size()), n3 = 3 * na;
    for (int i = 0; i < n3; ++i)
      for (int b = 0; b < 3; ++b) {
        double s = 0;
        for (int a = 0; a < na; ++a) s += h[i * n3 + 3 * a + b];
        EXPECT_NEAR(s, 0.0, 1e-6) << i << " " << b;
      }
    for (int w = 0; w < 3; ++w) {
      std::vector<double> v(n3, 0.0);
      for (int a = 0; a < na; ++a)
        for (int i = 0; i < 3; ++i) {
          const int j = (i + 1) % 3, k = (i + 2) % 3;
          v[3 * a + i] = (w == j ? 1.0 : 0.0) * R[a][k] - (w == k ? 1.0 : 0.0) * R[a][j];
        }
      for (int a = 0; a < na; ++a)
        for (int i = 0; i < 3; ++i) {
          const int j = (i + 1) % 3, k = (i + 2) % 3;
          double hv = 0;
          for (int m = 0; m < n3; ++m) hv += h[(3 * a + i) * n3 + m] * v[m];
          const double wg = (w == j ? 1.0 : 0.0) * g[3 * a + k] - (w == k ? 1.0 : 0.0) * g[3 * a + j];
          EXPECT_NEAR(hv, wg, 1e-6) << "axis " << w << " atom " << a << " " << i;
        }
    }
  }
  static void sumrules(const std::vector<double>& h, const std::vector<double>& g) {
    sumrules(h, g, std::vector<std::array<double, 3>>(Water.begin(), Water.end()));
  }

  // The rows of link 716's " Dipole derivatives, dMu/dX (atomic units), in
  // the input orientation" table (N3 coordinates, three components each),
  // one after the other.
  static std::vector<double> ddtab(const std::string& Log, int N3) {
    std::vector<double> d;
    const std::size_t p = Log.find(" Dipole derivatives, dMu/dX (atomic units), in the input orientation\n");
    if (p == std::string::npos) return d;
    std::istringstream in(Log.substr(p));
    std::string line;
    for (int k = 0; k < 3; ++k) std::getline(in, line);
    for (int i = 0; i < N3 && std::getline(in, line); ++i) {
      std::istringstream f(line);
      int atom = 0;
      std::string sym, ax;
      double x, y, z;
      f >> atom >> sym >> ax >> x >> y >> z;
      d.insert(d.end(), {x, y, z});
    }
    return d;
  }

  // Link 716's force constants (fcstri, the lower triangle by rows) as a
  // full 3N-square matrix by rows.
  static std::vector<double> fctab(const std::string& Log, int N3) {
    const std::vector<double> t = fcstri(Log, N3 / 3);
    if (t.empty()) return {};
    std::vector<double> h(N3 * N3);
    for (int i = 0; i < N3; ++i)
      for (int j = 0; j <= i; ++j) h[i * N3 + j] = h[j * N3 + i] = t[i * (i + 1) / 2 + j];
    return h;
  }

};

TEST_F(CisFrqJob, ForceConstantsAgainstDifferencesOfTheForcesAndSumRules) {
  const std::string log = job("cisfrqw", 0);
  const std::vector<double> h = fctab(log, 9), g = gradtab(log, 3);
  ASSERT_EQ(h.size(), 81u) << log;
  ASSERT_EQ(g.size(), 9u) << log;
  for (double v : h) ASSERT_FALSE(std::isnan(v)) << log;
  // Central differences of the analytic forces, one coordinate a row.
  const double step = 1.0e-3;
  for (int k = 0; k < 9; ++k) {
    Geo gp = Water, gm = Water;
    gp[k / 3][k % 3] += step;
    gm[k / 3][k % 3] -= step;
    const std::vector<double> fp = gradtab(force("p" + std::to_string(k), gp), 3);
    const std::vector<double> fm = gradtab(force("m" + std::to_string(k), gm), 3);
    ASSERT_EQ(fp.size(), 9u);
    ASSERT_EQ(fm.size(), 9u);
    for (int j = 0; j < 9; ++j) EXPECT_NEAR(h[k * 9 + j], (fp[j] - fm[j]) / (2 * step), 1e-4) << k << " " << j;
  }
  sumrules(h, g);
  // The harmonic analysis of the complete Hessian: three vibrations with
  // their infrared intensities.
  EXPECT_EQ(count(log, " 6 translations and rotations projected out, 3 vibrations."), 1) << log;
  EXPECT_EQ(count(log, " Frequency (cm**-1)"), 1) << log;
  EXPECT_EQ(count(log, " IR intensity (km/mol)"), 1) << log;
  EXPECT_EQ(count(log, " no infrared intensities"), 0) << log;
  // The ground state's geometry is no stationary point of the singlet: the
  // analysis says so, naming the largest component of the gradient.
  EXPECT_EQ(count(log, " The geometry is not a stationary point: the largest component of the gradient is    0.116435 "
                       "hartree/bohr,\n above 0.001000."),
            1)
      << log;
  EXPECT_NEAR(*std::max_element(g.begin(), g.end(), [](double a, double b) { return std::abs(a) < std::abs(b); }),
              -0.116435, 1e-6);
  EXPECT_EQ(count(log, " Normal termination"), 1) << log;
}

// H2 6-31G's first singlet at its minimum, R = 2.9178 bohr (a quartic fit
// of NWChem 7.0.2's CIS energies, tddft cis nroots 1 notriplet thresh
// 1e-10, dft xc HFexch 1.0 convergence energy 1e-13, density 1e-10, direct,
// geometry in bohr noautoz nocenter noautosym): no line about a
// stationary point.  The gradient and the frequency against five-point
// differences (h = 0.005 bohr) of those energies: dE/dR = 3.5851e-6
// hartree/bohr, d2E/dR2 = 0.0426275 hartree/bohr**2, 1495.104 cm**-1 with
// the reduced mass of two 1H.
TEST_F(CisFrqJob, AtAStationaryPointTheAnalysisStandsWithoutAWarning) {
  const std::string log = job("cisfrqh2", 0);
  const std::vector<double> g = gradtab(log, 2);
  ASSERT_EQ(g.size(), 6u) << log;
  EXPECT_NEAR(g[5], 3.5851e-6, 1e-9) << log;
  EXPECT_EQ(count(log, "stationary point"), 0) << log;
  EXPECT_EQ(count(log, " 5 translations and rotations projected out, 1 vibrations."), 1) << log;
  const std::size_t p = log.find(" Frequency (cm**-1)");
  ASSERT_NE(p, std::string::npos) << log;
  EXPECT_NEAR(std::strtod(log.c_str() + p + 20, nullptr), 1495.104, 0.01) << log;
  EXPECT_EQ(count(log, " Normal termination"), 1) << log;
}

// The same with the oxygen 1s orbital frozen (IOp(914/10=1), water 6-31G):
// the rows of three coordinates (O z, H y, H z) against central
// differences of the analytic frozen-core forces at 1e-3 and 2e-3 bohr
// combined (error of order h^4), to 3e-7 (8e-8 seen), and the sum rules
// over all of them.  Central differences at one step (errors of 2e-6) and
// 1e-4 hid force constants that missed the frozen-active blocks of the
// relaxed density (1.2e-6 off here, 5e-4 in CH2NH below).
TEST_F(CisFrqJob, FrozenCoreForceConstantsAgainstDifferencesOfTheForces) {
  const std::string log = job("cisfrqf", 0);
  const std::vector<double> h = fctab(log, 9), g = gradtab(log, 3);
  ASSERT_EQ(h.size(), 81u) << log;
  ASSERT_EQ(g.size(), 9u) << log;
  for (double v : h) ASSERT_FALSE(std::isnan(v)) << log;
  EXPECT_GE(count(log, " Frozen-core window:  NFC=   1 NFV=   0."), 1) << log;
  const std::string route = "# HF/6-31G CIS(Root=1) Force IOp(914/10=1) NoSymm Units=AU SCF=Converge=10";
  // The central difference of the forces along coordinate K at step S.
  const auto diff = [&](int K, double S, const std::string& Tag) {
    Geo gp = Water, gm = Water;
    gp[K / 3][K % 3] += S;
    gm[K / 3][K % 3] -= S;
    const std::vector<double> fp = gradtab(force("p" + Tag + std::to_string(K), gp, route), 3);
    const std::vector<double> fm = gradtab(force("m" + Tag + std::to_string(K), gm, route), 3);
    std::vector<double> d(9, std::nan(""));
    if (fp.size() == 9 && fm.size() == 9)
      for (int j = 0; j < 9; ++j) d[j] = (fp[j] - fm[j]) / (2 * S);
    return d;
  };
  for (int k : {2, 4, 5}) {
    const std::vector<double> d1 = diff(k, 1.0e-3, "a"), d2 = diff(k, 2.0e-3, "b");
    for (int j = 0; j < 9; ++j) EXPECT_NEAR(h[k * 9 + j], (4 * d1[j] - d2[j]) / 3, 3e-7) << k << " " << j;
  }
  sumrules(h, g);
  EXPECT_EQ(count(log, " Normal termination"), 1) << log;
}

// The references: d mu_k / dX_i of the state's relaxed dipole (the trace
// of density 6 of 603, which link 914 stores, with the dipole integrals,
// plus the nuclear dipole), central differences at 1e-3 and 2e-3 bohr
// combined (error of order h^4), from CIS(Root=1) Polar jobs of the inputs
// at the displaced geometries, whose link 1014 prints that dipole at
// IOp(33) = 1.  Rows the coordinates (O x, O y, ..., H z), columns the
// dipole's components.  Sum over the atoms: the charge times the unit
// matrix; the intensities from the printed dipole derivatives and normal
// modes, I = 974.880 km/mol (dmu/dq)^2, dmu/dq = sum_i dmu/dX_i d_i /
// sqrt(reduced mass) for the mode d normalised to 1.
TEST_F(CisFrqJob, DipoleDerivativesAgainstDifferencesOfTheRelaxedDipole) {
  struct Case {
    const char* job;
    double charge;
    double ref[27];
    double pol[6];  // the polarizability, xx yx yy zx zy zz (0: not checked)
  };
  const Case cases[] = {
      {"cisfrqw",
       0.0,
       {0.18519435, 0.0, 0.0, 0.0, 7.22829910, 0.0, 0.0, 0.0, -0.12747221,
        -0.09259717, 0.0, 0.0, 0.0, -3.61414966, -0.35245661, 0.0, 2.74537110, 0.06373610,
        -0.09259717, 0.0, 0.0, 0.0, -3.61414966, 0.35245661, 0.0, -2.74537110, 0.06373610},
       {3.00067859, 0.0, 81.82391522, 0.0, 0.0, 4.55890222}},  // as tests/jobs/cisderiv/cispol_test.cpp
      {"cisfrqc",
       1.0,
       {0.09911723, 0.0, 0.0, 0.0, -0.27779080, 0.0, 0.0, 0.0, -0.16812956,
        0.45044138, 0.0, 0.0, 0.0, 0.63889515, -0.20578559, 0.0, -0.14691685, 0.58406478,
        0.45044138, 0.0, 0.0, 0.0, 0.63889515, 0.20578559, 0.0, 0.14691685, 0.58406478},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    const std::string log = job(c.job, 0);
    const std::vector<double> d = ddtab(log, 9);  // the 9 rows of three components
    ASSERT_EQ(d.size(), 27u) << log;
    for (int k = 0; k < 27; ++k) EXPECT_NEAR(d[k], c.ref[k], 1e-4) << "coordinate " << k / 3 << " component " << k % 3;
    for (int b = 0; b < 3; ++b)
      for (int k = 0; k < 3; ++k) {
        double s = 0;
        for (int a = 0; a < 3; ++a) s += d[3 * (3 * a + b) + k];
        EXPECT_NEAR(s, b == k ? c.charge : 0.0, 1e-6) << "axis " << b << " component " << k;
      }
    // The three modes: reduced masses, intensities and displacements.
    const std::size_t m = log.find(" Reduced mass (amu)");
    ASSERT_NE(m, std::string::npos) << log;
    std::istringstream in(log.substr(m));
    std::string line, w;
    std::vector<double> mu(3), ir(3);
    std::getline(in, line);
    std::istringstream(line.substr(20)) >> mu[0] >> mu[1] >> mu[2];
    std::getline(in, line);
    ASSERT_EQ(line.rfind(" IR intensity (km/mol)", 0), 0u) << line;
    std::istringstream(line.substr(22)) >> ir[0] >> ir[1] >> ir[2];
    std::getline(in, line);  // " Center  Atom  Axis"
    std::vector<double> dq(9, 0.0);  // d mu_k / d q of the modes, k fastest
    for (int i = 0; i < 9 && std::getline(in, line); ++i) {
      std::istringstream f(line);
      int atom = 0;
      std::string sym, ax;
      double x[3];
      f >> atom >> sym >> ax >> x[0] >> x[1] >> x[2];
      for (int q = 0; q < 3; ++q)
        for (int k = 0; k < 3; ++k) dq[3 * q + k] += d[3 * i + k] * x[q] / std::sqrt(mu[q]);
    }
    for (int q = 0; q < 3; ++q) {
      const double i = 974.880 * (dq[3 * q] * dq[3 * q] + dq[3 * q + 1] * dq[3 * q + 1] + dq[3 * q + 2] * dq[3 * q + 2]);
      EXPECT_NEAR(ir[q], i, 1e-3 * i + 1e-3) << "mode " << q + 1;
    }
    if (c.pol[2] != 0.0) {
      const std::vector<double> pl = poltab(log);
      ASSERT_EQ(pl.size(), 6u) << log;
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(pl[k], c.pol[k], 1e-4) << k;
    }
    EXPECT_EQ(count(log, " Normal termination"), 1) << log;
  }
}

// CH2NH 6-31G's first singlet with the carbon and nitrogen 1s orbitals
// frozen (IOp(914/10=1), cisfrqm.com), whose relaxed density holds the
// frozen-active blocks that keep the orbitals canonical (the Z vector and
// the energy-weighted density take their terms).  The force constants
// against central differences (1e-3 and 2e-3 bohr combined) of the
// analytic frozen-core forces of CIS(Root=1) Force IOp(914/10=1) jobs at
// the displaced geometries (SCF=Converge=12, IOp(914/9=10)), four rows
// (C x, N y, H4 x, H5 z), and the sum rules over all of them; the dipole
// derivatives and the polarizability against differences of Psi4 1.3.2's
// frozen-core CI-singles energies in a field and at displaced geometries
// (cisfrqm_psi4.py).  Without those blocks in the state's terms of link
// 1014 (655, 659) H(C x, N x) was -0.757831 against -0.758339, the dipole
// derivatives 3e-3 off and the polarizability 7e-4.
TEST_F(CisFrqJob, FrozenCoreSecondDerivativesAgainstDifferences) {
  const std::vector<std::array<double, 3>> geo = {{0.0, 0.0, 0.0},
                                                  {2.4056213566, 0.0, 0.0},
                                                  {3.0826387029, 1.8107651461, 0.0},
                                                  {-1.0205464965, 1.7892084754, 0.0},
                                                  {-1.1726028025, -1.6934535091, 0.0}};
  struct Row {
    int coord;
    double h[15];
  };
  const Row rows[] = {
      {0,
       {1.0053631, 0.0260195, 0.0, -0.7583387, -0.0318998, 0.0, -0.0201526, 0.0092186, 0.0, -0.0892557, 0.1251614, 0.0,
        -0.1376161, -0.1284997, 0.0}},
      {4,
       {-0.0318998, -0.0533703, 0.0, 0.1525090, 0.3886693, 0.0, -0.1065680, -0.3422910, 0.0, 0.0236102, 0.0027543, 0.0,
        -0.0376514, 0.0042376, 0.0}},
      {9,
       {-0.0892557, 0.1191796, 0.0, -0.0421237, 0.0236102, 0.0, -0.0005086, 0.0025120, 0.0, 0.1262940, -0.1287351, 0.0,
        0.0055940, -0.0165667, 0.0}},
      {14, {0.0, 0.0, -0.0189146, 0.0, 0.0, 0.0122219, 0.0, 0.0, -0.0070844, 0.0, 0.0, 0.0070050, 0.0, 0.0, 0.0067721}},
  };
  // d mu_k / d X_i, a row per coordinate (C x, C y, ..., H5 z).
  const double dd[45] = {-0.4608824, 0.1019193,  0.0, 0.0831048,  0.0039452,  0.0, 0.0, 0.0, -0.8252830,
                         -0.3260427, -0.0444727, 0.0, 0.1864945,  -0.2550898, 0.0, 0.0, 0.0, -0.2167111,
                         0.3669574,  0.0173196,  0.0, -0.1402964, 0.2377657,  0.0, 0.0, 0.0, 0.4003608,
                         0.2392569,  -0.0154158, 0.0, -0.0796684, 0.0294158,  0.0, 0.0, 0.0, 0.2849793,
                         0.1807109,  -0.0593504, 0.0, -0.0496345, -0.0160369, 0.0, 0.0, 0.0, 0.3566541};
  const double pol[6] = {25.0461887, 0.7585972, 14.9811512, 0.0, 0.0, 6.2404531};
  const std::string log = job("cisfrqm", 0);
  EXPECT_GE(count(log, " Frozen-core window:  NFC=   2 NFV=   0."), 1) << log;
  const std::vector<double> h = fctab(log, 15), g = gradtab(log, 5);
  ASSERT_EQ(h.size(), 225u) << log;
  ASSERT_EQ(g.size(), 15u) << log;
  for (double v : h) ASSERT_FALSE(std::isnan(v)) << log;
  for (const Row& r : rows)
    for (int j = 0; j < 15; ++j) EXPECT_NEAR(h[r.coord * 15 + j], r.h[j], 1e-6) << r.coord << " " << j;
  sumrules(h, g, geo);
  const std::vector<double> d = ddtab(log, 15);
  ASSERT_EQ(d.size(), 45u) << log;
  for (int k = 0; k < 45; ++k) EXPECT_NEAR(d[k], dd[k], 1e-5) << "coordinate " << k / 3 << " component " << k % 3;
  const std::vector<double> p = poltab(log);
  ASSERT_EQ(p.size(), 6u) << log;
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(p[k], pol[k], 1e-5) << k;
  EXPECT_EQ(count(log, " Normal termination"), 1) << log;
}

// The contraction of the SCF density's derivatives by link 703
// (IOp(703/13=6); file 592, which link 1014 writes): on the road of CIS
// Freq the option goes to a run of link 703 of its own after link 1014,
// which leaves that term to it, and the force constants, dipole
// derivatives and forces are those of the default road, to the printed
// digits: HOF 6-31G*'s first singlet and the water cation's first state
// (UHF).
TEST_F(CisFrqJob, DensityDerivativesContractedByLink703GiveTheDefaultRoadsNumbers) {
  struct Case {
    const char *dflt, *px;
  };
  for (const Case& c : {Case{"cisfrqhof", "cisfrqhofx"}, Case{"cisfrqc", "cisfrqcx"}}) {
    SCOPED_TRACE(c.px);
    const std::string a = job(c.dflt, 0), b = job(c.px, 0);
    const std::vector<double> ha = fctab(a, 9), hb = fctab(b, 9), da = ddtab(a, 9), db = ddtab(b, 9);
    ASSERT_EQ(ha.size(), 81u) << a;
    ASSERT_EQ(hb.size(), 81u) << b;
    ASSERT_EQ(da.size(), 27u) << a;
    ASSERT_EQ(db.size(), 27u) << b;
    for (int k = 0; k < 81; ++k) EXPECT_NEAR(hb[k], ha[k], 2e-10) << k;
    for (int k = 0; k < 27; ++k) EXPECT_NEAR(db[k], da[k], 2e-10) << k;
    // The run after link 1014 leaves the state's forces alone.
    const std::vector<double> ga = gradtab(a, 3), gb = gradtab(b, 3);
    ASSERT_EQ(ga.size(), 9u) << a;
    ASSERT_EQ(gb.size(), 9u) << b;
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(gb[k], ga[k], 2e-12) << k;
    // Link 703 three times, the last run (after link 1014) contracting the
    // 3 field and 9 nuclear derivatives alone.
    EXPECT_EQ(count(b, "/l703.exe)\n"), 3) << b;
    EXPECT_EQ(count(b, " ... and contract with  12 density derivatives.\n"), 1) << b;
    EXPECT_LT(b.find("/l1014.exe)\n"), b.find(" ... and contract with")) << b;
    EXPECT_EQ(count(a, "/l703.exe)\n"), 2) << a;
    EXPECT_EQ(count(b, " Normal termination"), 1) << b;
  }
}

}  // namespace
}  // namespace mrvjob
