// The polarizability in whole jobs: of a CIS state (CIS(Root=1) Polar:
// links 914 and 1014), water 6-31G*'s first singlet and the NH2 doublet's
// first state (UHF), against central differences of the state's relaxed
// dipole in a uniform field; of the Hartree-Fock ground state (HF Polar,
// link 1014's SCF road) against Psi4's; the routes that Polar refuses.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "cispoltab.h"
#include "jobrun.h"

namespace mrvjob {

namespace {

class CisPolJob : public JobDir {
 protected:
  // Runs Job and checks its polarizability against Ref (xx, yx, yy, zx,
  // zy, zz) to Tol; returns the log.
  std::string polnear(const char* Job, const double* Ref, double Tol) {
    const std::string log = job(Job, 0);
    const std::vector<double> p = poltab(log);
    EXPECT_EQ(p.size(), 6u) << log;
    for (std::size_t k = 0; k < p.size(); ++k) EXPECT_NEAR(p[k], Ref[k], Tol) << k;
    EXPECT_EQ(count(log, " Normal termination"), 1) << log;
    return log;
  }
  // Runs Job with Extra added to its route, as Name; returns the log.
  std::string routed(const std::string& Job, const std::string& Extra, const std::string& Name) {
    std::string in = slurp(jobfile(Job + ".com"));
    in.insert(in.find('\n'), Extra);
    std::ofstream(work / (Name + ".com")) << in;
    const Result r = run({Morvane, Name});
    EXPECT_EQ(r.status, 0) << r.err;
    return slurp(work / (Name + ".log"));
  }
  // Runs Job with the direct build of link 1014's products asked for on
  // its route (IOp(1014/20=2)); returns the log.
  std::string direct(const std::string& Job) { return routed(Job, " IOp(1014/20=2)", Job + "d"); }
};

// The references: -d tr(P r_k)/dF_l of the state's relaxed density P (the
// SCF and CIS of the molecule in the field h + F r, then the state's
// Z-vector equations; util/scf/cisrlx.h), central differences at 1e-4 and
// 2e-4 au combined (links/excitederiv/polar_test.cpp makes the same
// comparison on the records); the geometries and basis of the inputs.
TEST_F(CisPolJob, AgainstFieldDifferencesOfTheRelaxedDipole) {
  struct Case {
    const char* job;
    double ref[6];  // xx, yx, yy, zx, zy, zz
  };
  for (const Case& c : {Case{"cispolw", {3.00067859, 0.0, 81.82391522, 0.0, 0.0, 4.55890222}},
                        Case{"cispoln", {1.95346859, 0.0, 8.59403028, 0.0, 0.0, 6.68384682}}}) {
    SCOPED_TRACE(c.job);
    const std::string log = polnear(c.job, c.ref, 1e-4);
    EXPECT_EQ(count(log, " Interchange theorem applied."), 1) << log;
    // The state's relaxed dipole, printed at the default print level with
    // its units and frame.
    const std::vector<double> d =
        dnums(log, " Dipole moment of the excited state (atomic units, e*bohr), in the input orientation:\n", 4);
    ASSERT_EQ(d.size(), 4u) << log;
    if (std::string(c.job) == "cispolw") {
      // Water's first singlet: Psi4 1.3.2's dE/dF of the state's energy in
      // a uniform field (cisdip_psi4.py beside this file).
      EXPECT_NEAR(d[0], 0.0, 1e-8);
      EXPECT_NEAR(d[1], 0.0, 1e-8);
      EXPECT_NEAR(d[2], 0.206114455, 2e-6);
    }
    EXPECT_NEAR(d[3], std::hypot(d[0], d[1], d[2]), 1e-7);
    EXPECT_EQ(count(log, "                         Input orientation:\n"), 1) << log;
  }
}

// Off-diagonal elements that no symmetry makes vanish (the planes of HOF
// and of the HCO radical hold x and y): HOF's first singlet (RHF) and
// HCO's first state (UHF), 6-31G*, against second differences of Psi4
// 1.3.2's CI-singles energies of those states in a uniform field
// (cispolx_psi4.py: Psi4's SCF in the field, the CI-singles matrix over its
// MO integrals diagonalised whole; F = 1e-3 and 2e-3 au combined; HOF's
// energies equal detci's), and the polarizability that HOF's Freq job
// prints (and stores) the same.  The traces of the relaxed density's
// derivatives alone are not symmetric: their lower triangle gave yx =
// 4.89163 for HOF.
TEST_F(CisPolJob, OffDiagonalsAgainstFieldDifferencesOfPsi4Energies) {
  // xx, yx, yy, zx, zy, zz
  const double hof[6] = {8.368142, 4.524366, 17.636397, 0.0, 0.0, 4.051581};
  const double hco[6] = {14.994462, -1.339420, 9.303643, 0.0, 0.0, 6.212175};
  struct Case {
    const char* job;
    const double* ref;
  };
  for (const Case& c : {Case{"cispolhof", hof}, Case{"cisfrqhof", hof}, Case{"cispolhco", hco}}) {
    SCOPED_TRACE(c.job);
    polnear(c.job, c.ref, 1e-5);
  }
}

// Ammonia's first singlet (6-31G) at a geometry 3e-5 bohr from C3v, so
// that its e pair of occupied orbitals is split by a few 1e-6 hartree: the
// frozen-core polarizability (the nitrogen 1s orbital frozen:
// IOp(914/10=1)) against second differences of the CI-singles energy of
// that state in a uniform field over Psi4 1.3.2's SCF in the field, the
// core frozen in the field too (cispolf_psi4.py; F = 5e-4, 1e-3 and 2e-3
// au combined; excitation energy 0.3219941587 hartree), and the one with
// all electrons likewise (the same file and fields, the Richardson levels
// agreeing to 5e-7): zy is small but not zero (the geometry is not quite
// C3v), xy and xz vanish by the mirror plane x -> -x.  The rotation
// between the two orbitals of the pair, taken from the canonical
// condition, divided a Fock element by their splitting: xx came out 2.8e-5
// (frozen core) and 4.2e-5 (all electrons) above the differences.  Without
// the frozen-active blocks of the state's relaxed density in link 1014's
// terms, xx, yy and zy were 7.4e-4, 5.1e-4 and 4.0e-3 off, which a
// tolerance of 1e-4 of the largest element let through.
TEST_F(CisPolJob, NearlyDegenerateOrbitalsAgainstFieldDifferencesOfPsi4) {
  struct Case {
    const char* job;
    double ref[6];  // xx, yx, yy, zx, zy, zz
    double tol, omega;
    bool frozen;
  };
  for (const Case& c : {Case{"cispolf", {55.786595, 0.0, 55.792310, 0.0, 0.000319, 4.861475}, 1e-6, 0.3219941587, true},
                        Case{"cispola", {55.8001161, 0.0, 55.8058344, 0.0, 0.0003187, 4.8622480}, 1e-6, 0.0, false}}) {
    SCOPED_TRACE(c.job);
    const std::string log = job(c.job, 0);
    const std::vector<double> p = poltab(log);
    ASSERT_EQ(p.size(), 6u) << log;
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(p[k], c.ref[k], c.tol) << k;
    if (c.frozen)
      EXPECT_GE(count(log, " Frozen-core window:  NFC=   1 NFV=   0."), 1) << log;
    else
      EXPECT_EQ(count(log, " Frozen-core window:"), 0) << log;
    if (c.omega > 0.0) {
      const std::vector<State> s = states(log);
      ASSERT_FALSE(s.empty()) << log;
      EXPECT_NEAR(s[0].e, c.omega, 1e-8) << log;
    }
  }
}

// The Hartree-Fock polarizability (HF Polar, link 1014's SCF road) of
// water and HOF (RHF) and of the NH2 doublet (UHF), 6-31G*, against Psi4
// 1.3.2's SCF dipoles in a uniform field, central differences combined
// (scfpol_psi4.py beside this file; its asymmetry below 1e-9); the dipole
// that goes to 619, printed at every print level with its units and frame
// (and with IOp(1014/33=1) also unlabelled), against Psi4's electronic
// dipole plus the nuclei's sum of Z R.
TEST_F(CisPolJob, HartreeFockAgainstFieldDifferencesOfPsi4) {
  struct Case {
    const char* job;
    double ref[6];  // xx, yx, yy, zx, zy, zz
    double mu[3];
  };
  for (const Case& c :
       {Case{"scfpolw", {2.76883318, 0.0, 6.86475844, 0.0, 0.0, 4.97621297}, {0.0, 0.0, -0.8783001495 + 0.000004}},
        Case{"scfpolh",
             {7.32876131, 2.53640715, 11.58983893, 0.0, 0.0, 3.75716328},
             {-37.3596635911 + 36.516, -23.4639485261 + 23.211, 0.0}},
        Case{"scfpoln", {4.58566390, 0.0, 10.18890883, 0.0, 0.0, 7.50032957}, {0.0, 0.0, -0.8477941986 - 0.0003}}}) {
    SCOPED_TRACE(c.job);
    const std::string log = job(c.job, 0);
    const std::vector<double> p = poltab(log, "ground state");
    ASSERT_EQ(p.size(), 6u) << log;
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(p[k], c.ref[k], 1e-5) << k;
    const std::vector<double> d =
        dnums(log, " Dipole moment of the ground state (atomic units, e*bohr), in the input orientation:\n", 4);
    ASSERT_EQ(d.size(), 4u) << log;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(d[k], c.mu[k], 1e-7) << k;
    EXPECT_NEAR(d[3], std::hypot(c.mu[0], c.mu[1], c.mu[2]), 1e-7);
    // The unlabelled components of IOp(1014/33=1) alone, the same numbers.
    const std::vector<double> raw = dnums(log, " Computed dipole moment (without fudge factor):\n X=", 3);
    if (std::string(c.job) == "scfpolw") EXPECT_TRUE(raw.empty()) << log;
    else {
      ASSERT_EQ(raw.size(), 3u) << log;
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(raw[k], d[k], 6e-9) << k;  // d has 8 decimals
    }
    EXPECT_EQ(count(log, " Incrementing Polarizabilities"), 1) << log;
    EXPECT_EQ(count(log, "l1014.exe)"), 1) << log;  // the SCF's road: no link 914
    EXPECT_EQ(count(log, "l914.exe)"), 0) << log;
    EXPECT_EQ(count(log, " Normal termination"), 1) << log;
  }
}

// The SCF road's response equations from the integrals held in memory (the
// default where they fit: R1 alone for RHF, R1 and R2 for UHF) and from
// the direct build (IOp(1014/20=2)): water (RHF) and the NH2 doublet (UHF)
// give Psi4's polarizability of the test above by either way, the two
// ways the same to the printed digits (a unit of the eighth decimal at
// most, where a rounding falls between them), and the log says which way was taken and how
// the equations converged.
TEST_F(CisPolJob, HartreeFockFromTheIntegralsInMemoryOrRecomputed) {
  struct Case {
    const char* job;
    const char* forms;  // the line of the integrals in memory
    double ref[6];
  };
  for (const Case& c : {Case{"scfpolw", " Integrals of the response equations in memory: 1 form of ",
                             {2.76883318, 0.0, 6.86475844, 0.0, 0.0, 4.97621297}},
                        Case{"scfpoln", " Integrals of the response equations in memory: 2 forms of ",
                             {4.58566390, 0.0, 10.18890883, 0.0, 0.0, 7.50032957}}}) {
    SCOPED_TRACE(c.job);
    std::vector<double> got[2];
    for (int way = 0; way < 2; ++way) {
      SCOPED_TRACE(way == 0 ? "in memory" : "direct");
      std::string log;
      if (way == 0) {
        log = job(c.job, 0);
      } else {
        // The same input with the direct build asked for on its route.
        log = direct(c.job);
      }
      EXPECT_EQ(count(log, c.forms), way == 0 ? 1 : 0) << log;
      EXPECT_EQ(count(log, " Integrals of the response equations in memory"), way == 0 ? 1 : 0) << log;
      // " Response equations of the 3 field components: converged in N
      // iterations, largest residual R (wanted 1.00E-09)."
      const std::string tag = " Response equations of the 3 field components: converged in ";
      ASSERT_EQ(count(log, tag), 1) << log;
      int nit = 0;
      double res = 1.0, want = 0.0;
      ASSERT_EQ(std::sscanf(log.c_str() + log.find(tag) + tag.size(), "%d iterations, largest residual %lf (wanted %lf).",
                            &nit, &res, &want),
                3)
          << log;
      EXPECT_GT(nit, 2);
      EXPECT_LT(nit, 30);
      EXPECT_EQ(want, 1.0e-9);
      EXPECT_LE(res, want);
      got[way] = poltab(log, "ground state");
      ASSERT_EQ(got[way].size(), 6u) << log;
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[way][k], c.ref[k], 1e-5) << k;
      EXPECT_EQ(count(log, " Normal termination"), 1) << log;
    }
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[0][k], got[1][k], 1.01e-8) << k;
  }
}

