// CI-singles excited states of real molecules through link 914: the
// excitation energies and oscillator strengths against NWChem 7.0.2 (its
// CIS with Cartesian d functions at the geometries of the inputs), the
// report's lines, and the refusals.
#include <cmath>
#include <cstdio>
#include <fstream>

#include "jobrun.h"

namespace mrvjob {

namespace {

class ExciteJob : public JobDir {};

TEST_F(ExciteJob, EnergiesAndStrengthsAgainstNWChem) {
  struct Case {
    const char* name;
    double scf, tole, tolf;
    std::vector<State> want;
    int singlets, triplets, open;  // states reported of each spin code
    std::vector<double> fv;        // velocity-form strengths of the states, NWChem's 7 decimals
    std::vector<std::string> labs = {};  // the states' symmetry labels, when checked
  };
  // Water's labels (C2v in the yz plane): Psi4 1.3.2's DETCI singles of
  // each irrep at the same geometry (bohr; symmetry c2v, no_reorient,
  // no_com, puream false, scf_type pk; ex_level 1, reference_sym h; the
  // triplets with s 1.0 and ms0 false): singlets B1 0.3524971273, A2
  // 0.4207846742, A1 0.4558043728, B2 0.5267893540, B2 0.5728074983;
  // triplets B1 0.3169910375, A1 0.3946153903, A2 0.3971891818, B2
  // 0.4555186534, B2 0.5188451253.
  const std::vector<std::string> watsl{"B1", "A2", "A1", "B2", "B2"}, wattl{"B1", "A1", "A2", "B2", "B2"},
      watbl{"B1", "B1", "A1", "A2", "A2", "B2", "A1", "B2", "B2", "B2"};
  // NWChem 7.0.2, `tddft` with `cis` (the singlets, the triplets of the
  // closed shell; the doublet's states of the unrestricted reference, input
  // in the comment of cisnh2 below); water's singlets also checked by a
  // full diagonalisation.  The velocity-form strengths: NWChem's
  // `velocity` keyword of tddft, the same inputs.
  // Water's singlets and triplets in order of energy; NH2's doublet states.
  const std::vector<State> watboth{{0.316991038, 0.0},         {0.352497127, 0.0171188679}, {0.394615391, 0.0},
                                   {0.397189183, 0.0},         {0.420784676, 0.0},          {0.455518654, 0.0},
                                   {0.455804373, 0.1201497118}, {0.518845126, 0.0},          {0.526789355, 0.1058737328},
                                   {0.572807499, 0.4301160932}};
  const std::vector<double> watbothfv{0, 0.0838971, 0, 0, 0.0, 0, 0.1311181, 0, 0.0475377, 0.3656539};
  const std::vector<State> nh2{{0.101742238, 0.0042745455, 0.7626}, {0.270750206, 0.0, 0.7648},
                               {0.339024706, 0.0042667828, 2.6873}, {0.369397526, 0.0083580525, 0.7578},
                               {0.372533467, 0.0067876347, 2.6874}, {0.400279264, 0.1312076623, 0.8338}};
  const std::vector<double> nh2fv{0.0074158, 0.0, 0.0079790, 0.0264314, 0.0042985, 0.1325595};
  const Case cases[] = {
      {"ciswat", -76.010481078, 1e-8, 1e-7,
       {{0.352497127, 0.0171188679},
        {0.420784676, 0.0},
        {0.455804373, 0.1201497118},
        {0.526789355, 0.1058737328},
        {0.572807499, 0.4301160932}},
       5, 0, 0,
       {0.0838971, 0.0, 0.1311181, 0.0475377, 0.3656539},
       watsl},
      {"ciswatt", -76.010481078, 1e-7, 1e-7,
       {{0.316991038, 0.0}, {0.394615391, 0.0}, {0.397189183, 0.0}, {0.455518654, 0.0}, {0.518845126, 0.0}},
       0, 5, 0,
       {0, 0, 0, 0, 0},
       wattl},
      // Both kinds together, in order of energy.
      {"ciswatb", -76.010481078, 1e-8, 1e-7,
       watboth,
       5, 5, 0,
       watbothfv,
       watbl},
      // The same from the integral file of a conventional SCF.
      {"ciswatc", -76.010481078, 1e-8, 1e-7, watboth, 5, 5, 0, watbothfv, watbl},
      // TDHF singlets: NWChem 7.0.2 as above, tddft without cis
      // (notriplet, nroots 5, thresh 1e-7, maxvecs 2000); the energies
      // also those of a tighter NWChem run.
      {"tdhfwat", -76.010481078, 1e-7, 1e-7,
       {{0.349903302, 0.0182400771},
        {0.417963142, 0.0},
        {0.452743098, 0.1126114130},
        {0.522418134, 0.0949912616},
        {0.570873070, 0.4005268619}},
       5, 0, 0,
       {0.0594676, 0.0, 0.1590700, 0.0870798, 0.4159283}},
      // Both kinds together: the triplets of NWChem's TDHF (nosinglet,
      // thresh 1e-6) among the singlets above.
      {"tdhfwatb", -76.010481078, 1e-7, 1e-7,
       {{0.311940634, 0.0},
        {0.349903302, 0.0182400771},
        {0.383279572, 0.0},
        {0.391464550, 0.0},
        {0.417963142, 0.0},
        {0.441561224, 0.0},
        {0.452743098, 0.1126114130},
        {0.513464985, 0.0},
        {0.522418134, 0.0949912616},
        {0.570873070, 0.4005268619}},
       5, 5, 0,
       {0, 0.0594676, 0, 0, 0.0, 0, 0.1590700, 0, 0.0870798, 0.4159283}},
      // NWChem: geometry in bohr (noautoz nocenter noautosym), basis
      // cartesian 6-31G*, dft with xc HFexch 1.0, odft, mult 2, convergence
      // energy 1e-11; tddft with cis, nroots 6, thresh 1e-6.  Its <S2> of
      // each state as well.
      {"cisnh2", -55.555124156377, 1e-8, 1e-7,
       nh2,
       0, 0, 6,
       nh2fv},
      {"cisnh2c", -55.555124156377, 1e-8, 1e-7, nh2, 0, 0, 6, nh2fv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    const auto d = dones(log);
    ASSERT_EQ(d.size(), 1u) << log;
    EXPECT_NEAR(d[0].e, c.scf, 1e-8);
    const std::vector<State> got = states(log);
    ASSERT_EQ(got.size(), c.want.size()) << log;
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k].e, c.want[k].e, c.tole) << k;
      EXPECT_NEAR(got[k].f, c.want[k].f, c.tolf) << k;
      // NWChem prints 4 decimals of <S2>, and its vectors (converged to
      // residuals of 1e-6, the tightest it reaches here) carry errors that
      // enter <S2> to first order: up to 2e-4 for state 3.
      EXPECT_NEAR(got[k].s2, c.want[k].s2, c.want[k].s2 < 0.0 ? 0.0 : 3e-4) << k;
      EXPECT_NEAR(got[k].fv, c.fv.at(k), 1e-6) << k;
    }
    EXPECT_EQ(count(log, ":   Singlet-"), c.singlets) << log;
    EXPECT_EQ(count(log, ":   Triplet-"), c.triplets) << log;
    EXPECT_EQ(count(log, ":   ?Spin  -"), c.open) << log;
    // Every state of these symmetric molecules has its label.
    EXPECT_EQ(count(log, "?Sym"), 0) << log;
    for (std::size_t k = 0; k < c.labs.size(); ++k) {
      char head[32];
      std::snprintf(head, sizeof head, " Excited State %3d:   ", int(k + 1));
      const std::size_t p = log.find(head);
      ASSERT_NE(p, std::string::npos) << head;
      EXPECT_EQ(log.substr(p + 30, c.labs[k].size() + 1), c.labs[k] + " ") << log.substr(p, 60);
    }
    EXPECT_EQ(count(log, " Excited states from <AA,BB:AA,BB> singles matrix:"), 1) << log;
    EXPECT_EQ(count(log, " This state for optimization and/or second-order correction."), 1) << log;
    EXPECT_EQ(count(log, " Normal termination"), 1) << log;
  }
}

