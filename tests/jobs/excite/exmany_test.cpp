// Many roots, and both kinds of state together.  Singlets and triplets
// sought together (Singlets,Triplets) are as many of each as asked for and
// the states of each kind solved alone, whatever their number and however
// a singlet and a triplet share an energy; TDHF with many roots converges
// and its lowest states are those of a run with fewer; the energies of CI
// singles never fall below the exact eigenvalues.  Before, both kinds with
// 13 roots or more stopped at once (the subspace was sized for one kind),
// TDHF with 20 or 30 roots restarted into a full subspace until the
// iteration cap, the balanced choice of kinds counted a mixed singlet and
// triplet of one energy as neither and kept a triplet too many, and the
// choice zeroed the small elements of the vectors a restart builds its
// subspace of, which then was no longer orthonormal: energies up to 7e-8
// hartree below the exact ones.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "jobrun.h"

namespace mrvjob {

namespace {

class ManyRootsJob : public JobDir {
 public:
  // The N steps of the job Name, each ended normally, none with states of
  // mixed spin left for the report to separate (the solver returns every
  // state of one kind).
  std::vector<std::string> steps(const std::string& Name, std::size_t N) {
    const std::string log = job(Name, 0);
    std::vector<std::string> s = jobsteps(log);
    EXPECT_EQ(s.size(), N) << log;
    EXPECT_EQ(count(log, " Normal termination"), int(N)) << log;
    EXPECT_EQ(count(log, "mixed spin separated"), 0) << log;
    s.resize(N);
    return s;
  }
};

// The states of a step: energy (hartree) and kind ('S' singlet, 'T'
// triplet, '?' neither), from the report lines of each state.
struct Kinded {
  double e;
  char kind;
  std::string lab;  // the representation's label
};
std::vector<Kinded> kinded(const std::string& Step) {
  const std::vector<State> s = states(Step);
  std::vector<Kinded> k;
  std::size_t p = 0;
  for (const State& st : s) {
    p = Step.find(" Excited State ", p);
    if (p == std::string::npos) break;
    const std::string line = Step.substr(p, Step.find('\n', p) - p);
    const std::size_t d = line.find('-', line.find(':'));
    k.push_back({st.e,
                 line.find(":   Singlet-") != std::string::npos   ? 'S'
                 : line.find(":   Triplet-") != std::string::npos ? 'T'
                                                                  : '?',
                 d == std::string::npos ? "" : line.substr(d + 1, line.find(' ', d) - d - 1)});
    ++p;
  }
  return k;
}

// The energies of one kind, in order.
std::vector<double> ofkind(const std::vector<Kinded>& K, char Kind) {
  std::vector<double> e;
  for (const Kinded& k : K)
    if (k.kind == Kind) e.push_back(k.e);
  return e;
}

// The both-kinds step Both holds N singlets and N triplets, every state of
// one kind, in the order of their energies (of one level the singlet
// first), each kind the first N states
// of the step of that kind alone (Sing, Trip).
void bothkinds(const std::string& Both, const std::string& Sing, const std::string& Trip, std::size_t N, double Tol) {
  const std::vector<Kinded> b = kinded(Both);
  ASSERT_EQ(b.size(), 2 * N) << Both;
  // In the order of their energies; states within 1e-6 hartree of each
  // other (one level) in the fixed order, singlet before triplet, then by
  // label, whichever the convergence left lower.
  for (std::size_t k = 0; k + 1 < b.size(); ++k)
    if (b[k].e > b[k + 1].e + 1e-10) {
      EXPECT_LE(b[k].e, b[k + 1].e + 1e-6) << k;
      EXPECT_LE(std::make_pair(b[k].kind, b[k].lab), std::make_pair(b[k + 1].kind, b[k + 1].lab)) << k;
    }
  const std::vector<double> bs = ofkind(b, 'S'), bt = ofkind(b, 'T');
  const std::vector<State> s = states(Sing), t = states(Trip);
  ASSERT_EQ(bs.size(), N) << Both;
  ASSERT_EQ(bt.size(), N) << Both;
  ASSERT_GE(s.size(), N) << Sing;
  ASSERT_GE(t.size(), N) << Trip;
  for (std::size_t k = 0; k < N; ++k) {
    EXPECT_NEAR(bs[k], s[k].e, Tol) << "singlet " << k + 1;
    EXPECT_NEAR(bt[k], t[k].e, Tol) << "triplet " << k + 1;
  }
}

// Psi4 1.3.2 (exmany_psi4.py): the exact CI-singles eigenvalues of
// formaldehyde HF/6-31G, the lowest sixteen singlets and triplets.
const std::vector<double> H2coSing = {
    0.1585528934, 0.3479697510, 0.3787412582, 0.4310898514, 0.4328218220, 0.4809141285, 0.5166880750, 0.5332852951,
    0.5691493587, 0.5754514888, 0.6392631122, 0.6551305224, 0.6814786441, 0.6826777983, 0.6943584778, 0.7510354937};
const std::vector<double> H2coTrip = {
    0.1287933186, 0.1669281403, 0.2981944606, 0.3633894390, 0.4016468751, 0.4244065566, 0.4516723752, 0.4954804649,
    0.5339702722, 0.5591040121, 0.5650499968, 0.5865191919, 0.6097492180, 0.6477344189, 0.6691173212, 0.6696641175};

// The CIS states of a formaldehyde step against the exact eigenvalues of
// their kind, in order: never below them by more than the two programs'
// integrals and SCF differ, above them by no more than the convergence
// leaves.  Returns the singlets and triplets counted.
std::pair<std::size_t, std::size_t> exactH2co(const std::string& Step) {
  std::size_t ns = 0, nt = 0;
  for (const Kinded& x : kinded(Step)) {
    EXPECT_NE(x.kind, '?');
    if (x.kind == '?') continue;
    const double ref = x.kind == 'S' ? H2coSing.at(ns++) : H2coTrip.at(nt++);
    EXPECT_GE(x.e, ref - 5e-10) << (x.kind == 'S' ? "singlet " : "triplet ") << (x.kind == 'S' ? ns : nt);
    EXPECT_LE(x.e, ref + 1e-7) << (x.kind == 'S' ? "singlet " : "triplet ") << (x.kind == 'S' ? ns : nt);
  }
  return {ns, nt};
}

// Formaldehyde HF/6-31G (C2v, bothh2co.com): CIS with 13 and 16 states of
// each kind together (104 and 128 roots sought), against CIS singlets and
// triplets alone (16 each), then TDHF with 14 of each.  The CIS energies,
// at the default convergence, against the exact eigenvalues: never below
// them by more than the two programs' integrals and SCF differ (their
// tightly converged states agree to 4e-10), above them by no more than
// that convergence leaves.
TEST_F(ManyRootsJob, BothKindsOfThirteenToSixteenEqualEachKindAlone) {
  const std::vector<std::string> s = steps("bothh2co", 7);
  {
    SCOPED_TRACE("CIS 13 of each");
    bothkinds(s[0], s[2], s[3], 13, 2e-7);
  }
  {
    SCOPED_TRACE("CIS 16 of each");
    bothkinds(s[1], s[2], s[3], 16, 2e-7);
  }
  {
    SCOPED_TRACE("TDHF 14 of each");
    bothkinds(s[4], s[5], s[6], 14, 2e-7);
  }
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE("CIS step " + std::to_string(k + 1));
    exactH2co(s[k]);
  }
}

// The same 13 of each kind by the Davidson iteration (bothh2cd.com): each
// kind is an iteration of its own, with its own subspace and convergence,
// as when it is asked for alone, and its states are the exact ones.
// Before, one subspace held both kinds, filled with the slower kind's
// vectors and collapsed the faster kind's with them.
TEST_F(ManyRootsJob, BothKindsByTheIterationAreEachKindsOwnIteration) {
  const std::vector<std::string> s = steps("bothh2cd", 1);
  EXPECT_EQ(count(s[0], " Davidson Disk Diagonalization:"), 2) << s[0];
  EXPECT_EQ(exactH2co(s[0]), std::make_pair(std::size_t(13), std::size_t(13))) << s[0];
}

// The job Name's three steps, 16, 20 and 30 states (80 and 120 roots
// sought in the last two): each later run converges without a run of
// restarts, and its first 16 states are those of the run with 16.
void lowestOfMany(ManyRootsJob& J, const std::string& Name) {
  SCOPED_TRACE(Name);
  const std::vector<std::string> s = J.steps(Name, 3);
  const std::vector<State> ref = states(s[0]);
  ASSERT_EQ(ref.size(), 16u) << s[0];
  for (std::size_t k = 1; k < s.size(); ++k) {
    SCOPED_TRACE("step " + std::to_string(k + 1));
    const std::vector<State> got = states(s[k]);
    ASSERT_EQ(got.size(), k == 1 ? 20u : 30u) << s[k];
    // A restart leaves room for every root to expand: no run of restarts.
    EXPECT_LE(count(s[k], "  Restart with updated initial guess:"), 2) << s[k];
    for (std::size_t j = 0; j < 16; ++j) EXPECT_NEAR(got[j].e, ref[j].e, 2e-7) << j;
  }
}

// Trans-butadiene's singlets (closed shell, C2h) and the allyl radical's
// states (open shell, C2v), TDHF and B3LYP TDDFT (on a coarse grid, which
// keeps the test quick: the subspace's room does not depend on it).
TEST_F(ManyRootsJob, TdhfWithManyRootsConvergesToTheLowestStates) {
  for (const char* name : {"longtdhf", "longtdhu"}) lowestOfMany(*this, name);
}

TEST_F(ManyRootsJob, TddftWithManyRootsConvergesToTheLowestStates) {
  for (const char* name : {"longtddf", "longtddu"}) lowestOfMany(*this, name);
}

// A singlet and a triplet of one energy, sought together on the
// non-Hermitian road (TDHF, exdegnh.com; TDDFT, exdegnd.com): N2's
// 1Sigma-u- and 3Sigma-u- (7.6046 eV), CS2's (TDHF 4.0478 eV, B3LYP
// 4.2264 eV).  Each run holds N singlets and N triplets equal to the kinds
// solved alone, with symmetry and without; N2's against NWChem 7.0.2 too
// (tddft rpa on a Hartree-Fock reference, Cartesian 6-31G, nroots 6 of
// each spin).  Before, N2 with 2 of each held 3 triplets, the pair's
// triplet among them, and one singlet; CS2 with 5 of each lost its bright
// singlet at 7.6478 eV (f = 1.41).  NWChem's lowest triplet lies near
// an instability, where the two programs' convergence differs most:
// 1.6e-7 hartree.
TEST_F(ManyRootsJob, ASingletAndATripletOfOneEnergyCountOnceEach) {
  const std::vector<double> n2s = {0.279462617, 0.317734033, 0.317734033, 0.338763139, 0.338763139},
                            n2t = {0.096645724, 0.214855089, 0.214855089, 0.270679225, 0.270679225};
  {
    SCOPED_TRACE("TDHF");
    const std::vector<std::string> s = steps("exdegnh", 9);
    for (int k : {0, 1}) {
      SCOPED_TRACE("N2 step " + std::to_string(k + 1));
      bothkinds(s[k], s[3], s[4], 2, 2e-7);
    }
    bothkinds(s[2], s[3], s[4], 5, 2e-7);
    const std::vector<Kinded> kb = kinded(s[2]);
    for (std::size_t k = 0; k < n2s.size(); ++k) {
      EXPECT_NEAR(ofkind(kb, 'S').at(k), n2s[k], 2e-7) << k;
      EXPECT_NEAR(ofkind(kb, 'T').at(k), n2t[k], 2e-7) << k;
    }
    // Root=5 names the fifth state of the list of both kinds (a triplet
    // of 7.3656 eV; the fifth of the kinds merged by energy).
    const std::size_t at = s[2].find(" This state for optimization");
    ASSERT_NE(at, std::string::npos) << s[2];
    const std::size_t line = s[2].rfind(" Excited State ", at);
    EXPECT_EQ(s[2].substr(line, 45).find(" Excited State   5:   Triplet-"), 0u) << s[2].substr(line, 200);
    {
      std::vector<double> m = ofkind(kinded(s[3]), 'S'), t = ofkind(kinded(s[4]), 'T');
      m.insert(m.end(), t.begin(), t.end());
      std::sort(m.begin(), m.end());
      ASSERT_GE(m.size(), 5u);
      EXPECT_NEAR(kb.at(4).e, m[4], 2e-7);
    }
    for (int k : {5, 6}) {
      SCOPED_TRACE("CS2 step " + std::to_string(k + 1));
      bothkinds(s[k], s[7], s[8], 5, 2e-7);
    }
  }
  {
    SCOPED_TRACE("TDDFT");
    const std::vector<std::string> s = steps("exdegnd", 3);
    bothkinds(s[0], s[1], s[2], 3, 2e-7);
  }
}

// Psi4 1.3.2 (exdegcis_psi4.py): the exact CI-singles eigenvalues of
// acetylene HF/6-31G* and cyanogen HF/6-31G, the lowest twenty singlets and
// triplets; each has Sigma-minus singlets and triplets of one energy
// (acetylene 0.2416732, cyanogen 0.1894511 and 0.2695755 hartree).
const std::vector<double> C2h2Sing = {
    0.2416731735, 0.2570215523, 0.2570215523, 0.3954980649, 0.3954980649, 0.4316741466, 0.4316741466,
    0.4860664815, 0.5262912807, 0.5262912807, 0.6291377112, 0.6698823573, 0.6722672594, 0.6722672594,
    0.7095730562, 0.7095730562, 0.7270052674, 0.7270052674, 0.7743846473, 0.7754310878};
const std::vector<double> C2h2Trip = {
    0.1687711345, 0.2074898670, 0.2074898670, 0.2416731735, 0.3596192839, 0.3596192839, 0.4132361334,
    0.4132361334, 0.4935676450, 0.4935676450, 0.5215151241, 0.5318887870, 0.5937513849, 0.5937513849,
    0.6607885988, 0.6607885988, 0.6684774739, 0.6684774739, 0.7065364188, 0.7450996690};
const std::vector<double> NccnSing = {
    0.1894511425, 0.2053356507, 0.2053356507, 0.2695755320, 0.2921075231, 0.2921075231, 0.3354748158,
    0.3354748158, 0.3567991467, 0.3567991467, 0.4295015884, 0.4586510577, 0.4586510577, 0.4777104925,
    0.5244518077, 0.5249626695, 0.5249626695, 0.5300723582, 0.5300723582, 0.5775987118};
const std::vector<double> NccnTrip = {
    0.1236988025, 0.1600344539, 0.1600344539, 0.1894511425, 0.1960083439, 0.2361448840, 0.2361448840,
    0.2644622669, 0.2644622669, 0.2695755320, 0.2768155691, 0.2768155691, 0.4072520712, 0.4072520712,
    0.4675666078, 0.4675666078, 0.5104602892, 0.5182338261, 0.5182338261, 0.5244518077};

// Singlets and triplets together on the Hermitian road where a singlet and
// a triplet share an energy, 9 to 20 of each: CIS of acetylene 6-31G* and
// cyanogen 6-31G (exdegcis.com), B3LYP TDA of acetylene on a coarse grid
// (exdegtda.com).  Each run ends normally and holds N singlets and N
// triplets equal to the kinds solved alone; those of CIS are the exact
// eigenvalues.  Before, every one of these runs stopped in its first
// iterations (" Orthogonalize current: ORTVEC returned ... roots"): the
// subspace problem, solved whole, returned two mixtures of the pair, and
// making each Ritz vector of one kind made the two one state twice.
TEST_F(ManyRootsJob, ManyOfBothKindsWhereASingletAndATripletShareAnEnergy) {
  struct Run {
    std::size_t both, sing, trip, n;
    const std::vector<double>*refs, *reft;  // null: no exact eigenvalues (the TDA run's grid)
  };
  struct Case {
    const char* name;
    std::size_t steps;
    std::vector<Run> runs;
  };
  const Case cases[] = {
      {"exdegcis",
       8,
       {{0, 2, 3, 13, &C2h2Sing, &C2h2Trip},
        {1, 2, 3, 20, &C2h2Sing, &C2h2Trip},
        {4, 6, 7, 9, &NccnSing, &NccnTrip},
        {5, 6, 7, 20, &NccnSing, &NccnTrip}}},
      {"exdegtda", 3, {{0, 1, 2, 13, nullptr, nullptr}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> s = steps(c.name, c.steps);
    if (s.size() != c.steps) continue;
    for (const Run& r : c.runs) {
      SCOPED_TRACE("step " + std::to_string(r.both + 1));
      bothkinds(s[r.both], s[r.sing], s[r.trip], r.n, 2e-7);
      if (r.refs == nullptr) continue;
      const std::vector<Kinded> k = kinded(s[r.both]);
      std::size_t ns = 0, nt = 0;
      for (const Kinded& x : k) {
        ASSERT_NE(x.kind, '?');
        const double ref = x.kind == 'S' ? r.refs->at(ns++) : r.reft->at(nt++);
        EXPECT_GE(x.e, ref - 5e-10) << x.kind << (x.kind == 'S' ? ns : nt);
        EXPECT_LE(x.e, ref + 1e-7) << x.kind << (x.kind == 'S' ? ns : nt);
      }
    }
  }
}

}  // namespace
}  // namespace mrvjob