// A state's polarizability from the integrals held in memory (the
// default where R1, R2 and R3 fit) and from the direct build
// (IOp(1014/20=2)): water's first singlet (RHF, Cartesian d, no symmetry;
// and in pure cc-pVDZ functions, whose products go back from the forms'
// Cartesian components), its first triplet under C2v (exchange alone),
// HCO's first state (UHF) and ammonia's first singlet with its core frozen
// (the window's equations), and HOF's first singlet on two processes (the
// forms' rows filled and multiplied by the processes that keep them): the
// two ways the same to the printed digits (a unit of the eighth decimal
// at most), and those with a reference near it.  A CIS Freq job (nuclear
// degrees) keeps the direct build and prints no such line.
TEST_F(CisPolJob, StateFromTheIntegralsInMemoryOrRecomputed) {
  const std::string forms = " Integrals of the response equations in memory: 3 forms of ";
  struct Case {
    const char* job;
    const char* route;  // added to the job's route
    bool mem;           // the forms are held by default
    double ref[6];      // an independent reference (xx, yx, yy, zx, zy, zz), or none (ref[0] = 0)
    double tol;
  };
  const double hof[6] = {8.368142, 4.524366, 17.636397, 0.0, 0.0, 4.051581};
  for (const Case& c :
       {Case{"cispolw", "", true, {3.00067859, 0.0, 81.82391522, 0.0, 0.0, 4.55890222}, 1e-4},
        Case{"cispolwt", "", true, {0.0}, 0.0}, Case{"cispolwp", "", true, {0.0}, 0.0},
        Case{"cispolhco", "", true, {14.994462, -1.339420, 9.303643, 0.0, 0.0, 6.212175}, 1e-5},
        Case{"cispolf", "", true, {55.786595, 0.0, 55.792310, 0.0, 0.000319, 4.861475}, 1e-6},
        Case{"cispolhof", " NProc=2", true, {hof[0], hof[1], hof[2], hof[3], hof[4], hof[5]}, 1e-5},
        Case{"cisfrqhof", "", false, {hof[0], hof[1], hof[2], hof[3], hof[4], hof[5]}, 1e-5}}) {
    SCOPED_TRACE(std::string(c.job) + c.route);
    const std::string name = std::string(c.job) + (*c.route != '\0' ? "np" : "");
    const std::string logs[2] = {routed(c.job, c.route, name + "m"),
                                 routed(c.job, std::string(c.route) + " IOp(1014/20=2)", name + "d")};
    std::vector<double> got[2];
    for (int way = 0; way < 2; ++way) {
      SCOPED_TRACE(way == 0 ? "default" : "direct");
      const std::string& log = logs[way];
      EXPECT_EQ(count(log, forms), way == 0 && c.mem ? 1 : 0) << log;
      // The road the products take, named: the state's terms from the
      // forms say so, not "direct method"; the direct build says why.
      const bool held = way == 0 && c.mem;
      EXPECT_EQ(count(log, " Computing gradients from the integrals in memory.\n") > 0, held) << log;
      EXPECT_EQ(count(log,
                      " Integrals of the response equations recomputed for every product, as IOp(1014/20) "
                      "asks.\n"),
                way == 1 ? 1 : 0)
          << log;
      EXPECT_EQ(count(log,
                      " Integrals of the response equations recomputed for every product: the equations of "
                      "the nuclear degrees take the direct products.\n"),
                way == 0 && !c.mem ? 1 : 0)
          << log;
      EXPECT_EQ(count(log, " Normal termination"), 1) << log;
      got[way] = poltab(log);
      ASSERT_EQ(got[way].size(), 6u) << log;
      if (c.ref[0] != 0.0) {
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[way][k], c.ref[k], c.tol) << k;
      }
    }
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[0][k], got[1][k], 1.01e-8) << k;
  }
}