// The singles matrix from the MO integrals of link 901 (after MP2 with
// IOp(802/6=1)), in the Davidson iteration and diagonalised whole
// (IOp(914/42=2)), gives the states of the AO route: water's singlets and
// triplets, NH2's doublet states, and the stability matrix of both.
TEST_F(ExciteJob, TheMORouteAndTheWholeMatrixGiveTheStatesOfTheAORoute) {
  struct Case {
    const char* ao;
    std::vector<std::string> mo;  // "ic..." the in-core ones
  };
  for (const Case& c : {Case{"ciswatb", {"cismowat", "cisicwat"}}, Case{"cisnh2", {"cismonh2", "cisicnh2"}},
                        Case{"stabwat", {"stabmowat"}}, Case{"stabnh2", {"stabmonh2"}}}) {
    SCOPED_TRACE(c.ao);
    const std::string ref = job(c.ao, 0);
    const std::vector<State> want = states(ref);
    ASSERT_FALSE(want.empty()) << ref;
    EXPECT_EQ(count(ref, " After CI matrix generation"), 0) << ref;
    for (const std::string& m : c.mo) {
      SCOPED_TRACE(m);
      const std::string log = job(m, 0);
      EXPECT_EQ(count(log, " After CI matrix generation"), 1) << log;
      EXPECT_EQ(count(log, " In-Core diagonalization, size is"), m.substr(3, 2) == "ic" ? 1 : 0) << log;
      const std::vector<State> got = states(log);
      ASSERT_EQ(got.size(), want.size()) << log;
      for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_NEAR(got[k].e, want[k].e, 1e-9) << k;
        EXPECT_NEAR(got[k].f, want[k].f, 1e-8) << k;
        EXPECT_NEAR(got[k].s2, want[k].s2, 1e-6) << k;
      }
      EXPECT_EQ(count(log, " Normal termination"), 1) << log;
    }
  }
}

// The excitation energies of the spin-flip block Blk ("AB:AB" or
// "BA:BA"): the full-precision lines after its banner.
std::vector<double> flips(const std::string& Log, const std::string& Blk) {
  std::vector<double> e;
  std::size_t p = Log.find(" Excited States from <" + Blk + "> singles matrix:");
  if (p == std::string::npos) return e;
  const std::size_t end = Log.find(" Excited States from <", p + 1);
  for (p = Log.find("\n State ", p); p < end && p != std::string::npos; p = Log.find("\n State ", p + 1)) {
    int k = 0;
    double x = 0.0;
    char tail[16] = {};
    if (std::sscanf(Log.c_str() + p + 1, " State %d: excitation energy %lf hartree%15[^\n]", &k, &x, tail) >= 2 &&
        tail[0] == '\0')
      e.push_back(x);
  }
  return e;
}

