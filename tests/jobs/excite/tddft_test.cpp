// TDDFT excited states through link 914: the excitation energies and
// oscillator strengths against NWChem 7.0.2 (its tddft on the "xfine"
// grid, Cartesian d functions, the geometries of the inputs; ours on the
// grid 150974), and the kernel's parts on four processes against one.
#include "jobrun.h"

namespace mrvjob {

namespace {

class TddftJob : public JobDir {};

struct Case {
  const char* name;
  double scf, tole, tolf;
  std::vector<State> want;
  int singlets, open;  // states reported of each spin code
  const char* method;  // of the first state's total energy, E(...)
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TddftRef : public TddftJob, public testing::WithParamInterface<Case> {};

// NWChem 7.0.2: geometry in bohr (noautoz nocenter noautosym), basis
// cartesian 6-31G*, dft with grid xfine and convergence energy 1e-11, xc
// b3lyp or xpbe96 cpbe96 (odft, mult 2 for NH2); tddft with nroots 5
// (6), notriplet (closed shell), thresh 1e-7 (1e-6 for PBE), and cis for the
// Tamm-Dancoff form.  Its total energies and "Dipole Oscillator Strength".
const Case Cases[] = {
    {"tdb3wat",
     -76.408740746,
     1e-7,
     1e-6,
     {{0.294826008, 0.0144014972},
      {0.370215836, 0.0},
      {0.388027184, 0.0935914954},
      {0.469387422, 0.0741108777},
      {0.540630230, 0.3844591097}},
     5,
     0,
     "TDDFT"},
    {"tdb3tda",
     -76.408740746,
     1e-7,
     1e-6,
     {{0.295993974, 0.0138966202},
      {0.370442689, 0.0},
      {0.390879953, 0.1024605308},
      {0.471991827, 0.0820974136},
      {0.542879983, 0.4365203439}},
     5,
     0,
     "TDDFT-TDA"},
    {"tdpbewat",
     -76.321869009,
     1e-7,
     1e-6,
     {{0.285289346, 0.0143565580},
      {0.362543158, 0.0},
      {0.376611237, 0.0933297879},
      {0.460984580, 0.0757029823},
      {0.536148208, 0.3725484818}},
     5,
     0,
     "TDDFT"},
    // The unrestricted doublet (NWChem's density converged to 1e-9 as
    // well, thresh 1e-6): within 1.4e-6 hartree, not closer (docs/excite.md).
    {"tdb3nh2",
     -55.872175140,
     2e-6,
     2e-6,
     {{0.094639771, 0.0032793992},
      {0.242041302, 0.0},
      {0.300641919, 0.0027299282},
      {0.307998994, 0.0076726180},
      {0.343694135, 0.1051086314},
      {0.350343126, 0.0026678419}},
     0,
     6,
     "TDDFT"},
};

TEST_P(TddftRef, EnergiesAndStrengthsAgainstNWChem) {
  const Case& c = GetParam();
  const std::string log = job(c.name, 0);
  EXPECT_NEAR(donee(log), c.scf, 1e-7) << log;
  const std::vector<State> got = states(log);
  ASSERT_EQ(got.size(), c.want.size()) << log;
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_NEAR(got[k].e, c.want[k].e, c.tole) << k;
    EXPECT_NEAR(got[k].f, c.want[k].f, c.tolf) << k;
  }
  EXPECT_EQ(count(log, ":   Singlet-"), c.singlets) << log;
  EXPECT_EQ(count(log, ":   ?Spin  -"), c.open) << log;
  // The total energy of the state asked for (the first) names the method.
  EXPECT_EQ(count(log, std::string(" Total Energy, E(") + c.method + ") = "), 1) << log;
  EXPECT_EQ(count(log, "E(RPA)") + count(log, "E(CIS)"), 0) << log;
  // Every state labelled (water and NH2 are C2v).
  EXPECT_EQ(count(log, "?Sym"), 0) << log;
  EXPECT_EQ(count(log, " Normal termination"), 1) << log;
}

INSTANTIATE_TEST_SUITE_P(Jobs, TddftRef, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The kernel's quadrature on four processes gives the states of one to
// rounding; the runs say how many processes they took.
TEST_F(TddftJob, FourProcessesEqualOne) {
  const std::string one = job("tdnh2s", 0), four = job("tdnh2p", 0);
  const std::vector<State> a = states(one), b = states(four);
  ASSERT_EQ(a.size(), 4u) << one;
  ASSERT_EQ(b.size(), a.size()) << four;
  for (std::size_t k = 0; k < a.size(); ++k) {
    EXPECT_NEAR(b[k].e, a[k].e, 1e-9) << k;
    EXPECT_NEAR(b[k].f, a[k].f, 1e-9) << k;
  }
  EXPECT_EQ(count(four, " Parallel step CalDSu (exchange-correlation quadrature):"), 2) << four;
  EXPECT_EQ(count(four, "on 4 processes."), count(four, " Parallel step ")) << four;
  EXPECT_TRUE(leftsegments().empty());
}

// The density-functional diagonal of the singles matrix (IOp(23) = 2) is
// not a TDDFT job's road: it ends where the functional would be
// evaluated, and its removed form (-2) before any work, on the AO route
// and for the in-core matrix of the MO-integral route alike (which does
// not go on without the diagonal asked for).  At print level 6 the first
// shows the tables of its Coulomb and exchange terms before it ends.
TEST_F(TddftJob, TheDensityFunctionalDiagonalEnds) {
  const std::pair<const char*, const char*> cases[] = {{"dagdft", "DoXCFE not up to date."},
                                                      {"dagdftr", "No AO/Direct with primitive DFT."},
                                                      {"dagdfti", "DoXCFE not up to date."},
                                                      {"dagdftj", "EIADFT removed."}};
  for (const auto& [name, msg] : cases) {
    SCOPED_TRACE(name);
    const std::string log = job(name, 1);
    EXPECT_EQ(count(log, std::string(" ") + msg + "\n Error termination in ML914"), 1) << log;
    EXPECT_EQ(count(log, "Excited State"), 0) << log;
    const bool tables = std::string(name) == "dagdft";
    for (const char* t : {" J-K AA:\n", " J   BA:\n"}) EXPECT_EQ(count(log, t), tables ? 1 : 0) << t << log;
  }
}

}  // namespace

}  // namespace mrvjob
