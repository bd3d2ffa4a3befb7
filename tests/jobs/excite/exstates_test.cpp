// Which states an excited-state job returns.  Every state asked for, of
// TDHF and TDDFT as well, also when the guesses span the whole space,
// through the whole matrix and through the Davidson iteration; a count
// above the states there are capped, with a line; a requested state
// beyond them refused; an imaginary TDHF root reported as such, with no
// total energy; the whole matrix of a large share of the space (CIS of a
// closed and an open shell); CIS in a layered model refused.
#include "jobrun.h"

namespace mrvjob {

namespace {

class ExStatesJob : public JobDir {};

// The number after Key in Log (NAN when Key is not there).
double after(const std::string& Log, const std::string& Key) {
  const std::size_t p = Log.find(Key);
  return p == std::string::npos ? NAN : std::strtod(Log.c_str() + p + Key.size(), nullptr);
}

// NWChem 7.0.2 references: geometry in bohr (noautoz nocenter noautosym),
// basis cartesian 6-31G or sto-3g from its library, dft with xc HFexch 1.0
// (b3lyp and grid xfine for TDDFT), convergence energy 1e-11, direct (odft
// and mult 2 for NH2); tddft with rpa (TDHF, TDDFT) or cis, notriplet for
// the closed shells, nroots 40 (water 6-31G), 10 (water STO-3G) or 20
// (NH2), thresh 1e-7, maxvecs 4000.  Its ground-state energies, the
// excitation energies and the "Dipole Oscillator Strength" of each root.
const std::vector<State> TdhfWat631g = {
    {0.344077361, 0.0145559083}, {0.414560788, 0.0000000000}, {0.433619161, 0.1131800968},
    {0.509840584, 0.0961957348}, {0.567969923, 0.4417139619}, {0.701438749, 0.2703800797},
    {1.128989777, 0.0640773167}, {1.130825617, 0.0000000000}, {1.154835098, 0.0105479889},
    {1.179417893, 0.0044728486}, {1.212478240, 0.0212793722}, {1.240450400, 0.2918352774},
    {1.280595031, 0.0717958591}, {1.293135000, 0.0000204974}, {1.324497539, 0.0000000000}};
const std::vector<State> TdhfWatSto = {{0.483529866, 0.0032391677}, {0.555261905, 0.0000000000},
                                       {0.613526561, 0.0670887342}, {0.702277054, 0.0549687513},
                                       {0.806394248, 1.0480756680}, {1.045205641, 0.5589906513},
                                       {1.462294899, 0.0547863965}, {1.508607687, 0.0190591992},
                                       {20.107295778, 0.0523110791}, {20.157260807, 0.0874489710}};
// B3LYP, on NWChem's xfine grid (ours 150974): within 7e-7 hartree.
const std::vector<State> TddftWatSto = {{0.428955147, 0.0023191855}, {0.512596018, 0.0000000000},
                                        {0.534614852, 0.0646263491}, {0.656761437, 0.0599780590},
                                        {0.791199502, 0.9400891138}, {0.986293843, 0.4268173651},
                                        {1.356572854, 0.1439455982}, {1.360997517, 0.0593780512},
                                        {19.077137515, 0.0539368290}, {19.158906454, 0.0867596028}};
const std::vector<State> CisWat631g = {
    {0.346166805, 0.0150476834},  {0.417262096, 0.0000000000},  {0.436660607, 0.1214177401},
    {0.513156447, 0.1045835616},  {0.569910739, 0.4713605694},  {0.710834729, 0.3077681591},
    {1.130933082, 0.0000000000},  {1.132089555, 0.0664229990},  {1.158024589, 0.0135417676},
    {1.183258256, 0.0035159513},  {1.213922900, 0.0253346308},  {1.242024843, 0.3193816947},
    {1.281143363, 0.0724615838},  {1.294797861, 0.0003608160},  {1.326435030, 0.0000000000},
    {1.343608022, 0.0006709285},  {1.360636383, 0.0000000000},  {1.392639723, 0.3436024235},
    {1.396745027, 0.0361934251},  {1.404602072, 0.0136265328},  {1.446514570, 0.2466052142},
    {1.537883729, 0.6440269003},  {1.713453978, 0.6751658941},  {1.772514440, 0.0413973114},
    {1.873465020, 0.0091246071},  {1.923805040, 0.0575287100},  {1.989228025, 0.0005908623},
    {1.989273954, 0.0733815671},  {2.043130599, 0.0741654446},  {2.158330829, 0.0000567601},
    {2.209457173, 0.1068079148},  {2.644620410, 0.0453733870},  {20.249534535, 0.0410423654},
    {20.274291590, 0.0746462757}, {20.839826005, 0.1115087904}, {20.891635196, 0.0893940725},
    {21.099936823, 0.0488091656}, {21.164996046, 0.0284745712}, {21.211488620, 0.0001263128},
    {21.591921670, 0.0021380862}};
const std::vector<State> CisNH2631g = {
    {0.078752358, 0.0047715228}, {0.279716444, 0.0000000000}, {0.322185825, 0.0101094530},
    {0.364440582, 0.0081258793}, {0.364987165, 0.0112020017}, {0.383755250, 0.1181651627},
    {0.425534324, 0.0000000000}, {0.443956998, 0.0621473914}, {0.460433657, 0.0844658186},
    {0.503363501, 0.0041520841}, {0.524002946, 0.6022394840}, {0.644076221, 0.4720814875},
    {0.712183465, 0.2213844769}, {0.827718457, 0.0073155714}, {0.880852411, 0.0001533802},
    {0.894657801, 0.0000866350}, {0.923568875, 0.0448183498}, {0.954272916, 0.0420993157},
    {0.961710177, 0.0017803628}, {0.964661380, 0.0041978552}};

std::vector<State> first(const std::vector<State>& V, std::size_t N) { return {V.begin(), V.begin() + N}; }

TEST_F(ExStatesJob, EveryStateAskedForAgainstNWChem) {
  struct Case {
    const char* name;
    double scf, tole;
    std::vector<State> want;
    int root;            // the requested state
    const char* method;  // of the total energy's line
    const char* line;    // a line the run prints
  };
  const char* const whole = " diagonalised (from the MO integrals).";
  const Case cases[] = {
      // TDHF and TDDFT, the guesses spanning the space of the singlets: all
      // 15 (not 10), 4 with the fourth's total energy (not 3 and none), all
      // 10 (not 5); through the whole matrix, then through the Davidson
      // iteration (IOp(914/42=3)).
      {"tdhfall", -75.983831195566, 1e-7, TdhfWat631g, 1, "RPA", whole},
      {"tdhfalld", -75.983831195566, 1e-7, TdhfWat631g, 1, "RPA", " Iteration     1 Dimension    40"},
      {"tdhfr4", -74.963148388334, 1e-8, first(TdhfWatSto, 4), 4, "RPA", whole},
      {"tdhfr4d", -74.963148388334, 1e-8, first(TdhfWatSto, 4), 4, "RPA", " Iteration     1 Dimension    10"},
      {"tdb3all", -75.312704641139, 1e-6, TddftWatSto, 1, "TDDFT",
       " The whole matrix of the singlets, order 10, diagonalised (from the products of its basis vectors)."},
      {"tdb3alld", -75.312704641139, 1e-6, TddftWatSto, 1, "TDDFT", " Iteration     1 Dimension    10"},
      // Two of the ten: the whole matrix costs ten products, the Davidson
      // iteration over its eight roots more.
      {"tdb3r2", -75.312704641139, 1e-6, first(TddftWatSto, 2), 1, "TDDFT",
       " The whole matrix of the singlets, order 10, diagonalised (from the products of its basis vectors)."},
      // More states asked for than there are: all there are, and a line.
      {"tdhfcap", -74.963148388334, 1e-8, TdhfWatSto, 1, "RPA",
       " Only 10 singlet states exist in the excitation space: 12 asked for, all 10 solved."},
      // A large share of the space: the whole matrix, closed and open shell.
      {"cisall", -75.983831195566, 1e-7, CisWat631g, 1, "CIS",
       " The whole matrix of the singlets, order 40, diagonalised (from the MO integrals)."},
      {"cisallu", -55.531469989340, 1e-7, CisNH2631g, 1, "CIS",
       " The whole matrix of the states, order 76, diagonalised (from the MO integrals)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    EXPECT_NEAR(donee(log), c.scf, 1e-8) << log;
    const std::vector<State> got = states(log);
    ASSERT_EQ(got.size(), c.want.size()) << log;
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k].e, c.want[k].e, c.tole) << k;
      EXPECT_NEAR(got[k].f, c.want[k].f, 1e-6) << k;
    }
    EXPECT_NEAR(after(log, std::string(" Total Energy, E(") + c.method + ") = "), c.scf + c.want[c.root - 1].e,
                c.tole + 1e-8)
        << log;
    EXPECT_GE(count(log, c.line), 1) << log;
    EXPECT_EQ(count(log, "No map to state"), 0) << log;
    EXPECT_EQ(count(log, " Normal termination"), 1) << log;
  }
}

