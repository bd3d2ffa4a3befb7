#include "parallel/jkwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "parallel/glin.h"
#include "testing/jkcase.h"
#include "testing/maxdiff.h"
#include "testing/nettest.h"
#include "testing/shared.h"
#include "util/fock/jk.h"

namespace mrv {
namespace {

using JkNetKit = NetKit;

// The JK service's direct way on the kit's two workers (two network parts
// beside the master's, one local process each, and two with two local
// processes each) and in the sub-process: water 6-31G*, batches of 1, 2, 7
// and 40 densities of each symmetry kind, the same J and K as on one
// process to 1e-12.  The basis is made after the kit started, so the
// workers have it only by shipping; the inputs leave the tuple space.
TEST_F(JkNetKit, NetworkPartsAndTheSubProcessGiveTheOneProcessBuild) {
  int purd, purf;
  const int n = jkcase::water(purd, purf);
  const long nsq = static_cast<long>(n) * n;
  Shared sh(4000000);
  ASSERT_NE(sh.x, nullptr);
  const int before = subpfiles();
  unsigned seed = 7;
  for (int nd : {1, 2, 7, 40})
    for (int h : {JkSym, JkNon, JkAnti}) {
      SCOPED_TRACE(std::to_string(nd) + " densities of symmetry " + std::to_string(h));
      const std::vector<double> p = jkcase::batch(n, nd, h, seed++), p0 = p;
      JkReq r;
      r.NDen = nd;
      r.P = p.data();
      r.Herm = h;
      r.IPurD = purd;
      r.IPurF = purf;
      r.X = sh.x;
      r.MDV = sh.n;
      r.NProc = 1;
      r.Net = false;
      std::vector<double> j1(nd * nsq), k1(nd * nsq);
      jkserve(r, j1.data(), k1.data());
      r.Net = true;
      for (int np : {1, 2}) {
        SCOPED_TRACE(std::to_string(np) + " local processes a part");
        std::vector<double> j(nd * nsq, 7.0), k(nd * nsq, 7.0);
        r.NProc = np;
        jkserve(r, j.data(), k.data());
        EXPECT_LT(maxdiff(j, j1), 1e-12);
        EXPECT_LT(maxdiff(k, k1), 1e-12);
      }
      if (nd <= 2) {
        ::setenv("MORVA_SUBPROC", "1", 1);
        std::vector<double> j(nd * nsq, 7.0), k(nd * nsq, 7.0);
        r.NProc = 2;
        jkserve(r, j.data(), k.data());
        ::unsetenv("MORVA_SUBPROC");
        SCOPED_TRACE("sub-process");
        EXPECT_LT(maxdiff(j, j1), 1e-12);
        EXPECT_LT(maxdiff(k, k1), 1e-12);
      }
      EXPECT_EQ(p, p0);
    }
  EXPECT_EQ(subpfiles(), before) << "the transfer units are removed";
  for (int ip : {1, 2}) {
    EXPECT_TRUE(kit::rdp("LindEv -- Ready", {kit::I(ip)})) << "network part " << ip << " ran on a worker";
  }
  int4 ck = 0, got = 0, ia[1];
  real8 ra[1];
  for (const char* nm : {"JkServ -- BasRel", "JkServ -- P", "JkServ -- RelAry"}) {
    EXPECT_FALSE(kit::rdp(name40(nm), {kit::fI(ck), kit::fRA(ra, 1, got)})) << nm;
  }
  for (const char* nm : {"JkServ -- BasInt", "JkServ -- IntAry"}) {
    EXPECT_FALSE(kit::rdp(name40(nm), {kit::fI(ck), kit::fIA(ia, 1, got)})) << nm;
  }
}

}  // namespace
}  // namespace mrv
