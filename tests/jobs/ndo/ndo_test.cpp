// Jobs of the NDO semi-empirical methods (CNDO/2, INDO/2, ZINDO/S):
// energies against closed forms written here from the methods' formulas,
// invariance under rotation and translation, restricted against
// unrestricted, open shells, every tabulated element, and what is refused.
// The integrals themselves are checked against independent programs,
// MolDS 0.3.1 and MOPAC 22.0.6, in util/ndo/ndoref_test.cpp: MolDS converts
// electronvolts with another factor than the suite's, and MOPAC's total
// energies follow a convention of their own, so their energies cannot be
// frozen here.
#include <cmath>
#include <string>

#include "jobrun.h"

namespace mrvjob {

namespace {

class NdoJob : public JobDir {
 protected:
  // The job Name of H2 at R = 1.4 bohr, restricted and unrestricted, and
  // the hydrogen atom: integrals generated in each of the three steps (Gen,
  // the method as the log names it), the H2 nuclear repulsion twice, and
  // the energies EH2 of H2 and EH of the atom.  Log is the job's log.
  void h2job(const std::string& Name, const std::string& Gen, double EH2, double EH, std::string& Log) {
    Log = job(Name, 0);
    EXPECT_EQ(count(Log, " Generate " + Gen + " integrals.\n"), 3) << Log;
    EXPECT_EQ(count(Log, " NDO Nuclear repulsion=   0.7142857143 Hartrees.\n"), 2) << Log;
    const std::vector<Done> d = dones(Log);
    ASSERT_EQ(d.size(), 3u) << Log;
    EXPECT_NEAR(d[0].e, EH2, 1e-9);
    EXPECT_NEAR(d[1].e, EH2, 1e-9);
    EXPECT_NEAR(d[2].e, EH, 1e-9);
    // The SCF's lines name the method, and leave out the kinetic energy
    // and the virial ratio, which a valence-only Hamiltonian does not
    // define.
    const std::string m = Gen.substr(0, Gen.find_last_not_of(' ') + 1);
    EXPECT_EQ(count(Log, " SCF Done:  E(R" + m + ") ="), 1) << Log;
    EXPECT_EQ(count(Log, " SCF Done:  E(U" + m + ") ="), 2) << Log;
    EXPECT_EQ(count(Log, "E(RHF)") + count(Log, "E(UHF)") + count(Log, " KE=") + count(Log, "-V/T"), 0) << Log;
  }
};

// <S**2> of every " S**2 =" line of a log.
std::vector<double> s2s(const std::string& Log) {
  std::vector<double> v;
  const std::string key = "S**2   =";
  for (std::size_t p = 0; (p = Log.find(key, p)) != std::string::npos; ++p)
    v.push_back(std::strtod(Log.c_str() + p + key.size(), nullptr));
  return v;
}

// H2 at R = 1.4 bohr in CNDO/2, by hand.  Slater 1s functions of exponent
// z = 1.2 (Pople and Segal): overlap S = exp(-p)(1 + p + p^2/3), p = zR;
// one-centre F0 = 5z/8; two-centre gamma = 1/R - exp(-2zR)(1/R + 11z/8 +
// 3z^2 R/4 + z^3 R^2/6) (Roothaan).  With 1/2(I+A) = 7.176 eV and beta0 =
// -9 eV (27.21 eV a hartree):
//   H11 = -7.176/27.21 - F0/2 - gamma,   H12 = -9/27.21 S,
// and the two functions equally occupied (P11 = P22 = P12 = 1):
//   F11 = H11 + F0/2 + gamma,   F12 = H12 - gamma/2,
//   E = H11 + F11 + H12 + F12 + 1/R.
// Unrestricted, the closed shell gives the same.  The hydrogen atom (one
// alpha electron, no two-electron energy) has E = H11 of the atom alone =
// -7.176/27.21 - F0/2.
TEST_F(NdoJob, HydrogenMoleculeAndAtomAgainstClosedForms) {
  const double z = 1.2, r = 1.4, ev = 27.21, p = z * r;
  const double s = std::exp(-p) * (1 + p + p * p / 3), f0 = 5 * z / 8;
  const double g = 1 / r - std::exp(-2 * z * r) * (1 / r + 11 * z / 8 + 3 * z * z * r / 4 + z * z * z * r * r / 6);
  const double h11 = -7.176 / ev - f0 / 2 - g, h12 = -9.0 / ev * s;
  const double f11 = h11 + f0 / 2 + g, f12 = h12 - g / 2;
  const double eh2 = h11 + f11 + h12 + f12 + 1 / r, eh = -7.176 / ev - f0 / 2;
  std::string log;
  ASSERT_NO_FATAL_FAILURE(h2job("ndoh2", "CNDO/2 ", eh2, eh, log));
}

// H2 at R = 1.4 bohr and the hydrogen atom in ZINDO/S, by hand.  As for
// CNDO/2 above, with ZINDO/S's own pieces: gamma of the Mataga-Nishimoto
// form 1.2 / (R + 2.4 / (F0_A + F0_B)) with F0 = 12.85 eV, U = -I = -13.06
// eV, beta = -12 eV (the s-s overlap is not weighted), and the
// electronvolt of the physical constants (CODATA 2018: the hartree
// 4.3597447222071e-18 J over the elementary charge 1.602176634e-19 C).
// H2 restricted and unrestricted; the atom's energy is U.
TEST_F(NdoJob, ZindoSHydrogenAgainstClosedForms) {
  const double z = 1.2, r = 1.4, ev = 4.3597447222071e-18 / 1.602176634e-19, p = z * r;
  const double s = std::exp(-p) * (1 + p + p * p / 3), f0 = 12.85 / ev, g = 1.2 / (r + 2.4 / (2 * f0));
  const double h11 = -13.06 / ev - g, h12 = -12.0 / ev * s;
  const double f11 = h11 + f0 / 2 + g, f12 = h12 - g / 2;
  const double eh2 = h11 + f11 + h12 + f12 + 1 / r, eh = -13.06 / ev;
  std::string log;
  ASSERT_NO_FATAL_FAILURE(h2job("ndozinh2", "ZINDO/S", eh2, eh, log));
}

// Linear H3+ (spacing R = 1.65 bohr) in CNDO/2, by hand: two kinds of site
// (the ends and the middle), so the charge moves between them and the
// gamma at R and 2R and the attraction sums of the core Hamiltonian all
// count.  Same Slater 1s formulas and parameters as for H2 above; the
// basis is orthogonal, and for a closed shell with one function per atom
//   F(mu,mu) = H(mu,mu) + P(mu,mu) F0 / 2 + sum_{B != A} P(B,B) gamma_AB,
//   F(mu,nu) = H(mu,nu) - P(mu,nu) gamma_AB / 2,
//   E = 1/2 sum P(mu,nu) (H(mu,nu) + F(mu,nu)) + 2/R + 1/(2R).
// The occupied orbital is (a, b, a): in the basis (phi1 + phi3)/sqrt(2),
// phi2 the Fock matrix is the 2 x 2 [[F11 + F13, sqrt(2) F12], [sqrt(2)
// F12, F22]], whose lower root is taken in closed form; the density is
// iterated to a fixed point.
TEST_F(NdoJob, LinearH3PlusAgainstAHandSolution) {
  const double z = 1.2, r = 1.65, ev = 27.21, f0 = 5 * z / 8;
  auto ovl = [&](double d) { return std::exp(-z * d) * (1 + z * d + z * z * d * d / 3); };
  auto gam = [&](double d) {
    return 1 / d - std::exp(-2 * z * d) * (1 / d + 11 * z / 8 + 3 * z * z * d / 4 + z * z * z * d * d / 6);
  };
  const double g1 = gam(r), g2 = gam(2 * r), u = -7.176 / ev - f0 / 2;
  const double h11 = u - g1 - g2, h22 = u - 2 * g1, h12 = -9.0 / ev * ovl(r), h13 = -9.0 / ev * ovl(2 * r);
  double a = 1 / std::sqrt(3.0), b = a, e = 0;  // orbital (a, b, a)
  for (int it = 0; it < 500; ++it) {
    const double p11 = 2 * a * a, p22 = 2 * b * b, p12 = 2 * a * b, p13 = 2 * a * a;
    const double f11 = h11 + p11 * f0 / 2 + p22 * g1 + p11 * g2, f22 = h22 + p22 * f0 / 2 + 2 * p11 * g1;
    const double f12 = h12 - p12 * g1 / 2, f13 = h13 - p13 * g2 / 2;
    e = 0.5 * (2 * p11 * (h11 + f11) + p22 * (h22 + f22) + 4 * p12 * (h12 + f12) + 2 * p13 * (h13 + f13)) + 2 / r +
        1 / (2 * r);
    // Lower root of [[x, y], [y, w]] and its vector.
    const double x = f11 + f13, w = f22, y = std::sqrt(2.0) * f12;
    const double lo = 0.5 * (x + w) - std::sqrt(0.25 * (x - w) * (x - w) + y * y);
    double vg = y, v2 = lo - x;
    const double nv = std::hypot(vg, v2);
    vg /= nv, v2 /= nv;
    if (v2 < 0) vg = -vg, v2 = -v2;
    a = vg / std::sqrt(2.0), b = v2;
  }
  const std::string log = job("ndoh3p", 0);
  const std::vector<Done> d = dones(log);
  ASSERT_EQ(d.size(), 1u) << log;
  EXPECT_NEAR(d[0].e, e, 1e-9);
  // The middle atom does not hold the same charge as the ends.
  EXPECT_GT(std::fabs(b * b - a * a), 1e-3);
}

// Water in three places: as input, rotated, rotated and moved (and
// unrestricted): the energies agree to 1e-10, in CNDO/2 and in INDO/2
// (whose one-centre exchange makes it differ from CNDO/2); hydrogen
// sulfide the same in CNDO/2, with the 3s and 3p functions of sulfur;
// formaldehyde in ZINDO/S, whose sigma and pi weights of the p-p overlaps
// are taken about each bond and so must turn with the molecule, and
// hydrogen sulfide in ZINDO/S.
TEST_F(NdoJob, EnergiesDoNotDependOnWhereTheMoleculeIs) {
  double e[5] = {0, 0, 0, 0, 0};
  int k = 0;
  for (const char* name : {"ndocndowat", "ndoindowat", "ndocndoh2s", "ndozinh2co", "ndozinh2s"}) {
    SCOPED_TRACE(name);
    const std::string log = job(name, 0);
    const std::vector<Done> d = dones(log);
    ASSERT_EQ(d.size(), 3u) << log;
    EXPECT_NEAR(d[1].e, d[0].e, 1e-10);
    EXPECT_NEAR(d[2].e, d[0].e, 1e-10);
    e[k++] = d[0].e;
  }
  EXPECT_GT(std::fabs(e[0] - e[1]), 1e-3);
  // Valence-only energies of a few tens of hartree, nothing like the
  // all-electron -76.
  EXPECT_LT(e[0], -15.0);
  EXPECT_GT(e[0], -25.0);
  EXPECT_LT(e[2], -5.0);
  EXPECT_GT(e[2], -15.0);
}

// Radicals, unrestricted: the methyl radical in INDO/2 and CNDO/2, and PH2
// in CNDO/2 (with phosphorus's 3s and 3p); the methyl and amino radicals
// in ZINDO/S: converged, <S**2> close to 3/4.
TEST_F(NdoJob, OpenShellRadicals) {
  const struct {
    const char* name;
    std::size_t jobs;
  } cases[] = {{"ndoch3", 3}, {"ndozinrad", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    const std::vector<Done> d = dones(log);
    ASSERT_EQ(d.size(), c.jobs) << log;
    const std::vector<double> s2 = s2s(log);
    ASSERT_GE(s2.size(), c.jobs) << log;
    for (double v : s2) {
      EXPECT_GE(v, 0.75 - 1e-6);
      EXPECT_LT(v, 0.77);
    }
  }
}

// One molecule for every element the tables hold: H and Li to F in CNDO/2
// and INDO/2, Na to Cl in CNDO/2: every SCF converges.  (ZINDO/S's H, C, N,
// O and S converge in the H2, formaldehyde, H2S and radical jobs.)
TEST_F(NdoJob, EveryTabulatedElementConverges) {
  struct {
    const char* name;
    std::size_t jobs;
  } cases[] = {{"ndoelem", 10}, {"ndorow3", 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    EXPECT_EQ(dones(log).size(), c.jobs) << log;
    EXPECT_EQ(count(log, " Normal termination of Morvane"), static_cast<int>(c.jobs)) << log;
    EXPECT_EQ(count(log, "Convergence failure"), 0) << log;
  }
}

// ZINDO/S atoms with d functions or a d shell in the core, by hand (eV
// parameters, the electronvolt of the physical constants):
//   Cu+ (d10, core charge 11 less one): in a filled shell every d function
//   sees the same field, sum over d' of 2(dd|d'd') - (dd'|dd') = 9 A(d,d),
//   A(d,d) = F0dd - 2(F2dd + F4dd)/63, so E = 10 U_d + 5 x 9 A(d,d) with
//   U_d averaged over d9 s2 (weight 0.0956; I_d 15.87) and d10 s1 (0.9044;
//   10.67): U_d = 0.0956 (-15.87 - 2 A(s,d) - 8 A(d,d)) + 0.9044 (-10.67
//   - A(s,d) - 9 A(d,d)), A(s,d) = F0sd - G2sd/10; F0sd 9.01, F0dd 13.84,
//   G2sd 0.552968, F2dd 10.660133, F4dd 7.186725;
//   Zn and Mg (s2; zinc's 3d in the core): E = 2 U_s + F0 = -2 I_s - F0
//   with I_s, F0 = 9.36, 7.98 (Zn) and 8.11, 4.79 (Mg).
TEST_F(NdoJob, ZindoSAtomsAgainstClosedForms) {
  const double ev = 4.3597447222071e-18 / 1.602176634e-19;
  const double f0sd = 9.01 / ev, f0dd = 13.84 / ev, g2sd = 0.552968 / ev, f2dd = 10.660133 / ev, f4dd = 7.186725 / ev;
  const double asd = f0sd - g2sd / 10, add = f0dd - 2 * (f2dd + f4dd) / 63;
  const double ud = 0.0956 * (-15.87 / ev - 2 * asd - 8 * add) + 0.9044 * (-10.67 / ev - asd - 9 * add);
  const std::string log = job("ndozinatm", 0);
  const std::vector<Done> d = dones(log);
  ASSERT_EQ(d.size(), 3u) << log;
  EXPECT_NEAR(d[0].e, 10 * ud + 45 * add, 1e-9);
  EXPECT_NEAR(d[1].e, (-2 * 9.36 - 7.98) / ev, 1e-9);
  EXPECT_NEAR(d[2].e, (-2 * 8.11 - 4.79) / ev, 1e-9);
}

// Closed shells of the ZINDO/S elements beyond H, C, N, O and S converge
// through the links: TiCl4 (tetrahedral, Ti-Cl 2.179 A), MgF2 (linear,
// 1.77 A), ZnCl2, Fe(CO)5 and [CuCl2]-; and one molecule for each of Li,
// Be, B, Na, Al, Si, P, K, Ca, Br, Y to Rh, Ag, I and Au (LiF, BeF2, BF3,
// NaCl, AlCl3, SiH4, PH3, KCl, CaF2, HBr, YCl3, ZrCl4, [NbCl6]-, MoF6,
// [TcF6]+, RuO4, [RhCl6]3-, [AgCl2]-, I2, [AuCl2]-).  (Their orbital
// energies are compared with an independent program in
// util/ndo/ndoref_test.cpp, the same molecules but for [RuCl6]4- in place
// of RuO4, whose oxygen that program does not share; the tetraanion's
// SCF from the core guess takes some 200 cycles.)
TEST_F(NdoJob, ZindoSClosedShellsConverge) {
  struct {
    const char* name;
    int jobs;
  } cases[] = {{"ndozinmet", 5}, {"ndozinnew", 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    EXPECT_EQ(dones(log).size(), static_cast<std::size_t>(c.jobs)) << log;
    EXPECT_EQ(count(log, " Normal termination of Morvane"), c.jobs) << log;
    EXPECT_EQ(count(log, "Convergence failure"), 0) << log;
    EXPECT_EQ(count(log, " Generate ZINDO/S integrals.\n"), c.jobs) << log;
  }
}

// A distorted TiCl4 (closed shell) and a distorted high-spin FeCl4-
// (sextet, unrestricted) each as input, rotated, and rotated and moved: the
// one-centre integrals among the d functions (such as (px dz2|px dx2-y2))
// and the d overlaps must turn with the molecule for the energy to stay
// (1e-10).  The sextet's <S**2> is close to 35/4, and so is the
// tetrachlorocuprate(II) doublet's to 3/4.
TEST_F(NdoJob, ZindoSMetalsInvariantAndOpenShells) {
  const std::string log = job("ndozinrot", 0);
  const std::vector<Done> d = dones(log);
  ASSERT_EQ(d.size(), 6u) << log;
  for (int k : {0, 3}) {
    EXPECT_NEAR(d[k + 1].e, d[k].e, 1e-10);
    EXPECT_NEAR(d[k + 2].e, d[k].e, 1e-10);
  }
  const std::vector<double> s2 = s2s(log);
  ASSERT_EQ(s2.size(), 6u) << log;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(s2[k], 0.0);
  for (int k = 3; k < 6; ++k) {
    EXPECT_GE(s2[k], 8.75 - 1e-6);
    EXPECT_LT(s2[k], 8.77);
  }
  const std::string opn = job("ndozinopn", 0);
  ASSERT_EQ(dones(opn).size(), 1u) << opn;
  const std::vector<double> s2o = s2s(opn);
  ASSERT_EQ(s2o.size(), 1u) << opn;
  EXPECT_GE(s2o[0], 0.75 - 1e-6);
  EXPECT_LT(s2o[0], 0.77);
}

// Refused: an element the method has no parameters for (the element and
// the method named, and no internal line after them), a basis set named with an NDO method, a direct SCF,
// ZINDO/1 (no parameters in this build) and gallium in ZINDO/S.
TEST_F(NdoJob, WhatIsRefused) {
  std::string log = job("ndobad", 1);
  EXPECT_NE(log.find(" No CNDO/2 parameters for element K (atom 1).\n Error termination in ML302"), std::string::npos)
      << log;
  // Atoms at one place: link 101 ends the job (there is no basis step to
  // find them), before any cycle of "E= NaN" or an energy of 5.3D+08.
  for (const char* name : {"ndosame", "ndonear"}) {
    log = job(name, 1);
    EXPECT_NE(log.find(" Atoms 1 and 2 are at the same place.\n Error termination in ML101, status 1.\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(count(log, "(Enter "), 2) << log;  // links 1 and 101
  }
  log = job("ndobas", 1);
  EXPECT_NE(log.find("Route keywords \"CNDO\" and \"STO-3G\" exclude each other"), std::string::npos) << log;
  // The integrals are on the integral file, which a direct SCF does not read.
  log = job("ndodir", 1);
  EXPECT_NE(log.find("which a direct SCF does not read (SCF=Conventional)."), std::string::npos) << log;
  EXPECT_EQ(donee(log), 0.0);
  log = job("ndozin", 1);
  EXPECT_NE(log.find(" Generate ZINDO/1 integrals.\n No ZINDO/1 parameters for element H (atom 1).\n"
                     " Error termination in ML302"),
            std::string::npos)
      << log;
  log = job("ndozins", 1);
  EXPECT_NE(log.find(" Generate ZINDO/S integrals.\n No ZINDO/S parameters for element Ga (atom 1).\n"
                     " Error termination in ML302"),
            std::string::npos)
      << log;
  EXPECT_EQ(count(log, "ZDOMap"), 0) << log;
}

}  // namespace
}  // namespace mrvjob
