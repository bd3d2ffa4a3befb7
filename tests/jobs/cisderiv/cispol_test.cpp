// The polarizability of a CIS state in whole jobs (CIS(Root=1) Polar:
// links 914 and 1014): water 6-31G*'s first singlet and the NH2 doublet's
// first state (UHF), against central differences of the state's relaxed
// dipole in a uniform field; the routes that Polar refuses.
#include <cstdio>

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

// The frozen-core polarizability of ammonia's first singlet (6-31G, the
// nitrogen 1s orbital frozen: IOp(914/10=1)) against second differences
// of the CI-singles energy of that state in a uniform field over Psi4
// 1.3.2's SCF in the field, the core frozen in the field too
// (cispolf_psi4.py; F = 5e-4, 1e-3 and 2e-3 au combined; excitation
// energy 0.3219941587 hartree): zy is small but not zero (the geometry is
// not quite C3v), xy and xz vanish by the mirror plane x -> -x.  Every
// element within 5e-5: yy, zz and zy agree to 1e-6, xx is 2.8e-5 above.
// Without the frozen-active blocks of the state's relaxed density in link
// 1014's terms, xx, yy and zy were 7.4e-4, 5.1e-4 and 4.0e-3 off, which a
// tolerance of 1e-4 of the largest element let through.
TEST_F(CisPolJob, FrozenCoreAgainstFieldDifferencesOfPsi4) {
  // xx, yx, yy, zx, zy, zz
  const double ref[6] = {55.786595, 0.0, 55.792310, 0.0, 0.000319, 4.861475};
  const std::string log = job("cispolf", 0);
  const std::vector<double> p = poltab(log);
  ASSERT_EQ(p.size(), 6u) << log;
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(p[k], ref[k], 5e-5) << k;
  EXPECT_GE(count(log, " Frozen-core window:  NFC=   1 NFV=   0."), 1) << log;
  const std::vector<State> s = states(log);
  ASSERT_FALSE(s.empty()) << log;
  EXPECT_NEAR(s[0].e, 0.3219941587, 1e-8) << log;
}

// Polar without CIS, or with the gradient, ends the job before any link.
TEST_F(CisPolJob, RefusedRoutes) {
  struct Case {
    const char* route;
    const char* msg;
  };
  for (const Case& c :
       {Case{"# HF/STO-3G Polar", "Route keyword \"Polar\" needs CIS"},
        Case{"# HF/STO-3G CIS(Root=1) Polar Force", "Route keywords \"Polar\" and \"Gradient\" exclude each other"},
        Case{"# HF/STO-3G TDHF CIS Polar", "exclude each other"}}) {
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