// Ethylene STO-3G (RHF) has a triplet instability: TDHF's first triplet
// has omega**2 < 0.  Psi4 1.3.2's orbitals and MO integrals
// (tdhfeth_psi4.py): E(SCF) -77.0720868114, omega**2 of the first
// triplet -0.018300880289, the signed roots -0.1352807462, 0.3746114878,
// 0.3946315319, 0.5111692986, 0.5557867558, 0.5875623815.  The table keeps
// the signed root; the log says it is imaginary, and no total energy is
// printed or stored for it; asked for its gradient terms, the link ends.
TEST_F(ExStatesJob, AnImaginaryRootIsNamedAndHasNoTotalEnergy) {
  const std::vector<double> want = {-0.1352807462, 0.3746114878, 0.3946315319,
                                    0.5111692986,  0.5557867558, 0.5875623815};
  for (const char* name : {"tdhfeth", "tdhfethw"}) {
    SCOPED_TRACE(name);
    const std::string log = job(name, 0);
    EXPECT_NEAR(donee(log), -77.0720868114, 1e-8) << log;
    const std::vector<State> got = states(log);
    ASSERT_GE(got.size(), 3u) << log;
    for (std::size_t k = 0; k < std::min(got.size(), want.size()); ++k) EXPECT_NEAR(got[k].e, want[k], 1e-8) << k;
    // The unstable triplet is pi (b3u) -> pi* (b2g) of D2h: B1U.
    EXPECT_EQ(count(log, " Excited State   1:   Triplet-B1U    -3.6812 eV"), 1) << log;
    EXPECT_EQ(count(log, " The root of state 1 is imaginary: omega**2 = -1.830088E-02 hartree**2 is negative, so the "
                         "SCF reference\n is unstable (see Stability)"),
              1)
        << log;
    EXPECT_EQ(count(log, " The root of state "), 1) << log;
    EXPECT_EQ(count(log, " This state was asked for, but its excitation energy is imaginary: no total energy"), 1)
        << log;
    EXPECT_EQ(count(log, "Total Energy"), 0) << log;
    EXPECT_EQ(count(log, " Normal termination"), 1) << log;
  }
}

