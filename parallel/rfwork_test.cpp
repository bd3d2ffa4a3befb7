#include "parallel/rfwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "parallel/lindev.h"
#include "parallel/prnet.h"
#include "testing/intfix.h"
#include "testing/maxdiff.h"
#include "testing/nettest.h"
#include "testing/privtmp.h"
#include "testing/raffix.h"
#include "testing/shared.h"
#include "util/base/prfrm.h"
#include "util/fock/fofdir.h"
#include "util/fock/fofmem.h"
#include "util/fock/prmraf.h"
#include "util/fock/prrfsu.h"
#include "util/fock/regraf.h"

namespace mrv {
namespace {

using namespace intfix;
using Eigen::MatrixXd;

using RfNetKit = NetKit;

// Water and the NH2 doublet in 6-31G* with the core-Hamiltonian densities,
// the supermatrices in the canonical and the square form: the in-memory
// build on the kit's two workers with two forked parts each beside the
// master's two, on the network alone, and in the sub-process equals the
// serial fofmem.  The basis and the supermatrices are made after the kit
// started, so the workers have them only by shipping.
TEST_F(RfNetKit, EveryWayOfRunningGivesTheSerialInMemoryBuild) {
  struct {
    const Mol3* mol;
    int ispin, nset, form;
  } cases[] = {{&H2O, 0, 1, -2}, {&H2O, 0, 2, 2}, {&NH2, 1, 2, -2}, {&NH2, 1, 2, 2}};
  Shared sh(400000);
  ASSERT_NE(sh.x, nullptr);
  const int before = subpfiles();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mol->name) + " spin " + std::to_string(c.ispin) + " sets " + std::to_string(c.nset) +
                 " form " + std::to_string(c.form));
    int purd, purf;
    const int n = basis(*c.mol, "6-31G*", -1, purd, purf);
    const int n6 = getnb6();
    const long ntt = long(n) * (n + 1) / 2;
    std::vector<double> PA, PB;
    coredens(*c.mol, purd, purf, n, PA, PB);
    std::vector<double> r1(rflen(c.form, n6)), r2(r1.size());
    fofdir(600, 0, 1, purd, purf, n, nullptr, nullptr, 0.0, 1.0, r1.data(), nullptr);
    regraf(c.form, 2, n6, r1.data(), r2.data());
    std::vector<double> RA(ntt), RB(ntt);
    fofmem(c.form, c.ispin, c.nset, purd, purf, n, r1.data(), r2.data(), PA.data(), PB.data(), RA.data(), RB.data());
    auto run = [&](const char* how, int np) {
      SCOPED_TRACE(how);
      std::vector<double> A(ntt, 7.0), Bv(ntt, 7.0);
      PrRfSu(c.form, c.ispin, c.nset, purd, purf, n, r1.data(), r2.data(), PA.data(), PB.data(), A.data(), Bv.data(),
             sh.x, sh.n, true, np);
      EXPECT_LT(maxdiff(A, RA), 1e-12);
      if (c.nset == 2) {
        EXPECT_LT(maxdiff(Bv, RB), 1e-12);
      }
    };
    run("two kit workers x two forked parts", 2);
    run("the network alone", 0);
    ::setenv("MORVA_SUBPROC", "1", 1);
    run("sub-process", 0);
    ::unsetenv("MORVA_SUBPROC");
  }
  EXPECT_EQ(subpfiles(), before) << "the transfer units are removed";
  for (int ip : {1, 2}) {
    EXPECT_TRUE(kit::rdp("LindEv -- Ready", {kit::I(ip)})) << "network part " << ip << " ran on a worker";
  }
  int4 v = 0;
  EXPECT_FALSE(kit::rdp("Didar -- IO", {kit::fI(v), kit::fI(v), kit::fI(v)})) << "the inputs are removed";
}

}  // namespace
}  // namespace mrv
