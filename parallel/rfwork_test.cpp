#include "parallel/rfwork.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "parallel/kit/kittest.h"
#include "parallel/lindev.h"
#include "parallel/prnet.h"
#include "testing/intfix.h"
#include "testing/privtmp.h"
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

struct Shared {
  long n;
  real8* x;
  explicit Shared(long N) : n(N) {
    void* p = ::mmap(nullptr, N * sizeof(real8), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    x = p == MAP_FAILED ? nullptr : static_cast<real8*>(p);
  }
  ~Shared() {
    if (x) ::munmap(x, n * sizeof(real8));
  }
};

double maxdiff(const std::vector<double>& a, const std::vector<double>& b) {
  double d = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, std::abs(a[i] - b[i]));
  return d;
}

// Transfer-unit files of the sub-process left in the test's own
// temporary directory (TMPDIR for the whole test program, so that tests
// running beside it cannot change the count).
const PrivTmp& privtmp() {
  static const PrivTmp t;
  return t;
}
int subpfiles() { return privtmp().count("mrv-subp-"); }

// A kit with two workers and the transport installed before it starts, as
// a parallel build's main does.
class RfNetKit : public kit::KitRun {
 protected:
  int waitsec() const override { return 60; }
  void SetUp() override {
    ::setenv("MORVA_KITWORKERS", "2", 1);
    ::setenv("MORVA_BASDIR", MORVANE_SOURCE_DIR "/data/basis", 1);
    prnetreg();
    nprocl(-2);
    KitRun::SetUp();
  }
  void TearDown() override {
    noteworkers();
    KitRun::TearDown();
    prnetset(nullptr);
    setworkside(nullptr, nullptr);
    ::unsetenv("MORVA_KITWORKERS");
    ::unsetenv("MORVA_SUBPROC");
    ::unsetenv("MORVA_BASDIR");
  }
};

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
    OneE m = onee(purd, purf, n, *c.mol);
    MatrixXd S = unpack(m.S, n), H = unpack(m.T, n) - unpack(m.V, n);
    std::vector<double> PA(ntt), PB(ntt);
    pack(coreden(S, H, c.mol->nae), PA.data());
    pack(coreden(S, H, c.mol->nbe), PB.data());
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