TEST_F(ExStatesJob, RefusedBeforeAnyStateIsReported) {
  struct Case {
    const char* name;
    const char* msg;
  } cases[] = {
      // A requested state beyond the 10 singlets of water STO-3G, of CIS,
      // TDDFT and the forces of CIS (no "specific multiplicity" message).
      {"cisr11", "The requested state 11 (IOp(8), Root=) does not exist: the excitation space holds 10 singlet states."},
      {"tdr11", "The requested state 11 (IOp(8), Root=) does not exist: the excitation space holds 10 singlet states."},
      {"cisfr11",
       "The requested state 11 (IOp(8), Root=) does not exist: the excitation space holds 10 singlet states."},
      {"tdhfethg",
       "The requested state 1 has an imaginary excitation energy (omega**2 < 0, an unstable reference): it has no "
       "gradient terms."},
      // CIS for every level of a layered model: before any link runs.
      {"onicis", "Route keyword \"CIS\" cannot go with ONIOM(...): it would ask every level for an excited state"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 1);
    EXPECT_EQ(count(log, c.msg), 1) << log;
    EXPECT_EQ(count(log, "specific multiplicity"), 0) << log;
    EXPECT_EQ(count(log, "Total Energy"), 0) << log;
    EXPECT_EQ(count(log, " Normal termination"), 0) << log;
  }
  EXPECT_EQ(count(slurp(work / "onicis.log"), "(Enter "), 1);  // link 1 alone
}

}  // namespace

}  // namespace mrvjob
