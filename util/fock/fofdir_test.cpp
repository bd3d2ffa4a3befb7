/*
 * Tests the direct builder three ways. It compares the two-electron energy from core-Hamiltonian
 * densities with stored reference values. It checks the result against fockjk's separate Coulomb
 * and exchange matrices for several exact-exchange factors and control words. It confirms that
 * invalid arguments end with an ErrorEnd whose message names the problem.
 */
#include "util/fock/fofdir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sys/stop.h"
#include "testing/intfix.h"
#include "util/ints/fockjk.h"
#include "util/linalg/linalg.h"

namespace mrv {
namespace {

using namespace intfix;
using Eigen::MatrixXd;

// The SCF's two-electron energy E2 = 1/2 (tr(FA PA) + tr(FB PB)) from the
// builder, for core-Hamiltonian densities, against Psi4 1.3.2:
// E2 = 1/2 [tr(Dt J(Dt)) - tr(Da K(Da)) - tr(Db K(Db))] (see
// integrals_test.cpp for the densities and geometries).
TEST_F(IntFix, FofdirGivesTheTwoElectronEnergy) {
  struct {
    const Mol3* mol;
    const char* basis;
    int ovr;
    double e2;
  } cases[] = {
      {&H2O, "6-31G*", -1, 57.315787460955}, {&H2O, "cc-pVDZ", -1, 57.439856929297},
      {&NH2, "6-31G*", -1, 41.128211235282}, {&CH2, "6-31G*", -1, 28.392743711741},
      {&NH2, "STO-3G", -1, 32.537449040312}, {&H2O, "STO-3G", -1, 44.937040354782},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mol->name) + " " + c.basis);
    int purd, purf;
    int n = basis(*c.mol, c.basis, c.ovr, purd, purf);
    OneE m = onee(purd, purf, n, *c.mol);
    MatrixXd S = unpack(m.S, n), H = unpack(m.T, n) - unpack(m.V, n);
    const long ntt = static_cast<long>(n) * (n + 1) / 2;
    // FB starts at 99 so that the two-set closed-shell call is seen to overwrite it.
    std::vector<double> PA(ntt), PB(ntt), FA(ntt), FB(ntt, 99.0);
    pack(coreden(S, H, c.mol->nae), PA.data());
    pack(coreden(S, H, c.mol->nbe), PB.data());
    if (c.mol->nae == c.mol->nbe) {
      // Closed shell, one set and two sets held.
      fofdir(0, 0, 1, purd, purf, n, PA.data(), nullptr, 0.0, 1.0, FA.data(), nullptr);
      // With Dt = 2 PA, 1/2 [tr(Dt J(Dt)) - 2 tr(PA K(PA))] = 2 tr(PA J(PA)) - tr(PA K(PA)) =
      // tr(FA PA), so one trace gives E2.
      EXPECT_NEAR(scftrc(FA.data(), PA.data(), n, 1), c.e2, 1e-9);
      std::vector<double> FA1 = FA;
      fofdir(0, 0, 2, purd, purf, n, PA.data(), PA.data(), 0.0, 1.0, FA.data(), FB.data());
      // The comparison is exact: holding a second set must not change FA at all.
      EXPECT_EQ(FA, FA1);
      EXPECT_EQ(FB, FA);
      EXPECT_NEAR(0.5 * (scftrc(FA.data(), PA.data(), n, 1) + scftrc(FB.data(), PA.data(), n, 1)), c.e2, 1e-9);
    }
    // Open shell (for a closed shell with equal densities it must agree).
    fofdir(0, 1, 2, purd, purf, n, PA.data(), PB.data(), 0.0, 1.0, FA.data(), FB.data());
    EXPECT_NEAR(0.5 * (scftrc(FA.data(), PA.data(), n, 1) + scftrc(FB.data(), PB.data(), n, 1)), c.e2, 1e-9);
  }
}

