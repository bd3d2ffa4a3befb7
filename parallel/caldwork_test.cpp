#include "parallel/caldwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "morvane/records.h"
#include "parallel/glin.h"
#include "parallel/lindev.h"
#include "parallel/prlin.h"
#include "parallel/prnet.h"
#include "sys/stop.h"
#include "testing/nettest.h"
#include "testing/privtmp.h"
#include "testing/shared.h"
#include "testing/xcmols.h"
#include "util/base/prfrm.h"
#include "util/basis/basisset.h"
#include "util/dft/caldft.h"

namespace mrv {
namespace {

// The network kit with the grid directory set as well, so that the
// workers find the grids.
class CalDKit : public NetKit {
 protected:
  void SetUp() override {
    // A temporary directory of its own: the transfer units of the
    // sub-process go there, out of the way of tests running beside it.
    tmp = std::make_unique<PrivTmp>();
    ASSERT_FALSE(tmp->path().empty());
    ::setenv("MORVA_GRIDDIR", MORVANE_SOURCE_DIR "/data/grids", 1);
    NetKit::SetUp();
  }
  void TearDown() override {
    NetKit::TearDown();
    ::unsetenv("MORVA_GRIDDIR");
    EXPECT_EQ(tmp->count(""), 0) << "the transfer units are removed";
    tmp.reset();
  }
  std::unique_ptr<PrivTmp> tmp;
};

void expsame(const DFTRes& a, const DFTRes& b, double tol) {
  EXPECT_EQ(a.Tol, b.Tol);
  xcmols::expsamexc(a, b, tol);
}

// Water with B3LYP (closed shell) and NH2 with unrestricted PBE in
// 6-31G*: the quadrature on the kit's two workers with two forked parts
// each beside the master's two, and with part 0 in the sub-process, equals
// the serial one to 1e-10.  The basis is made after the kit started, so
// the workers have it only by shipping.
TEST_F(CalDKit, KitWorkersAndTheSubProcessGiveTheSerialQuadrature) {
  Shared sh(400000);
  ASSERT_NE(sh.x, nullptr);
  for (const auto& c : xcmols::XCCases) {
    SCOPED_TRACE(c.name);
    std::vector<double> pa, pb;
    const int nb = xcmols::casemol(c, pa, pb);
    const XCFun f = xcfun(c.fun);
    const int code = 30110;
    const DFTRes serial = CalDSu(f, code, 3, c.z, c.c, c.nspin, nb, pa.data(), pb.data(), 1, 0, 1);
    CalDOpt o;
    o.NProc = 2;
    o.X = sh.x;
    o.MDV = sh.n;
    {
      SCOPED_TRACE("two kit workers x two forked parts");
      expsame(CalDSu(f, code, 3, c.z, c.c, c.nspin, nb, pa.data(), pb.data(), 1, 0, o), serial, 1e-10);
    }
    {
      SCOPED_TRACE("sub-process");
      ::setenv("MORVA_SUBPROC", "1", 1);
      const DFTRes r = CalDSu(f, code, 3, c.z, c.c, c.nspin, nb, pa.data(), pb.data(), 1, 0, o);
      ::unsetenv("MORVA_SUBPROC");
      expsame(r, serial, 1e-10);
    }
  }
  for (int ip : {1, 2}) {
    EXPECT_TRUE(kit::rdp("LindEv -- Ready", {kit::I(ip)})) << "network part " << ip << " ran on a worker";
  }
  int4 ck = 0, got = 0, v[27] = {};
  EXPECT_FALSE(kit::rdp(name40("CalDFT -- IntAry"), {kit::fI(ck), kit::fIA(v, 27, got)})) << "the inputs are removed";
}

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

// The quadrature's frame with network parts of a test work type (4): each part
// reports an integrated density of 1 + IPart, or network part 2 none (-1).
// The densities of the local and network parts are summed; the part that
// did not complete ends the run with the driver's messages.
int4 bad = 0;
void denship(int Action, int, int, const void* In) {
  if (Action == 1) bad = *static_cast<const int*>(In);
  GLinIn(Action, 6, 0, 0, 0, "Test -- Bad", &bad, 1);
}
void denwork(int, int, int IPart, int, int, int, real8*, long) {
  GLinIn(2, 6, 0, IPart, 0, "Test -- Bad", &bad, 1);
  real8 st = IPart == 2 && bad ? -1.0 : 1.0 + IPart, ex = 0, ec = 0, et = 0, fa[3] = {1.0, 1.0, 1.0};
  PrLin3(1, 6, 0, IPart, 0, false, 3, 0, 0, 0, 0, st, ex, ec, et, fa, nullptr, nullptr, nullptr, nullptr, nullptr,
         nullptr);
}

TEST(CalDNet, NetworkPartsAddTheirDensityOrEndTheRun) {
  ::setenv("MORVA_KITWORKERS", "2", 1);
  ::setenv("MORVA_KITWAIT", "60", 1);
  prnetreg();
  prwork(4, denship, denwork);
  nprocl(-2);
  Shared sh(4096);
  for (int b : {0, 1}) {
    SCOPED_TRACE(b ? "network part 2 fails" : "all complete");
    ASSERT_TRUE(kit::kitstart());
    const int server = kit::kitserver();
    const std::string dir = kit::kitdir();
    real8 integral = 0.0;
    PrFrame f = caldfrm(2, 3, 10, &integral);
    f.IType = 4;
    f.In = &b;
    std::vector<real8> fa(3, 0.0);
    auto part = [](int p, int, real8* a, real8*, real8* st) {
      a[0] = a[1] = a[2] = 1.0;
      *st = 0.25 * (p + 1);
    };
    testing::internal::CaptureStdout();
    bool ended = false;
    try {
      prfrm(f, sh.x, sh.n, fa.data(), nullptr, part);
    } catch (const ErrorEnd&) {
      ended = true;
    }
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ended, b == 1);
    if (b == 0) {
      EXPECT_EQ(out, "");
      EXPECT_EQ(integral, 0.25 + 0.5 + 2.0 + 3.0);
      EXPECT_EQ(fa[0], 4.0);
    } else {
      EXPECT_EQ(out, " Process number  3 failed to complete.\n Consistency failure #1 in CalDSu.\n");
    }
    kitend(server, dir);
  }
  netreset(4);
}

}  // namespace
}  // namespace mrv