// Where the three forms do not fit, link 1014 says so and names the
// Memory= that holds them (water's first singlet at Memory=100MB, below
// the forms' reserve of 2^24 words); at that memory the forms are held,
// and the polarizability is the same either way, and that of the field
// differences above.  Before, the job went direct without a word and
// said " Computing gradients using direct method." as it does now; with
// the forms it said so too.
TEST_F(CisPolJob, FormsThatDoNotFitNameTheMemoryThatHoldsThem) {
  const double ref[6] = {3.00067859, 0.0, 81.82391522, 0.0, 0.0, 4.55890222};
  const std::string small = routed("cispolw", " Memory=100MB", "cispolws");
  const std::string tag = " Integrals of the response equations recomputed for every product: 3 forms of ";
  ASSERT_EQ(count(small, tag), 1) << small;
  const std::size_t p = small.find("; Memory=", small.find(tag));
  ASSERT_NE(p, std::string::npos) << small;
  EXPECT_NE(small.find(" do not fit; Memory=", small.find(tag)), std::string::npos) << small;
  const std::string mem = small.substr(p + 9, small.find("MB would hold them.\n", p) - p - 9);
  EXPECT_EQ(count(small, " Integrals of the response equations in memory"), 0) << small;
  EXPECT_EQ(count(small, " Computing gradients from the integrals in memory."), 0) << small;
  EXPECT_GT(count(small, " Computing gradients using direct method."), 0) << small;
  SCOPED_TRACE("Memory=" + mem + "MB");
  const std::string big = routed("cispolw", " Memory=" + mem + "MB", "cispolwb");
  EXPECT_EQ(count(big, " Integrals of the response equations in memory: 3 forms of "), 1) << big;
  EXPECT_EQ(count(big, tag), 0) << big;
  const std::vector<double> a = poltab(small), b = poltab(big);
  ASSERT_EQ(a.size(), 6u) << small;
  ASSERT_EQ(b.size(), 6u) << big;
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(a[k], ref[k], 1e-4) << k;
    EXPECT_NEAR(a[k], b[k], 1.01e-8) << k;
  }
}

