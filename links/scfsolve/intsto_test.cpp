#include "intsto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "sys/stop.h"

namespace mrv {
namespace {

SCFLayIn water() {
  SCFLayIn in;
  in.N = 19;
  in.NB6 = 19;
  in.NAE = 5;
  return in;
}

// The layout of the areas follows one from the other; the densities and
// Fock matrices of both spins fit; RComp puts both sets in one area.
TEST(IntSto, Layout) {
  SCFLayIn in = water();
  SCFLay l = scflay(in);
  EXPECT_EQ(l.NAll, 21);  // the period + 1 exceeds NB6
  EXPECT_EQ(l.NAllTT, 231);
  EXPECT_EQ(l.ID, 1 + 64 + intowp_c(232));
  EXPECT_EQ(l.IDB, l.ID + 231);
  EXPECT_EQ(l.IF, l.ID + 21 + 441 + 7);
  EXPECT_GE(l.IF, l.IDB + 231);
  EXPECT_EQ(l.IFB, l.IF + 231);
  EXPECT_EQ(l.IScr2, l.IF + 441 + 21);
  EXPECT_EQ(l.IV, l.IScr2 + 5 * 21 + 7);
  EXPECT_EQ(l.IMin1, l.IV + 2 * 231 - 1 + 65 * 65);
  EXPECT_EQ(l.IEnd, l.IMin1);
  in.RComp = true;
  l = scflay(in);
  EXPECT_EQ(l.IDB, l.ID);
  EXPECT_EQ(l.IF, l.ID);
  EXPECT_EQ(l.IFA, l.ID + 231);
  EXPECT_EQ(l.IFB, l.IFA);
}

struct Choice {
  int4 method = 0;
  long ninmem = 0;
  bool ended = false;
  std::string log;
  SCFLay lay;
};
Choice choose(const SCFLayIn& in, int4 inttyp, long mdv) {
  Choice c;
  c.lay = scflay(in);
  testing::internal::CaptureStdout();
  try {
    c.method = intsto(in, c.lay, inttyp, mdv, c.ninmem);
  } catch (ErrorEnd&) {
    c.ended = true;
  }
  c.log = testing::internal::GetCapturedStdout();
  return c;
}

std::string i12(long v) { return std::string(12 - std::to_string(v).size(), ' ') + std::to_string(v); }

// A direct SCF keeps the Raffenetti forms in canonical form when they fit
// (with the cycle's work), else it recomputes the integrals; requests that
// cannot be met end the link with their messages.
TEST(IntSto, StorageChoice) {
  SCFLayIn in = water();
  in.CycWork = 5000;
  const SCFLay l = scflay(in);
  const long tt = 190, one = tt * (tt + 1) / 2;
  const long ncn = nreqcn(in, l);
  EXPECT_EQ(ncn, l.IMin + 14 + one);
  Choice c = choose(in, 0, 10000000);
  EXPECT_EQ(c.method, 3);
  EXPECT_EQ(c.ninmem, one);
  EXPECT_EQ(c.log, " Keep R1 integrals in memory in canonical form, NReq=" + i12(ncn) + ".\n");
  // The forms lie after the old IV; the cycle's areas move past them.
  EXPECT_EQ(c.lay.IR1, l.IV + 7);
  EXPECT_EQ(c.lay.IR2, c.lay.IR1);
  EXPECT_EQ(c.lay.IV, c.lay.IR1 + one + 7);
  EXPECT_EQ(c.lay.IEnd, ncn);
  EXPECT_EQ(choose(in, -1, 10000000).method, 3);
  EXPECT_EQ(choose(in, 3, 10000000).method, 3);
  c = choose(in, 1, 10000000);
  EXPECT_EQ(c.method, 1);
  EXPECT_EQ(c.ninmem, 0);
  EXPECT_EQ(c.log, "");
  // Just enough memory, and one word less: then the integrals are recomputed.
  EXPECT_EQ(choose(in, 0, ncn + in.CycWork).method, 3);
  c = choose(in, 0, ncn + in.CycWork - 1);
  EXPECT_EQ(c.method, 1);
  EXPECT_EQ(c.log, "");

  // Two forms (open shell).
  SCFLayIn two = in;
  two.TwoForms = true;
  c = choose(two, 0, 10000000);
  EXPECT_EQ(c.method, 3);
  EXPECT_EQ(c.log, " Keep R1 and R2 integrals in memory in canonical form, NReq=" + i12(l.IMin + 14 + 2 * one) + ".\n");
  EXPECT_EQ(c.lay.IR2, c.lay.IR1 + one);
  // A count of integrals to save (IOp(52)).
  SCFLayIn sav = in;
  sav.NSave = 1000;
  c = choose(sav, 0, 10000000);
  EXPECT_EQ(c.method, 3);
  EXPECT_EQ(c.log, " Save up to        1000 integrals in memory.\n");

  // NB6 above 300 or RComp: never in memory.
  SCFLayIn big = in;
  big.N = big.NB6 = 301;
  EXPECT_EQ(choose(big, 0, 2000000000L).method, 1);
  SCFLayIn rc = in;
  rc.RComp = true;
  EXPECT_EQ(choose(rc, 0, 10000000).method, 1);

  // Square form: from a conventional file only; a direct SCF that asks for
  // it always ends, printing NReq - MDV as it is.
  const long nsq = nreqsq(in, l);
  c = choose(in, 4, 10000000);
  EXPECT_TRUE(c.ended);
  EXPECT_EQ(c.log, " Could not store integrals in square form, short by" + i12(nsq - 10000000) + " words.\n");
  SCFLayIn conv = in;
  conv.Direct = false;
  c = choose(conv, 4, 10000000);
  EXPECT_EQ(c.method, 4);
  EXPECT_EQ(c.log, " Keep integrals in memory in square form, NReq=" + i12(nsq) + ".\n");
  EXPECT_EQ(c.lay.IV, c.lay.IR1 + tt * tt + 7);

  c = choose(in, 3, 1000);
  EXPECT_TRUE(c.ended);
  EXPECT_NE(c.log.find(" Could not store integrals in canonical form, short by"), std::string::npos);
  // A calculation that can keep no integrals in memory is told why, not
  // given a shortfall (which came out negative).
  for (const auto& [set, why] : std::vector<std::pair<void (*)(SCFLayIn&), std::string>>{
           {[](SCFLayIn& x) { x.RComp = true; }, "a single set of density and Fock matrices is held (RComp)"},
           {[](SCFLayIn& x) { x.NoMem = 1; }, "integrals in memory are turned off (IOp(502/29))"}}) {
    SCFLayIn no = in;
    set(no);
    for (int4 typ : {3, 4}) {
      c = choose(no, typ, 100000000);
      EXPECT_TRUE(c.ended);
      EXPECT_EQ(c.log, std::string(" Could not store integrals in ") + (typ == 4 ? "square" : "canonical") +
                           " form: " + why + ".\n");
    }
  }
  c = choose(in, 5, 10000000);
  EXPECT_TRUE(c.ended);
  EXPECT_EQ(c.log, " Failed to select integral storage method, IntTyp=         5.\n");
  c = choose(in, 1, l.IMin - 1);
  EXPECT_TRUE(c.ended);
  EXPECT_NE(c.log.find(" Out of memory in UHFOPN:"), std::string::npos);
}

// A conventional SCF keeps an integral file of at most two buffers in the
// buffer area (method 2) when IntTyp is 0 or 2 and it fits; the buffer area
// then starts at IMin1 + 1 and the layout ends at IEndB.  A longer file, a
// request for method 1, or too little memory read the file in every cycle.
TEST(IntSto, FileInMemory) {
  SCFLayIn in = water();
  in.Direct = false;
  in.NWIIB = 1000;
  in.CycWork = 5000;
  struct {
    int4 nbuf, inttyp;
    long mdv;
    int4 method;
  } cases[] = {{1, 0, 10000000, 2}, {2, 2, 10000000, 2}, {3, 0, 10000000, 1}, {2, 1, 10000000, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.nbuf) + " buffers, IntTyp " + std::to_string(k.inttyp));
    in.NBufF = k.nbuf;
    const SCFLay l = scflay(in);
    EXPECT_EQ(l.NWIIB, 1000);
    EXPECT_EQ(l.IMin, std::max(l.IMin1, 2 * 500 + l.IV - 1));
    EXPECT_EQ(l.IEndB, k.nbuf <= 2 ? 500 * k.nbuf + l.IMin1 : l.IMin);
    const Choice c = choose(in, k.inttyp, k.mdv);
    EXPECT_EQ(c.method, k.method);
    if (k.method == 2) {
      EXPECT_EQ(c.lay.IBuf2E, l.IMin1 + 1);
      EXPECT_EQ(c.log, " Two-electron integrals will be kept in memory, NGetB=" + i12(l.IEndB) + ".\n");
    } else {
      EXPECT_EQ(c.log, "");
    }
  }
  // One word short of the file and the cycle's work: read in every cycle.
  in.NBufF = 2;
  const SCFLay l = scflay(in);
  EXPECT_EQ(choose(in, 0, l.IEndB + in.CycWork).method, 2);
  EXPECT_EQ(choose(in, 0, l.IEndB + in.CycWork - 1).method, 1);
}

}  // namespace
}  // namespace mrv