// The spin-flip blocks from the MO integrals: a closed shell's <AB> states
// are its triplets (the AO route's, and NWChem's to the 1e-8 of the
// iteration), in the Davidson iteration and diagonalised whole; an open
// shell's <AB> and <BA> states the same both ways.
TEST_F(ExciteJob, SpinFlipBlocksFromTheMOIntegrals) {
  const std::vector<State> trip = states(job("ciswatt", 0));
  ASSERT_EQ(trip.size(), 5u);
  for (const char* name : {"sfwat", "sfwati"}) {
    SCOPED_TRACE(name);
    const std::string log = job(name, 0);
    const std::vector<double> ab = flips(log, "AB:AB");
    ASSERT_GE(ab.size(), 5u) << log;
    for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(ab[k], trip[k].e, 1e-9) << k;
    EXPECT_EQ(count(log, " Excited state   1 :     8.62577 eV   143.73704 nm\n"), 1) << log;
    // The labels of the triplets (their DETCI irreps in the test above).
    EXPECT_EQ(count(log, " Triplet-"), ab.size()) << log;
    EXPECT_EQ(count(log, " Triplet-B1 \n      5A ->  6B "), 1) << log;
    std::size_t at = 0;
    for (const char* l : {" Triplet-B1 \n", " Triplet-A1 \n", " Triplet-A2 \n", " Triplet-B2 \n", " Triplet-B2 \n"}) {
      at = log.find(l, at);
      ASSERT_NE(at, std::string::npos) << l << log;
      ++at;
    }
    EXPECT_EQ(count(log, " Normal termination"), 1) << log;
  }
  const std::string dav = job("sfnh2", 0), inc = job("sfnh2i", 0);
  EXPECT_EQ(count(inc, " In-Core diagonalization, size is   75\n"), 1) << inc;
  EXPECT_EQ(count(inc, " In-Core diagonalization, size is   56\n"), 1) << inc;
  for (const char* blk : {"AB:AB", "BA:BA"}) {
    SCOPED_TRACE(blk);
    const std::vector<double> a = flips(dav, blk), b = flips(inc, blk);
    ASSERT_EQ(a.size(), 6u) << dav;
    ASSERT_GE(b.size(), 6u) << inc;
    for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], 1e-9) << k;
  }
}

// More states asked for (Roots=50) than the spin-flip blocks hold: each
// returns all its states, 15 of <AB> and 8 of <BA> for the NH2 doublet in
// STO-3G, and says so, in the Davidson iteration as in the whole block
// diagonalised, whose states they equal.
TEST_F(ExciteJob, SpinFlipBlocksSmallerThanTheStatesAskedForSaySo) {
  const std::string dav = job("sfcap", 0), inc = job("sfcapi", 0);
  struct Block {
    const char* blk;
    const char* note;
    std::size_t n;
  };
  for (const Block& b : {Block{"AB:AB", " Only 15 states exist in the <AB> block: 50 asked for, all 15 solved.\n", 15},
                         Block{"BA:BA", " Only 8 states exist in the <BA> block: 50 asked for, all 8 solved.\n", 8}}) {
    SCOPED_TRACE(b.blk);
    for (const std::string* log : {&dav, &inc}) EXPECT_EQ(count(*log, b.note), 1) << *log;
    const std::vector<double> d = flips(dav, b.blk), i = flips(inc, b.blk);
    ASSERT_EQ(d.size(), b.n) << dav;
    ASSERT_EQ(i.size(), b.n) << inc;
    for (std::size_t k = 0; k < b.n; ++k) EXPECT_NEAR(d[k], i[k], 1e-8) << k;
  }
  EXPECT_EQ(count(dav, " Only 22 states exist in the excitation space: 50 asked for, all 22 solved.\n"), 1) << dav;
}

// TDHF: the total energy of the requested state labelled as such, the
// right and left vectors paired without a renormalisation.
TEST_F(ExciteJob, TdhfReport) {
  const std::string log = job("tdhfwat", 0);
  EXPECT_EQ(count(log, "DoRPA=T DoScal=F NonHer=T"), 1) << log;
  EXPECT_EQ(count(log, " Total Energy, E(RPA) = -7.566057777"), 1) << log;
  EXPECT_EQ(count(log, "Renormalizing"), 0) << log;
  // The magnetic transition moments |<0|r x grad|n>| (the table's 4
  // decimals) against NWChem's magnetic-dipole strengths (velocity run of
  // the first test): f = (2/3) dE alpha^2 |m|^2 / 4, alpha = 1/137.035999.
  const std::string head = " Ground to excited state transition magnetic dipole Moments (Au):\n"
                           "       state          X           Y           Z\n";
  std::size_t p = log.find(head);
  ASSERT_NE(p, std::string::npos) << log;
  p += head.size();
  const double want[5] = {0.192017, 0.311914, 0.0, 0.371789, 0.066640};
  for (int k = 0; k < 5; ++k) {
    int n = 0;
    double m[3] = {};
    ASSERT_EQ(std::sscanf(log.c_str() + p, "%d %lf %lf %lf", &n, &m[0], &m[1], &m[2]), 4) << log;
    EXPECT_EQ(n, k + 1);
    EXPECT_NEAR(std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]), want[k], 2e-4) << k;
    p = log.find('\n', p) + 1;
  }
}

// The stability of H2's RHF wavefunction in STO-3G: the eigenvalues of
// the stability matrix (hartree, 7 decimals) against Psi4 1.3.2's
// stability_analysis check (scf_type pk, geometry in bohr, c1; its lowest
// triplet (RHF->UHF) and singlet (RHF->RHF) eigenvalues, 6 decimals) and
// the verdict.
TEST_F(ExciteJob, StabilityOfH2AgainstPsi4) {
  struct Case {
    const char* name;
    double trip, sing;  // Psi4, hartree
    const char* verdict;
  };
  for (const Case& c : {Case{"stabh2", 0.403649, 1.128680, " The wavefunction is stable under the perturbations considered."},
                        Case{"stabh2u", -0.431378, 0.629135, " The wavefunction has an RHF -> UHF instability."}}) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    double e1 = 0.0, e2 = 0.0;
    // H2 in D2h: sigma_g -> sigma_u is B1u.  The lines of the stability
    // matrix's eigenvectors give the eigenvalue in hartree, with no
    // wavelength or oscillator strength, which belong to excitations.
    const std::size_t p1 = log.find(" Eigenvector   1:   Triplet-B1U  Eigenvalue="),
                      p2 = log.find(" Eigenvector   2:   Singlet-B1U  Eigenvalue=");
    ASSERT_NE(p1, std::string::npos) << log;
    ASSERT_NE(p2, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + p1 + 44, "%lf", &e1), 1);
    ASSERT_EQ(std::sscanf(log.c_str() + p2 + 44, "%lf", &e2), 1);
    EXPECT_NEAR(e1, c.trip, 2e-6);
    EXPECT_NEAR(e2, c.sing, 2e-6);
    EXPECT_EQ(count(log, " Stability analysis using <AA,BB:AA,BB> singles matrix:\n"), 1) << log;
    EXPECT_EQ(count(log, " Eigenvectors of the stability matrix:\n"), 1) << log;
    EXPECT_EQ(count(log, "Excited State"), 0) << log;
    EXPECT_EQ(count(log, " nm"), 0) << log;
    EXPECT_EQ(count(log, c.verdict), 1) << log;
    EXPECT_EQ(count(log, " Normal termination"), 1) << log;
  }
}

