#include "util/fock/prrfsu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "testing/intfix.h"
#include "testing/maxdiff.h"
#include "testing/raffix.h"
#include "testing/shared.h"
#include "util/base/prfrm.h"
#include "util/fock/fofdir.h"
#include "util/fock/fofmem.h"
#include "util/fock/prmraf.h"
#include "util/fock/regraf.h"

namespace mrv {
namespace {

using namespace intfix;
using Eigen::MatrixXd;

// H2O/6-31G* and the NH2 doublet with the core-Hamiltonian densities, the
// supermatrices in both forms: the forked parts summed equal the serial
// fofmem, closed shell (one or two sets) and open shell, on 1, 2 and 3
// processes; without the sums, FA and FB hold the parent's part 0 alone.
TEST_F(IntFix, ForkedPartsOfTheInMemoryBuildEqualTheSerialBuild) {
  struct {
    const Mol3* mol;
    int ispin, nset;
  } cases[] = {{&H2O, 0, 1}, {&H2O, 0, 2}, {&NH2, 1, 2}};
  Shared sh(100000);
  ASSERT_NE(sh.x, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mol->name) + " spin " + std::to_string(c.ispin) + " sets " + std::to_string(c.nset));
    const CoreCase k = corecase(*c.mol, "6-31G*", -1);
    const auto& [purd, purf, n, n6, ntt, PA, PB] = k;
    for (int form : {-2, 2}) {
      SCOPED_TRACE(form);
      const auto [r1, r2, FA, FB] = rafref(form, c.ispin, c.nset, k);
      for (int np : {1, 2, 3}) {
        SCOPED_TRACE("processes " + std::to_string(np));
        std::vector<double> GA(ntt, 7.0), GB(ntt, 7.0);
        PrRfSu(form, c.ispin, c.nset, purd, purf, n, r1.data(), r2.data(), PA.data(), PB.data(), GA.data(), GB.data(),
               sh.x, sh.n, true, np);
        EXPECT_LT(maxdiff(GA, FA), 1e-12);
        if (c.nset == 2) {
          EXPECT_LT(maxdiff(GB, FB), 1e-12);
        } else {
          EXPECT_EQ(GB, std::vector<double>(ntt, 7.0));
        }
        if (np == 1) continue;
        // Without the sums: part 0 of np.
        std::vector<double> HA(ntt), HB(ntt, 0.0);
        real8 st = -1.0;
        prmraf(form, c.ispin, c.nset, purd, purf, n, r1.data(), r2.data(), PA.data(), PB.data(), HA.data(), HB.data(),
               &st, 0, np);
        if (c.ispin == 0 && c.nset == 2) HB = HA;
        PrRfSu(form, c.ispin, c.nset, purd, purf, n, r1.data(), r2.data(), PA.data(), PB.data(), GA.data(), GB.data(),
               sh.x, sh.n, false, np);
        EXPECT_EQ(GA, HA);
        if (c.nset == 2) {
          EXPECT_EQ(GB, HB);
        }
        EXPECT_GT(maxdiff(GA, FA), 1e-6);
      }
    }
  }
}

// Memory for no child region: the driver's line, and the serial result.
TEST_F(IntFix, TooLittleMemoryForTheInMemoryParts) {
  int purd, purf;
  const int n = basis(H2O, "STO-3G", -1, purd, purf);
  const long ntt = long(n) * (n + 1) / 2, tt = ntt;
  std::vector<double> r1(tt * (tt + 1) / 2), P(ntt, 0.05), FA(ntt), GA(ntt);
  fofdir(600, 0, 1, purd, purf, n, nullptr, nullptr, 0.0, 1.0, r1.data(), nullptr);
  regraf(-2, 1, n, r1.data(), nullptr);
  fofmem(-2, 0, 1, purd, purf, n, r1.data(), nullptr, P.data(), nullptr, FA.data(), nullptr);
  Shared sh(ntt);
  testing::internal::CaptureStdout();
  PrRfSu(-2, 0, 1, purd, purf, n, r1.data(), nullptr, P.data(), nullptr, GA.data(), nullptr, sh.x, ntt, true, 3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " PrRfSu:  requested number of processors reduced to:   1 ShMem   1 Tuples.\n");
  EXPECT_EQ(GA, FA);
}

// The failure line of a part: the number in PrRfSu's field of three
// digits, stars from 1000 on; PrsmSu's field of four.
TEST(Prfrm, FailureLineOfAPart) {
  struct {
    int part, width;
    const char* line;
  } cases[] = {
      {7, 3, " Process number  7 did not complete successfully."},
      {999, 3, " Process number999 did not complete successfully."},
      {1000, 3, " Process number*** did not complete successfully."},
      {1000, 4, " Process number1000 did not complete successfully."},
  };
  for (const auto& c : cases) EXPECT_EQ(prfail(c.part, c.width), c.line) << c.part << " " << c.width;
}

}  // namespace
}  // namespace mrv
