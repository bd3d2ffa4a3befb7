#include "intsto.h"

#include <gtest/gtest.h>

#include <string>

#include "stop.h"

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
  bool inmem = false;
  bool ended = false;
  std::string log;
};
Choice choose(const SCFLayIn& in, int4 inttyp, long mdv) {
  Choice c;
  const SCFLay l = scflay(in);
  testing::internal::CaptureStdout();
  try {
    c.method = intsto(in, l, inttyp, mdv, c.inmem);
  } catch (ErrorEnd&) {
    c.ended = true;
  }
  c.log = testing::internal::GetCapturedStdout();
  return c;
}

// The direct SCF computes its integrals in every cycle; where the automatic
// choice would keep them in memory the caller is told (InMemDef); requests
// for memory forms end the link with their messages.
TEST(IntSto, StorageChoice) {
  const SCFLayIn in = water();
  const SCFLay l = scflay(in);
  Choice c = choose(in, 0, 10000000);
  EXPECT_EQ(c.method, 1);
  EXPECT_TRUE(c.inmem);
  EXPECT_EQ(c.log, "");
  c = choose(in, -1, 10000000);
  EXPECT_TRUE(c.inmem);
  c = choose(in, 1, 10000000);
  EXPECT_EQ(c.method, 1);
  EXPECT_FALSE(c.inmem);
  c = choose(in, 0, l.IMin + 100);  // too little memory for them
  EXPECT_EQ(c.method, 1);
  EXPECT_FALSE(c.inmem);

  // NB6 above 300: never in memory.
  SCFLayIn big = in;
  big.N = big.NB6 = 301;
  c = choose(big, 0, 2000000000L);
  EXPECT_FALSE(c.inmem);
  EXPECT_EQ(c.method, 1);

  // Square form with a direct SCF always ends, printing NReq - MDV as it is.
  const long nsq = nreqsq(in, l);
  c = choose(in, 4, 10000000);
  EXPECT_TRUE(c.ended);
  EXPECT_EQ(c.log, " Could not store integrals in square form, short by" + std::string(12 - std::to_string(nsq - 10000000).size(), ' ') +
                       std::to_string(nsq - 10000000) + " words.\n");
  c = choose(in, 3, 1000);
  EXPECT_TRUE(c.ended);
  EXPECT_NE(c.log.find(" Could not store integrals in canonical form, short by"), std::string::npos);
  c = choose(in, 3, 10000000);
  EXPECT_TRUE(c.ended);
  EXPECT_EQ(c.log, " Integrals kept in memory in canonical form are not available in this build.\n");
  c = choose(in, 5, 10000000);
  EXPECT_TRUE(c.ended);
  EXPECT_EQ(c.log, " Failed to select integral storage method, IntTyp=         5.\n");
  c = choose(in, 1, l.IMin - 1);
  EXPECT_TRUE(c.ended);
  EXPECT_NE(c.log.find(" Out of memory in UHFOPN:"), std::string::npos);
}

}  // namespace
}  // namespace mrv