// The verdict names every kind of instability found: N2 at 1.6 Angstrom
// (6-31G*) has negative singlet eigenvalues beside its negative triplets,
// which Psi4 1.3.2 gives as well (stabn2b_psi4.in: the lowest triplet
// -0.278188, the lowest singlet -0.062930, twice).  The RHF -> UHF line
// stays (a correction follows the lowest root), and a second names the
// internal instability; a wavefunction unstable one way alone has no such
// line.  Before, N2's log said only " The wavefunction has an RHF -> UHF
// instability.".
TEST_F(ExciteJob, TheStabilityVerdictNamesBothKinds) {
  struct Case {
    const char* name;
    const char* verdict;  // the verdict's lines, whole
    int too;              // lines naming a second kind
    double trip, sing;    // the lowest triplet and singlet eigenvalues (Psi4)
    int sought;           // lines saying how many roots of each spin were sought
  };
  // H2 in STO-3G has one root of each spin, all found; N2 more, of which
  // 3 of each spin are sought, and a triplet beyond them lies below the
  // singlets printed: the log says that such roots may exist.
  const Case cases[] = {
      {"stabh2", " The wavefunction is stable under the perturbations considered.\n", 0, 0.403649, 1.128680, 0},
      {"stabh2u", " The wavefunction has an RHF -> UHF instability.\n", 0, -0.431378, 0.629135, 0},
      {"stabn2b",
       " The wavefunction has an RHF -> UHF instability.\n It has an internal instability too: the lowest singlet "
       "eigenvalue is -0.0629298.\n",
       1, -0.278188, -0.062930, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    EXPECT_EQ(count(log, c.verdict), 1) << log;
    EXPECT_EQ(count(log, " instability too: "), c.too) << log;
    EXPECT_EQ(count(log, " The 3 lowest roots of each spin were sought, singlet and triplet: further roots of one "
                         "spin may lie below the highest root printed of the other (IOp(914/41=N) seeks N of each).\n"),
              c.sought)
        << log;
    double low[2] = {1e9, 1e9};  // triplet, singlet
    for (std::size_t p = log.find(" Eigenvector "); p != std::string::npos; p = log.find(" Eigenvector ", p + 1)) {
      const std::size_t v = log.find("Eigenvalue=", p), e = log.find('\n', p);
      if (v == std::string::npos || v > e) continue;
      const bool trip = log.compare(p + 20, 7, "Triplet") == 0;
      low[trip ? 0 : 1] = std::min(low[trip ? 0 : 1], std::atof(log.c_str() + v + 11));
    }
    EXPECT_NEAR(low[0], c.trip, 2e-6);
    EXPECT_NEAR(low[1], c.sing, 2e-6);
    EXPECT_EQ(count(log, " Normal termination"), 1) << log;
  }
}

// IOp(914/8=-3): the iteration stops as soon as a negative eigenvalue
// shows the instability, which the verdict then reports.
TEST_F(ExciteJob, StabilityStopsAtTheInstability) {
  const std::string log = job("stabstop", 0);
  EXPECT_EQ(count(log, " Cease iterating as an instability has been found.\n"), 1) << log;
  EXPECT_EQ(count(log, " The wavefunction has an RHF -> UHF instability."), 1) << log;
  EXPECT_EQ(count(log, " Normal termination"), 1) << log;
}

TEST_F(ExciteJob, TheReportLinesOfWater) {
  const std::string log = job("ciswat", 0);
  // Energies in eV and nm, strengths to 4 decimals, the leading pair with
  // its alpha coefficient (of either sign); the requested root's total
  // energy.
  EXPECT_EQ(count(log, " Excited State   1:   Singlet-B1     9.5919 eV  129.26 nm  f=0.0171\n"
                       "       5 ->  6        "),
            1)
      << log;
  EXPECT_EQ(count(log, "0.70116\n This state for optimization"), 1) << log;
  EXPECT_EQ(count(log, " Excited State   5:   Singlet-B2    15.5869 eV   79.54 nm  f=0.4301\n"), 1) << log;
  EXPECT_EQ(count(log, " Total Energy, E(CIS) = -7.565798395"), 1) << log;
  EXPECT_EQ(count(log, " Ground to excited state Transition electric dipole moments (Au):\n"
                       "       state          X           Y           Z          Osc.\n"),
            1)
      << log;
}

// A degenerate pair (ammonia's E states, cisdeg.com): its two vectors turn
// within their plane from one iteration to the next, so their elements
// differ while the pair has converged.  The roots' report names them
// converged within their set, so no "not converged" line stands before the
// convergence that ends the iterations.
TEST_F(ExciteJob, ADegeneratePairIsReportedConverged) {
  const std::string log = job("cisdeg", 0);
  std::size_t end = log.find(" Convergence on energies");
  if (end == std::string::npos) end = log.find(" Convergence achieved on expansion vectors.");
  ASSERT_NE(end, std::string::npos) << log;
  const std::size_t last = log.rfind(" Iteration ", end);
  ASSERT_NE(last, std::string::npos) << log;
  const std::string final = log.substr(last, end - last);
  EXPECT_EQ(count(final, " not converged"), 0) << final;
  EXPECT_GE(count(final, " has converged within its degenerate set of 2 roots.\n"), 2) << final;
  // The pair itself: two E states of one energy.
  EXPECT_EQ(count(log, "Singlet-E     11.0759 eV"), 2) << log;
}

// The products' Coulomb and exchange builds in parts on two of the kit's
// local workers (MORVA_KITWORKERS): the same states as the serial jobs, a
// closed shell's singlets and triplets together and the NH2 doublet, and
// no shared segment left.
TEST_F(ExciteJob, KitWorkersGiveTheStatesOfTheSerialJob) {
  for (const char* name : {"ciswatb", "cisnh2"}) {
    SCOPED_TRACE(name);
    const std::vector<State> serial = states(job(name, 0));
    const Result r = run({Morvane, name}, {"MORVA_KITWORKERS=2"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = slurp(work / (std::string(name) + ".log"));
    EXPECT_EQ(count(log, " Parallel step JkServ (direct Coulomb and exchange build): "), 1) << log;
    EXPECT_EQ(count(log, " runs on 3 processes."), 2) << log;  // the SCF's and the products'
    const std::vector<State> par = states(log);
    ASSERT_EQ(par.size(), serial.size()) << log;
    ASSERT_FALSE(par.empty());
    for (std::size_t k = 0; k < par.size(); ++k) {
      EXPECT_NEAR(par[k].e, serial[k].e, 1e-10) << k;
      EXPECT_NEAR(par[k].f, serial[k].f, 1e-10) << k;
    }
    EXPECT_TRUE(leftsegments().empty());
  }
}

// The products from the integrals in memory on two and four processes: the
// forms filled and kept by the job's processes, each its own rows, and the
// products made there (four processes leave one without rows of water's
// few units); two forms for the singlets alone, three for singlets and
// triplets together.  IOp(914/16) other than 0, -6 and -3 asks for the
// direct products: no forms, the same states.  Each gives the states of
// the one-process job, and leaves no shared segment.
TEST_F(ExciteJob, InMemoryProductsOnSeveralProcessesGiveTheStatesOfOne) {
  // The forms leave the solver 2^24 words and more: the memory asked for
  // here, whatever the run's environment gives the jobs.
  const std::string mem = "MORVA_MEMORY=512MB";
  struct Job {
    const char* name;
    const char* forms;  // the log's forms line
    std::size_t states;
  };
  for (const Job& j : {Job{"ciswat", " AO integrals in memory for the products: 2 forms of ", 5},
                       Job{"ciswatb", " AO integrals in memory for the products: 3 forms of ", 10}}) {
    SCOPED_TRACE(j.name);
    const std::string name = j.name, file = name + ".com", logf = name + ".log";
    input(file);
    const Result r1 = run({Morvane, name}, {mem});
    EXPECT_EQ(r1.status, 0) << r1.err;
    const std::string one = slurp(work / logf);
    EXPECT_EQ(count(one, j.forms), 1) << one;
    const std::vector<State> serial = states(one);
    ASSERT_EQ(serial.size(), j.states) << one;
    const std::string com = slurp(work / file);
    struct Path {
      const char* iop;   // added to the route
      int forms;         // the log's forms lines
      const char* step;  // the JK service's parallel step
    };
    const Path paths[] = {
        {"", 1, "Coulomb and exchange from the forms on the processes that made them"},
        {" IOp(914/16=-5)", 0, nullptr},
    };
    for (const Path& p : paths) {
      std::string text = com;
      text.insert(text.find('\n'), p.iop);
      std::ofstream(work / file) << text;
      for (const char* np : {"2", "4"}) {
        SCOPED_TRACE(std::string(np) + p.iop);
        const Result r = run({Morvane, name}, {std::string("MORVA_NPROC=") + np, mem});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string log = slurp(work / logf);
        EXPECT_EQ(count(log, j.forms), p.forms) << log;
        EXPECT_EQ(count(log, " AO integrals in memory for the products: "), p.forms) << log;
        if (p.step != nullptr) {
          EXPECT_EQ(count(log, std::string(" Parallel step JkServ (") + p.step + "): "), 1) << log;
        }
        EXPECT_EQ(count(log, std::string(" runs on ") + np + " processes."), count(log, " Parallel step ")) << log;
        const std::vector<State> par = states(log);
        ASSERT_EQ(par.size(), serial.size()) << log;
        for (std::size_t k = 0; k < par.size(); ++k) {
          EXPECT_NEAR(par[k].e, serial[k].e, 1e-9) << k;
          EXPECT_NEAR(par[k].f, serial[k].f, 1e-9) << k;
        }
        EXPECT_EQ(count(log, " Normal termination"), 1) << log;
        EXPECT_TRUE(leftsegments().empty());
      }
    }
  }
}

// The log names the road of the products and says how many states and
// excitations the header's blocks hold.  Header: the states by kind and
// the excitations of the blocks solved (water 6-31G*: 5 occupied and 14
// virtual orbitals, 70 singlet or triplet excitations, 140 of both kinds;
// the NH2 doublet 5 x 14 alpha and 4 x 15 beta, 130).  Before, singlets
// read "5 states" and every closed shell 140 excitations.  Roads: the
// forms in memory, their size in KB below a megabyte (before, "(0 MB)");
// IOp(914/16=-3) recomputed, as asked; the stability analysis's direct
// products, each saying so (before, nothing).
TEST_F(ExciteJob, TheLogNamesTheRoadOfTheProducts) {
  struct Case {
    const char* name;
    const char* iop;  // added to the route
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"ciswat",
       "",
       {" Excited states: 5 singlets, ", "; 70 excitations.\n",
        " AO integrals in memory for the products: 2 forms of 18145 words (284 KB).\n"}},
      {"ciswatt", "", {" Excited states: 5 triplets, ", "; 70 excitations.\n"}},
      {"ciswatb",
       "",
       {" Excited states: 10 singlets and triplets, ", "; 140 excitations.\n",
        " AO integrals in memory for the products: 3 forms of 18145 words (425 KB).\n"}},
      {"cisnh2", "", {" Excited states: 6 states, ", "; 130 excitations.\n"}},
      {"ciswat", " IOp(914/16=-3)", {" AO integrals recomputed for every product, as IOp(914/16=-3) asks.\n"}},
      {"stabn2b",
       "",
       {" AO integrals recomputed for every product: the stability analysis takes the direct products.\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + c.iop);
    const std::string file = std::string(c.name) + ".com";
    std::string com = slurp(jobfile(file));
    com.insert(com.find('\n'), c.iop);
    std::ofstream(work / file) << com;
    const Result r = run({Morvane, c.name}, {"MORVA_MEMORY=512MB"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = slurp(work / (std::string(c.name) + ".log"));
    for (const std::string& l : c.lines) EXPECT_EQ(count(log, l), 1) << l << log;
    // One road: the forms, or one line that says why not, or the whole
    // matrix from the MO integrals (water's 5 triplets: it costs less than
    // the iteration's products).
    EXPECT_EQ(count(log, " AO integrals in memory for the products: ") + count(log, " AO integrals recomputed ") +
                  count(log, " AO integrals read from ") + count(log, " diagonalised (from the MO integrals).\n"),
              1)
        << log;
  }
}

// Water cc-pVTZ (65 Cartesian components, a form 2,301,585 words) with
// Memory=175MB: the two forms of a closed shell's singlets fit beside the
// solver's reserve, three would not (before, such a job recomputed the
// integrals for every product).  The states against Psi4 1.3.2's TDA with
// exact integrals (ciswatz_psi4.py; r_tol 1e-7), and the energies and
// strengths those of the direct products (IOp(914/16=-5)).
TEST_F(ExciteJob, TwoFormsInMemoryWhereThreeDoNotFit) {
  const std::string log = job("ciswatz", 0);
  EXPECT_EQ(count(log, " AO integrals in memory for the products: 2 forms of 2301585 words (35 MB).\n"), 1) << log;
  const std::vector<State> got = states(log);
  const double psi4[] = {0.33402963756169374, 0.399272941099734, 0.4256063970587004};
  ASSERT_EQ(got.size(), 3u) << log;
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(got[k].e, psi4[k], 1e-8) << k;
  std::string com = slurp(work / "ciswatz.com");
  com.insert(com.find('\n'), " IOp(914/16=-5)");
  std::ofstream(work / "ciswatz.com") << com;
  const Result r = run({Morvane, "ciswatz"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string dlog = slurp(work / "ciswatz.log");
  EXPECT_EQ(count(dlog, " AO integrals in memory for the products: "), 0) << dlog;
  const std::vector<State> dir = states(dlog);
  ASSERT_EQ(dir.size(), 3u) << dlog;
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(got[k].e, dir[k].e, 1e-10) << k;
    EXPECT_NEAR(got[k].f, dir[k].f, 1e-10) << k;
  }
}

// Water cc-pVTZ (65 Cartesian components, a form 2,301,585 words) where
// the forms of the products do not all fit: the forms of the first
// components that fit are held, each product recomputes the integrals with
// a component beyond them, and the log says so and what Memory= would hold
// them all; below the solver's reserve no form is held, and the log says
// that too.  A closed shell's TDHF singlets take the two forms of CI
// singles (R1 and R3), which fit at Memory=175MB.  The states against Psi4
// 1.3.2 with exact integrals (ciswatz_psi4.py: TDA singlets and triplets,
// RPA singlets), on one process and on two; the Memory= the log names
// holds the whole forms, with the same states.
TEST_F(ExciteJob, FormsOfTheFirstComponentsWhereTheWholeDoNotFit) {
  const std::vector<double> tdas{0.33402963756169374, 0.399272941099734, 0.4256063970587004},
      tdat{0.30291150891252444, 0.38018349117773914, 0.3804393194992533}, rpas{0.33187256162681444, 0.3966358828312945, 0.42348663829786737};
  enum Held { Whole, Part, None };
  struct Case {
    const char* kind;  // the route's excited-state keyword
    const char* mem;
    const char* np;
    int forms;
    Held held;
    const std::vector<double>* want;
  };
  const Case cases[] = {
      {"CIS=(Roots=3,Triplets)", "175MB", "1", 3, Part, &tdat},
      {"CIS=(Roots=3,Singlets)", "150MB", "1", 2, Part, &tdas},
      {"CIS=(Roots=3,Singlets)", "150MB", "2", 2, Part, &tdas},
      {"TDHF=(Roots=3,Singlets)", "150MB", "1", 2, Part, &rpas},
      {"TDHF=(Roots=3,Singlets)", "175MB", "1", 2, Whole, &rpas},
      {"CIS=(Roots=3,Singlets)", "120MB", "1", 2, None, &tdas},
  };
  const std::string base = slurp(jobfile("ciswatz.com"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " at Memory=" + c.mem + " on " + c.np + " processes");
    auto runat = [&](const std::string& Mem) {
      std::string com = base;
      const std::size_t a = com.find("CIS=(Roots=3,Singlets)"), m = com.find("Memory=175MB");
      com.replace(m, 12, "Memory=" + Mem);
      com.replace(a, 22, c.kind);
      std::ofstream(work / "wzp.com") << com;
      const Result r = run({Morvane, "wzp"}, {std::string("MORVA_NPROC=") + c.np});
      EXPECT_EQ(r.status, 0) << r.err;
      return slurp(work / "wzp.log");
    };
    const std::string log = runat(c.mem);
    const std::string forms = " AO integrals in memory for the products: " + std::to_string(c.forms) + " forms of ",
                      whole = forms + (c.forms == 2 ? "2301585 words (35 MB).\n" : "2301585 words (53 MB).\n");
    EXPECT_EQ(count(log, " Would need an additional "), c.held == Whole ? 0 : 1) << log;
    EXPECT_EQ(count(log, whole), c.held == Whole ? 1 : 0) << log;
    EXPECT_EQ(count(log, forms), c.held == None ? 0 : 1) << log;
    EXPECT_EQ(count(log, " components, "), c.held == Part ? 1 : 0) << log;
    EXPECT_EQ(count(log, " AO integrals recomputed for every product: "), c.held == None ? 1 : 0) << log;
    const std::vector<State> got = states(log);
    ASSERT_EQ(got.size(), 3u) << log;
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(got[k].e, (*c.want)[k], 1e-8) << k;
    if (c.held == Whole) continue;
    // The Memory= the log names holds the whole forms: the same states.
    const std::size_t p = log.find("Memory=", log.find(" Would need an additional "));
    ASSERT_NE(p, std::string::npos) << log;
    const std::string mem = log.substr(p + 7, log.find("MB", p) - p - 7);
    SCOPED_TRACE("Memory=" + mem + "MB");
    const std::string wlog = runat(mem + "MB");
    EXPECT_EQ(count(wlog, " Would need an additional "), 0) << wlog;
    EXPECT_EQ(count(wlog, whole), 1) << wlog;
    const std::vector<State> all = states(wlog);
    ASSERT_EQ(all.size(), 3u) << wlog;
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(got[k].e, all[k].e, 1e-10) << k;
      EXPECT_NEAR(got[k].f, all[k].f, 1e-10) << k;
    }
    EXPECT_TRUE(leftsegments().empty());
  }
}

TEST_F(ExciteJob, ASecondStepRestartsFromTheStoredStatesInOneIteration) {
  // Step 1 solves and leaves its states on the checkpoint file; step 2
  // (Guess=Read, IOp(914/49=2), the default threshold) starts from them
  // and from the guesses of a fresh run: the first iteration's 5 lowest
  // roots are already the stored states.
  const std::string log = job("cisrst", 0);
  const std::size_t p = log.find(" Restoring state from the checkpoint file.\n    5 states for AA,BB on restart file.\n");
  ASSERT_NE(p, std::string::npos) << log;
  const std::string one = log.substr(0, p), two = log.substr(p);
  const std::vector<std::vector<double>> itone = davits(one), ittwo = davits(two);
  ASSERT_FALSE(itone.empty()) << one;
  ASSERT_FALSE(ittwo.empty()) << two;
  ASSERT_GE(itone.back().size(), 5u) << one;
  ASSERT_GE(ittwo.front().size(), 5u) << two;
  for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(ittwo.front()[k], itone.back()[k], 1e-6) << k;
  const std::vector<State> a = states(one), b = states(two);
  ASSERT_EQ(a.size(), 5u) << log;
  ASSERT_EQ(b.size(), 5u) << log;
  const double want[] = {0.352497127, 0.420784676, 0.455804373, 0.526789355, 0.572807499};
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_NEAR(b[k].e, a[k].e, 1e-10) << k;
    EXPECT_NEAR(b[k].e, want[k], 1e-8) << k;
    EXPECT_NEAR(b[k].f, a[k].f, 1e-9) << k;
  }
  EXPECT_EQ(count(log, " Normal termination"), 2) << log;
}

// Restarts of the second and third steps: from the transition densities
// of the checkpoint file (IOp(914/49=3)) and, for TDHF, from the stored
// right and left vectors (IOp(914/49=2)) too; the first step's states are
// the lowest roots of each one's first iteration, and its states.
TEST_F(ExciteJob, RestartsFromTheStoredDensitiesAndTdhfVectorsConvergeAtOnce) {
  struct Case {
    const char* name;
    int steps;
    std::vector<double> want;  // NWChem 7.0.2 (as in the first test)
  };
  for (const Case& c : {Case{"cisrsd", 2, {0.352497127, 0.420784676, 0.455804373, 0.526789355, 0.572807499}},
                        Case{"tdhfrst", 3, {0.349903302, 0.417963142, 0.452743098, 0.522418134, 0.570873070}}}) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    EXPECT_EQ(count(log, " Normal termination"), c.steps) << log;
    EXPECT_EQ(count(log, " Restoring guess from checkpoint file densities.\n"), 1) << log;
    EXPECT_EQ(count(log, "Renormalizing"), 0) << log;
    std::vector<std::string> parts;
    for (std::size_t p = 0, q = 0;; p = q) {
      q = log.find("Normal termination", p + 1);
      parts.push_back(log.substr(p, q == std::string::npos ? std::string::npos : q - p));
      if (q == std::string::npos) break;
    }
    ASSERT_GE(parts.size(), std::size_t(c.steps)) << log;
    const std::vector<State> first = states(parts[0]);
    ASSERT_EQ(first.size(), 5u) << log;
    for (int k = 1; k < c.steps; ++k) {
      SCOPED_TRACE("step " + std::to_string(k + 1));
      const std::string& two = parts[k];
      const std::vector<std::vector<double>> ittwo = davits(two);
      ASSERT_FALSE(ittwo.empty()) << two;
      ASSERT_GE(ittwo.front().size(), 5u) << two;
      for (std::size_t j = 0; j < 5; ++j) EXPECT_NEAR(ittwo.front()[j], first[j].e * 27.211386, 1e-5) << j;
      const std::vector<State> b = states(two);
      ASSERT_EQ(b.size(), 5u) << two;
      for (std::size_t j = 0; j < 5; ++j) {
        EXPECT_NEAR(b[j].e, first[j].e, 1e-10) << j;
        EXPECT_NEAR(b[j].e, c.want[j], 1e-7) << j;
        EXPECT_NEAR(b[j].f, first[j].f, 1e-9) << j;
      }
    }
  }
}

// IOp(914/39=-1): the input line "2 1" keeps the stored states 2 and 1,
// and the restarted states are those two, numbered by energy as a fresh
// run numbers them.
TEST_F(ExciteJob, ARestartKeepsTheStoredStatesTheInputNames) {
  const std::string log = job("cisrsx", 0);
  EXPECT_EQ(count(log, "     2 states chosen for AABB\n"), 1) << log;
  const std::size_t p = log.find("states chosen for AABB");
  ASSERT_NE(p, std::string::npos) << log;
  const std::vector<State> a = states(log.substr(0, p)), b = states(log.substr(p));
  ASSERT_EQ(a.size(), 5u) << log;
  ASSERT_EQ(b.size(), 2u) << log;
  EXPECT_NEAR(b[0].e, a[0].e, 1e-9);
  EXPECT_NEAR(b[1].e, a[1].e, 1e-9);
  EXPECT_EQ(count(log, " Normal termination"), 2) << log;
}

// States stored over another basis set of the same size (3-21G and 6-31G
// of water, 13 functions each) or for another molecule are refused before
// anything is read from them.
TEST_F(ExciteJob, StatesOfAnotherBasisOrMoleculeAreRefused) {
  const std::string b = job("cisrsb", 1);
  EXPECT_EQ(count(b, "The excited states of the checkpoint file are over another basis set (shell "), 1) << b;
  EXPECT_EQ(count(b, " Normal termination"), 1) << b;
  const std::string m = job("cisrsm", 1);
  EXPECT_EQ(count(m, "The excited states of the checkpoint file are over 7 basis functions (7 in use), closed "
                     "shell, window of 5 and 5 occupied, 2 and 2 virtual orbitals; this job has 8 basis functions "
                     "(8 in use), closed shell, window of 5 and 5 occupied, 3 and 3 virtual orbitals: another "
                     "molecule or basis set, so they are not read."),
            1)
      << m;
  EXPECT_EQ(count(m, " Restoring guess from checkpoint file densities."), 0) << m;
}

TEST_F(ExciteJob, ARestartWithoutStoredStatesEndsTheJob) {
  const std::string log = job("cisnorst", 1);
  EXPECT_EQ(count(log, " Restoring state from the checkpoint file.\n"), 1) << log;
  EXPECT_EQ(count(log, "No CIS restart info on chk file."), 1) << log;
}

// The integral file of a conventional SCF damaged before link 914 reads it
// (the control word of its first buffer overwritten, by a stand-in for
// l914.exe that then runs the real one): the link ends with the count of
// integrals it met and the count the file should hold, the job in error,
// and the job's directory holds the input and the log alone, no shared
// memory left.  A first run of the same job, the stand-in copying the
// file, gives the place of the word.
TEST_F(ExciteJob, ADamagedIntegralFileEndsTheLink) {
  const fs::path wrap = top / "wrap", copy = top / "int.copy";
  fs::create_directory(wrap);
  auto standin = [&](const std::string& Pre) {
    const fs::path s = wrap / "l914.exe";
    spill(s, "#!/bin/sh\n" + Pre + "\nexec '" + BinDir + "/l914.exe' \"$@\"\n");
    fs::permissions(s, fs::perms::owner_all);
  };
  const std::vector<std::string> env{"MORVA_EXEDIR=" + wrap.string() + ":" + BinDir + ":" + TestLinkDir};
  standin("cp \"$4\" '" + copy.string() + "'");
  input("ciswatc.com");
  ASSERT_EQ(run({Morvane, "ciswatc"}, env).status, 0);
  const std::size_t off = recoff(slurp(copy), 2001);
  ASSERT_GT(off, 0u);
  fs::remove(work / "ciswatc.log");
  standin("printf '\\376\\377\\377\\177' | dd of=\"$4\" bs=1 seek=" + std::to_string(off) +
          " conv=notrunc 2>/dev/null");
  const Result r = run({Morvane, "ciswatc"}, env);
  EXPECT_EQ(r.status, 1) << r.err;
  const std::string log = slurp(work / "ciswatc.log");
  EXPECT_EQ(count(log, " Bad integral count: is           0 should be"), 1) << log;
  EXPECT_EQ(count(log, " Error termination in ML914, status 1.\n"), 1) << log;
  EXPECT_EQ(count(log, " Excited State "), 0) << log;
  EXPECT_EQ(listing(), (std::set<std::string>{"ciswatc.com", "ciswatc.log"}));
  EXPECT_TRUE(leftsegments().empty());
}

// Without link 901's buckets neither a spin-flip block nor the whole
// matrix has its matrix: the link ends before any iteration.
TEST_F(ExciteJob, SpinFlipAndInCoreNeedTheMOIntegrals) {
  struct {
    const char* name;
    const char* msg;
  } cases[] = {{"sfnomo", " The spin-flip blocks <AB> and <BA> (IOp(42)=33) need their matrices from the MO integrals "
                          "of link 901 (MP2 with IOp(802/6) of at least 1), which this job step has not left."},
               {"icnomo", " The in-core solution of the <AA,BB> block (IOp(42)=2) needs its singles matrix from the MO "
                          "integrals of link 901 (MP2 with IOp(802/6) of at least 1), which this job step has not left."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 1);
    EXPECT_EQ(count(log, c.msg), 1) << log;
    EXPECT_EQ(count(log, "Convergence on wavefunction"), 0) << log;
  }
}

}  // namespace

}  // namespace mrvjob