// The parts the builder combines, checked piece by piece against fockjk:
// the exact-exchange factor, the Coulomb-only control word and the spins.
TEST_F(IntFix, FofdirCombinesCoulombAndExchangeAsItsContractSays) {
  int purd, purf;
  int n = basis(NH2, "6-31G*", 0, purd, purf);
  const long ntt = static_cast<long>(n) * (n + 1) / 2;
  OneE m = onee(purd, purf, n, NH2);
  MatrixXd S = unpack(m.S, n), H = unpack(m.T, n) - unpack(m.V, n);
  std::vector<double> P(2 * ntt);
  pack(coreden(S, H, 5), P.data());
  // Five and four occupied orbitals give the open-shell pair PA and PB, stored one after the other
  // at offset ntt.
  pack(coreden(S, H, 4), P.data() + ntt);
  std::vector<double> J(2 * ntt), K(2 * ntt);
  // With two sets, fockjk gives J and K for each density, the second set at offset ntt.
  fockjk(purd, purf, 2, P.data(), 0.0, J.data(), K.data());
  const double* PA = P.data();
  const double* PB = P.data() + ntt;
  std::vector<double> FA(ntt), FB(ntt);
  auto maxdiff = [&](const std::vector<double>& f, auto ref) {
    double d = 0;
    for (long i = 0; i < ntt; ++i) d = std::max(d, std::abs(f[i] - ref(i)));
    return d;
  };
  // a = 0 leaves the Coulomb part alone, and 0.2 scales the exchange.
  for (double a : {1.0, 0.2, 0.0}) {
    SCOPED_TRACE(a);
    fofdir(10, 1, 2, purd, purf, n, PA, PB, 0.0, a, FA.data(), FB.data());
    EXPECT_LT(maxdiff(FA, [&](long i) { return J[i] + J[ntt + i] - a * K[i]; }), 1e-12);
    EXPECT_LT(maxdiff(FB, [&](long i) { return J[i] + J[ntt + i] - a * K[ntt + i]; }), 1e-12);
    fofdir(0, 0, 1, purd, purf, n, PA, nullptr, 0.0, a, FA.data(), nullptr);
    EXPECT_LT(maxdiff(FA, [&](long i) { return 2 * J[i] - a * K[i]; }), 1e-12);
  }
  // Hundreds digit 5: J of the total density only; FB untouched.
  std::vector<double> Pt(ntt);
  for (long i = 0; i < ntt; ++i) Pt[i] = PA[i] + PB[i];
  std::fill(FB.begin(), FB.end(), 7.0);
  // Hundreds digit 5: PA is taken as the total density and PB is ignored, so FA should be J(PA) +
  // J(PB) and FB should stay at 7.
  fofdir(1510, 1, 2, purd, purf, n, Pt.data(), PB, 0.0, 1.0, FA.data(), FB.data());
  EXPECT_LT(maxdiff(FA, [&](long i) { return J[i] + J[ntt + i]; }), 1e-12);
  EXPECT_EQ(FB, std::vector<double>(ntt, 7.0));
}

TEST_F(IntFix, FofdirRefusesWhatItCannotDo) {
  int purd, purf;
  int n = basis(H2O, "6-31G*", -1, purd, purf);
  const long ntt = static_cast<long>(n) * (n + 1) / 2;
  std::vector<double> P(ntt, 0.0), F(ntt), G(ntt);
  struct {
    int icntrl, ispin, nset, n;
    const char* what;
  } cases[] = {
      {0, 0, 1, n + 1, "basis functions asked for"},
      {0, 1, 1, n, "two density sets"},
      {0, 2, 2, n, "spin count"},
      {0, 0, 3, n, "density sets"},
  };
  for (const auto& c : cases) {
    std::string msg;
    // Each case breaks exactly one argument: too many functions, open shell with one set, spin 2
    // and three sets.
    try {
      fofdir(c.icntrl, c.ispin, c.nset, purd, purf, c.n, P.data(), P.data(), 0.0, 1.0, F.data(), G.data());
    } catch (const ErrorEnd& e) {
      msg = e.message;
    }
    // If nothing throws, msg stays empty and the find fails, so a missing error is caught too.
    EXPECT_NE(msg.find(c.what), std::string::npos) << msg;
  }
}

}  // namespace
}  // namespace mrv