// RHF on an open shell is a restricted open shell, which only link 1014
// learns: it ends the job with a message naming UHF.
TEST_F(CisPolJob, RestrictedOpenShellEndsLink1014) {
  std::FILE* f = std::fopen((work / "rohfpol.com").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fprintf(f, "# RHF/STO-3G Polar NoSymm\n\nOH, a restricted open shell\n\n0 2\nO 0.0 0.0 0.0\nH 0.0 0.0 0.97\n\n");
  std::fclose(f);
  const Result r = run({Morvane, "rohfpol"});
  EXPECT_NE(r.status, 0);
  const std::string log = slurp(work / "rohfpol.log");
  EXPECT_NE(log.find("The polarizability of a restricted open-shell (ROHF) wavefunction is not computed in this "
                     "build: that of UHF is (UHF Polar)."),
            std::string::npos)
      << log;
  EXPECT_EQ(count(log, " Incrementing Polarizabilities"), 0) << log;
}

// One component of a degenerate state (CH3F's first E singlet and triplet,
// C3v and without symmetry) has no polarizability or force constants of
// its own: link 1014 says so before any work, naming the state's partner,
// where its response equations ran 60-96 iterations and ended "Response
// equations for Tx did not converge.".
TEST_F(CisPolJob, AComponentOfADegenerateStateIsRefusedAtOnce) {
  struct Case {
    const char* job;
    const char* msg;
  };
  for (const Case& c :
       {Case{"cispoldeg", " The requested state 2 is one component of a degenerate state with state 1 (excitation "
                          "energy "},
        Case{"cispoldegt", " The requested state 1 is one component of a degenerate state with state 2 (excitation "
                           "energy "},
        Case{"cispoldegf", " The requested state 1 is one component of a degenerate state with state 2 (excitation "
                           "energy "}}) {
    SCOPED_TRACE(c.job);
    const std::string log = job(c.job, 1);
    const std::size_t at = log.find(c.msg);
    ASSERT_NE(at, std::string::npos) << log;
    const bool freq = std::string(c.job) == "cispoldegf";
    EXPECT_EQ(count(log.substr(at), freq ? " hartree): the force constants and polarizability of one component are "
                                           "not defined, since a displacement or a field mixes the components."
                                         : " hartree): the polarizability of one component is not defined, since a "
                                           "field mixes the components."),
              1)
        << log;
    EXPECT_EQ(count(log, "Response equations for Tx"), 0) << log;
    EXPECT_EQ(count(log, "Max Tx.T"), 0) << log;
    EXPECT_EQ(count(log, " Error termination in ML1014"), 1) << log;
  }
}

// Polar with a method that has no polarizability here, or with the
// gradient, ends the job before any link.
TEST_F(CisPolJob, RefusedRoutes) {
  struct Case {
    const char* route;
    const char* msg;
  };
  for (const Case& c :
       {Case{"# HF/STO-3G CIS(Root=1) Polar Force", "Route keywords \"Polar\" and \"Gradient\" exclude each other"},
        Case{"# HF/STO-3G TDHF CIS Polar", "exclude each other"},
        Case{"# B3LYP/STO-3G Polar",
             "Route keywords \"B3LYP\" and \"Polar\" exclude each other: the response of a "
             "density functional's SCF"},
        Case{"# B3LYP/STO-3G CIS(Root=1) Polar", "Route keywords \"B3LYP\" and \"Polar\" exclude each other"},
        Case{"# MP2/STO-3G Polar", "Route keywords \"MP2\" and \"Polar\" exclude each other: the MP2 polarizability"},
        Case{"# ROHF/STO-3G Polar", "Route keywords \"ROHF\" and \"Polar\" exclude each other"},
        Case{"# CNDO Polar", "Route keywords \"CNDO\" and \"Polar\" exclude each other"},
        Case{"# HF/STO-3G IsoSolv Polar", "Route keywords \"IsoSolv\" and \"Polar\" exclude each other"}}) {
    SCOPED_TRACE(c.route);
    std::FILE* f = std::fopen((work / "bad.com").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "%s\n\nrefused\n\n0 1\nH 0 0 0\nH 0 0 0.74\n\n", c.route);
    std::fclose(f);
    const Result r = run({Morvane, "bad"});
    EXPECT_NE(r.status, 0);
    const std::string log = slurp(work / "bad.log");
    EXPECT_NE((log + r.err).find(c.msg), std::string::npos) << log << r.err;
    EXPECT_EQ(count(log, "(Enter"), 1) << log;  // link 1 alone
  }
}

}  // namespace
}  // namespace mrvjob
