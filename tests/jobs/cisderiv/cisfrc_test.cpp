// The forces of a CIS state in whole jobs (CIS(Root=1) Force: links 914,
// 701, 703, 716): water's first singlet against differences of NWChem's
// CIS energies, the first state of the NH2 doublet (UHF) against
// differences of the state's energy from jobs of its own; both again over
// a window without the core orbital, against NWChem's frozen-core energies.
#include <cstdio>
#include <fstream>

#include "jobrun.h"

namespace mrvjob {

namespace {

class CisFrcJob : public JobDir {
 protected:
  // The total energy of the requested state in a log.
  static double ecis(const std::string& Log) {
    const std::size_t p = Log.find(" Total Energy, E(CIS) = ");
    double e = 0.0;
    if (p == std::string::npos || std::sscanf(Log.c_str() + p, " Total Energy, E(CIS) = %lf", &e) != 1) return 0.0;
    return e;
  }
};

// Water 6-31G*, the first singlet: the gradient against central
// differences (1e-3 bohr) of NWChem 7.0.2's CIS energies of the state
// (geometry units bohr noautoz nocenter noautosym, basis cartesian 6-31G*,
// dft with xc HFexch 1.0, convergence energy 1e-12, direct; tddft with
// cis, nroots 5, notriplet, target 1, thresh 1e-7, maxvecs 2000; task
// tddft energy; "Excited state energy" of O moved by +-1e-3 in z:
// -75.658100186955, -75.657867317387; H1 in y: -75.658065975834,
// -75.657901844330; H1 in z: -75.657925711744, -75.658042146672), the
// other words by the molecule's symmetry.
TEST_F(CisFrcJob, WaterSingletAgainstNWChem) {
  const std::string log = job("cisfrcw", 0);
  const std::vector<double> g = gradtab(log, 3);
  ASSERT_EQ(g.size(), 9u) << log;
  const double oz = (-75.658100186955 - -75.657867317387) / 2e-3, hy = (-75.658065975834 - -75.657901844330) / 2e-3,
               hz = (-75.657925711744 - -75.658042146672) / 2e-3;
  const double nw[9] = {0.0, 0.0, oz, 0.0, hy, hz, 0.0, -hy, hz};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(g[k], nw[k], 1e-6) << k;
  EXPECT_NEAR(ecis(log), -75.657983949113, 1e-8);
  EXPECT_EQ(count(log, " Relaxed density of the state: Z-vector equations converged in"), 1) << log;
  EXPECT_EQ(count(log, " Use density number 6.\n"), 1) << log;
  EXPECT_EQ(count(log, " Normal termination"), 1) << log;
}

// The NH2 doublet (UHF), its first excited state: the gradient against
// central differences (1e-3 bohr) of the state's energy from jobs at the
// displaced geometries, for the coordinates the symmetry leaves free.
TEST_F(CisFrcJob, UnrestrictedAgainstEnergyDifferences) {
  const std::string log = job("cisfrcn", 0);
  const std::vector<double> g = gradtab(log, 3);
  ASSERT_EQ(g.size(), 9u) << log;
  const double c[3][3] = {{0.0, 0.0, 0.2829}, {0.0, 1.5266, -0.9903}, {0.0, -1.5266, -0.9903}};
  auto at = [&](int A, int K, double H) {
    double x[3][3];
    std::copy(&c[0][0], &c[0][0] + 9, &x[0][0]);
    x[A][K] += H;
    const std::string name = "d" + std::to_string(A) + std::to_string(K) + (H > 0 ? "p" : "m");
    const char* el[3] = {"N", "H", "H"};
    std::vector<At> atoms;
    for (int a = 0; a < 3; ++a) atoms.push_back({el[a], {x[a][0], x[a][1], x[a][2]}});
    return ecis(atjob(name, "# UHF/6-31G* CIS(Root=1) NoSymm Units=AU SCF=Converge=10 IOp(914/9=8)\n\nNH2\n\n0 2\n",
                      atoms, 6));
  };
  for (auto [a, k] : {std::pair{0, 2}, std::pair{1, 1}, std::pair{1, 2}}) {
    const double fd = (at(a, k, 1e-3) - at(a, k, -1e-3)) / 2e-3;
    EXPECT_NEAR(g[3 * a + k], fd, 1e-5) << a << " " << k;
  }
  EXPECT_EQ(count(log, " Normal termination"), 1) << log;
}

// The forces over a window without the core orbital (IOp(914/10=1)):
// water's first singlet and the first state of the NH2 doublet (UHF)
// against central differences (1e-3 bohr) of NWChem 7.0.2's frozen-core
// CIS energies of the state (as above, with "freeze 1" in the tddft block;
// NH2 with odft and mult 2 and without notriplet): the "Excited state
// energy" with the heavy atom moved by +1e-3 and -1e-3 bohr in z, H1 in y,
// H1 in z, and at the job's geometry.
TEST_F(CisFrcJob, FrozenCoreAgainstNWChem) {
  struct Case {
    const char* name;
    double e[7];
  };
  for (const Case c : {Case{"cisfrcf",
                            {-75.658092857255, -75.657859988701, -75.658058642858, -75.657894518935,
                             -75.657918382808, -75.658034817229, -75.657976620267}},
                       Case{"cisfrcg",
                            {-55.453202114242, -55.453471777667, -55.453339447364, -55.453334498935,
                             -55.453404456704, -55.453269624984, -55.453337118408}}}) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    const std::vector<double> g = gradtab(log, 3);
    ASSERT_EQ(g.size(), 9u) << log;
    const double az = (c.e[0] - c.e[1]) / 2e-3, hy = (c.e[2] - c.e[3]) / 2e-3, hz = (c.e[4] - c.e[5]) / 2e-3;
    const double nw[9] = {0.0, 0.0, az, 0.0, hy, hz, 0.0, -hy, hz};
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(g[k], nw[k], 1e-6) << k;
    EXPECT_NEAR(ecis(log), c.e[6], 1e-7);
    EXPECT_EQ(count(log, " Relaxed density of the state: Z-vector equations converged in"), 1) << log;
    EXPECT_EQ(count(log, " Normal termination"), 1) << log;
  }
}

// The same forces from link 703's own densities of the state: the relaxed
// density as the generalized one (IOp(703/12=6), density 6 of file 603)
// and the transition densities of file 633 (IOp(703/13=4), or 5) in place
// of the two-particle density link 914 writes (file 602): water's first
// singlet and first triplet (the triplet with the molecule's symmetry,
// which the CI-singles densities do not use) and the first state of the
// NH2 doublet (UHF), to 1e-10.
TEST_F(CisFrcJob, TheStatesDensityRecordsGiveTheSameForces) {
  const std::vector<At> water = {{"O", {0.0, 0.0, 0.222593}}, {"H", {0.0, 1.427624, -0.890370}},
                                 {"H", {0.0, -1.427624, -0.890370}}};
  const std::vector<At> nh2 = {{"N", {0.0, 0.0, 0.2829}}, {"H", {0.0, 1.5266, -0.9903}}, {"H", {0.0, -1.5266, -0.9903}}};
  const struct {
    const char* name;
    const char* route;
    const char* chmul;
    const std::vector<At>* atoms;
    const char* iop;
  } cases[] = {
      {"cdsing", "HF/6-31G* CIS(Root=1) Force NoSymm", "0 1", &water, "IOp(703/12=6,703/13=4)"},
      {"cdtrip", "HF/6-31G* CIS(Root=1,Triplets) Force", "0 1", &water, "IOp(703/12=6,703/13=5)"},
      {"cduhf", "UHF/6-31G* CIS(Root=1) Force NoSymm", "0 2", &nh2, "IOp(703/12=6,703/13=4)"},
      // The same densities through the Fock-derivative step.
      {"cdfof", "HF/6-31G* CIS(Root=1) Force NoSymm", "0 1", &water, "IOp(703/11=6,703/12=6,703/13=5)"},
      {"cdfofu", "UHF/6-31G* CIS(Root=1) Force NoSymm", "0 2", &nh2, "IOp(703/11=12,703/12=6,703/13=5)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = [&](const std::string& Name, const std::string& Extra) {
      return atjob(Name, "# " + std::string(c.route) + Extra + " Units=AU SCF=Converge=10\n\n" + Name + "\n\n" +
                             c.chmul + "\n",
                   *c.atoms, 6);
    };
    const std::string a = run(std::string(c.name) + "a", ""), b = run(std::string(c.name) + "b", " " + std::string(c.iop));
    const std::vector<double> ga = gradtab(a, 3), gb = gradtab(b, 3);
    ASSERT_EQ(ga.size(), 9u) << a;
    ASSERT_EQ(gb.size(), 9u) << b;
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(gb[k], ga[k], 1e-10) << k;
    EXPECT_EQ(count(b, " Generate 2PDM for CIS state  1.\n"), 1) << b;
    EXPECT_EQ(count(b, " Normal termination"), 1) << b;
  }
}

// The Fock-derivative step takes no external two-particle density: the
// road of CIS(Root=1) Force (file 602) with IOp(703/11=6) is refused
// before the forces are written.
TEST_F(CisFrcJob, FockDerivativeStepRefusesTheStream) {
  const std::string log = job("cisfofs", 1);
  EXPECT_EQ(count(log, " Cannot use Complex, GVB, MCSCF, or 2PDM with Didar.\n"), 1) << log;
  EXPECT_EQ(count(log, " Error termination in ML703"), 1) << log;
  EXPECT_EQ(count(log, "Gradient of the energy"), 0) << log;
}

// A two-particle density larger than the link's memory (water cc-pVTZ in
// a million words): a message and an error end before the relaxed density
// is sought or any of its records written.
TEST_F(CisFrcJob, TwoParticleDensityTooLargeForTheMemory) {
  const std::string log = job("cisfrcm", 1);
  EXPECT_EQ(count(log, " CISRel: the two-particle density of the state needs 1464616 words, more than the "), 1)
      << log;
  EXPECT_EQ(count(log, " Relaxed density of the state"), 0) << log;
  EXPECT_EQ(count(log, " Error termination in ML914"), 1) << log;
}

// Options that give link 703 densities other than the state's on the
// road of its forces or force constants would make it print (or store) the
// derivatives of no energy (IOp(703/13=1) beside the relaxed density gave
// a gradient 0.11 hartree/bohr off), and so would link 701's one-electron
// terms of another density (IOp(701/12=0): forces of 2.1 hartree/bohr for
// 0.31): the job ends before any link runs after the job start, with the
// option named.
TEST_F(CisFrcJob, DensitiesThatContradictTheRoadAreRefused) {
  const struct {
    const char* route;
    const char* msg;
  } cases[] = {
      {"CIS(Root=1) Force IOp(703/13=1)", "forces: IOp(703/13=1) takes the SCF's two-particle density."},
      {"CIS(Root=1) Force IOp(703/12=6,703/13=1)", "forces: IOp(703/13=1) takes the SCF's two-particle density."},
      {"CIS(Root=1) Force IOp(703/13=3)", "IOp(703/13=3) adds the separable two-particle density to the state's"},
      {"CIS(Root=1) Force IOp(703/13=4)", "IOp(703/13=4) without IOp(703/12=6) takes the state's transition densities"},
      {"CIS(Root=1) Force IOp(703/12=6,703/13=5,703/14=2)",
       "IOp(703/14=2) takes the transition densities of state 2 beside the relaxed density of state 1."},
      {"CIS(Root=1) Force IOp(703/12=2)", "IOp(703/12=2) puts density 2 in the place of the state's relaxed density"},
      {"CIS(Root=1) Force IOp(701/12=0)",
       "forces: IOp(701/12=0) puts the SCF density in the place of the state's relaxed density (6) in the "
       "one-electron terms."},
      {"CIS(Root=1) Freq IOp(701/12=5)", "force constants: IOp(701/12=5) puts density 5 in the place of the state's"},
      {"CIS(Root=1) Force IOp(703/13=6)",
       "IOp(703/13=6) takes the derivatives of the SCF density (file 592), which link 1014 writes on the road of the "
       "force constants (CIS(Root=N) Freq)"},
      {"CIS(Root=1) Freq IOp(703/13=1)", "force constants: IOp(703/13=1) takes the SCF's two-particle density."},
      {"CIS(Root=1) Freq IOp(1014/40=1)",
       "IOp(1014/40=1) leaves the SCF density's derivatives (file 592) to a run of link 703 after link 1014, and "
       "there is none"},
      {"CIS(Root=1) Freq IOp(703/13=6) IOp(1014/40=0)", "they would count twice."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    std::FILE* f = std::fopen((work / "bad.com").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "# HF/STO-3G %s NoSymm\n\nrefused\n\n0 1\nO 0.0 0.0 0.12\nH 0.0 0.76 -0.47\nH 0.0 -0.76 -0.47\n\n",
                 c.route);
    std::fclose(f);
    const Result r = run({Morvane, "bad"});
    EXPECT_NE(r.status, 0);
    const std::string log = slurp(work / "bad.log");
    EXPECT_EQ(count(log, " contradict the road of a CIS state's ") + count(log, " contradicts the road of a CIS state's "),
              1)
        << log;
    EXPECT_NE(log.find(c.msg), std::string::npos) << log;
    EXPECT_EQ(count(log, "(Enter"), 1) << log;  // link 1 alone
  }
  // What agrees with the road runs: the state's relaxed density named, or
  // its transition densities beside it.
  for (const char* iop : {"IOp(703/12=6)", "IOp(703/12=6,703/13=4,703/14=1)"}) {
    SCOPED_TRACE(iop);
    std::FILE* f = std::fopen((work / "good.com").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f,
                 "# HF/STO-3G CIS(Root=1) Force NoSymm %s\n\nagrees\n\n0 1\nO 0.0 0.0 0.12\nH 0.0 0.76 -0.47\nH 0.0 "
                 "-0.76 -0.47\n\n",
                 iop);
    std::fclose(f);
    EXPECT_EQ(run({Morvane, "good"}).status, 0);
    EXPECT_EQ(count(slurp(work / "good.log"), " Normal termination"), 1);
  }
}

}  // namespace

}  // namespace mrvjob
