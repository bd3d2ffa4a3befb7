#include "util/ints/denbas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "testing/errcapt.h"
#include "testing/intfix.h"
#include "util/ints/integrals.h"
#include "util/rwf/ilsw.h"

namespace mrv {
namespace {

using namespace intfix;

// The filter lists name the matrices of each pass; denbas fills them in
// that order, from the integral layer, with d and f as switches 2 and 16
// say.  Switches live in memory here (no read-write file is open).
TEST_F(IntFix, DenbasFillsTheMatricesOfItsFilterList) {
  int4 nst = 0, nv = 0, ist[50], iv[50];
  pfl1e(2, nst, ist, nv, iv);
  ASSERT_EQ(nst, 2);
  ASSERT_EQ(nv, 1);
  EXPECT_EQ(ist[0], OpOvl);
  EXPECT_EQ(ist[1], OpKin);
  EXPECT_EQ(iv[0], OpPot);
  EXPECT_EQ(ist[2] + iv[1], 0);
  int purd, purf;
  const int n = basis(H2O, "6-31G*", 0, purd, purf);  // pure d: 18 functions
  ilsw(1, 2, purd);
  ilsw(1, 16, purf);
  const long ntt = static_cast<long>(n) * (n + 1) / 2;
  OneE ref = onee(purd, purf, n, H2O);
  std::vector<double> a(2 * ntt), q(3), xyz(9);
  for (int c = 0; c < 3; ++c) {
    q[c] = Mol.AtmChg[c];
    for (int k = 0; k < 3; ++k) xyz[3 * c + k] = Mol.C[c][k];
  }
  denbas(1, n, xyz.data(), q.data(), 3, a.data(), 1e-13, 0, 1, 0, nst, ist, false);
  EXPECT_EQ(std::vector<double>(a.begin(), a.begin() + ntt), ref.S);
  EXPECT_EQ(std::vector<double>(a.begin() + ntt, a.end()), ref.T);
  denbas(3, n, xyz.data(), q.data(), 3, a.data(), 1e-13, 0, 1, 0, nv, iv, false);
  EXPECT_EQ(std::vector<double>(a.begin(), a.begin() + ntt), ref.V);
  // The list decides: the kinetic energy alone comes first.
  const int4 kin[1] = {OpKin};
  denbas(1, n, xyz.data(), q.data(), 3, a.data(), 1e-13, 0, 1, 0, 1, kin, false);
  EXPECT_EQ(std::vector<double>(a.begin(), a.begin() + ntt), ref.T);

  EXPECT_NE(errcapt([&] {
              denbas(1, n + 1, xyz.data(), q.data(), 3, a.data(), 0, 0, 1, 0, nst, ist, false);
            }).find("denbas: the basis set has 18 functions with these d and f functions, but NBasis is 19."),
            std::string::npos);
  EXPECT_NE(errcapt([&] {
              denbas(3, n, xyz.data(), q.data(), 3, a.data(), 0, 0, 1, 0, nst, ist, false);
            }).find("overlap or kinetic energy asked of the potential pass"),
            std::string::npos);
  EXPECT_NE(errcapt([&] {
              denbas(1, n, xyz.data(), q.data(), 3, a.data(), 0, 1, 2, 0, nst, ist, false);
            }).find("over symmetry operations are not provided"),
            std::string::npos);
  EXPECT_NE(errcapt([&] {
              denbas(1, n, xyz.data(), q.data(), 3, a.data(), 0, 0, 1, 0, nst, ist, true);
            }).find("sparse storage of the integrals is not provided"),
            std::string::npos);
}

// The cutoff of the potential pass: two waters 8 bohr apart, whose pairs
// across the gap have attractions from about 1.0D-3 down to far below
// 1.0D-20.  Each cutoff leaves out only elements smaller than itself, a
// larger one leaves out more, and 0 leaves out nothing.
TEST_F(IntFix, DenbasLeavesOutTheAttractionBelowItsCutoff) {
  atoms({{8, {0, 0, -0.124038860}},
         {1, {0, 1.431430901, 0.984293362}},
         {1, {0, -1.431430901, 0.984293362}},
         {8, {0.5, 0.3, 8.0}},
         {1, {0.5, 1.731430901, 9.108332222}},
         {1, {0.5, -1.131430901, 9.108332222}}});
  int purd, purf, n;
  basisset("6-31G*", -1, -1, purd, purf, n);
  ilsw(1, 2, purd);
  ilsw(1, 16, purf);
  const long ntt = static_cast<long>(n) * (n + 1) / 2;
  std::vector<double> q(6), xyz(18);
  for (int c = 0; c < 6; ++c) {
    q[c] = Mol.AtmChg[c];
    for (int k = 0; k < 3; ++k) xyz[3 * c + k] = Mol.C[c][k];
  }
  int4 nv = 0, nst = 0, iv[50], ist[50];
  pfl1e(2, nst, ist, nv, iv);
  auto pot = [&](double Cutoff) {
    std::vector<double> v(ntt);
    denbas(3, n, xyz.data(), q.data(), 6, v.data(), Cutoff, 0, 1, 0, nv, iv, false);
    return v;
  };
  const std::vector<double> all = pot(0.0);
  const long nonzero = std::count_if(all.begin(), all.end(), [](double v) { return v != 0.0; });
  long before = 0;
  for (double cut : {0.0, 1.0e-20, 1.0e-13, 1.0e-8, 1.0e-4}) {
    SCOPED_TRACE(cut);
    const std::vector<double> v = pot(cut);
    long dropped = 0;
    double off = 0.0;
    for (long k = 0; k < ntt; ++k) {
      if (all[k] != 0.0 && v[k] == 0.0) ++dropped;
      if (v[k] != 0.0) {
        // A pair computed loses only primitive pairs below a hundredth of
        // the cutoff, and its far charges change within rounding.
        EXPECT_NEAR(v[k], all[k], 0.01 * cut + 1e-14 * std::abs(all[k]));
      }
      off = std::max(off, std::abs(v[k] - all[k]));
    }
    if (cut == 0.0) {
      EXPECT_EQ(dropped, 0);
      EXPECT_EQ(off, 0.0);
    } else {
      EXPECT_LT(off, cut);
    }
    EXPECT_GE(dropped, before);
    before = dropped;
  }
  EXPECT_GT(before, 0);
  EXPECT_LT(before, nonzero / 2);  // the waters themselves are whole
}

}  // namespace
}  // namespace mrv
