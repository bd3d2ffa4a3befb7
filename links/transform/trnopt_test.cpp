/*
 * Checks trnopt one option at a time: each case sets a single IOp word in an otherwise zero record
 * and states every decoded field, so each case also shows that zeros give the defaults (level 1,
 * convergence check on). The cases cover both level bounds, both signs of IOp(9), and values of
 * IOp(8) and IOp(10) other than 1, which leave their switches off.
 */
#include "trnopt.h"

#include <gtest/gtest.h>

namespace mrv {
namespace {

TEST(TrnOpt, LevelsBatchLimitsAndTheRefusedNegativeLevel) {
  struct Case {
    int4 n, v;  // IOp(n) = v
    int4 lev;
    bool conv, cln, f80;
    int4 maxmat, ldorb;
    bool q2kern;
    const char* err;
  };
  const Case cases[] = {
      {6, 0, 1, true, false, false, 0, 0, false, ""},
      {6, 5, 6, true, false, false, 0, 0, false, ""},
      {6, 6, 7, true, false, false, 0, 0, false, "Transformation level IOp(6)=6 is above 5."},
      {6, -1, 0, true, false, false, 0, 0, false, "Transformation level IOp(6)=-1 is below 0."},
      {7, 1, 1, false, false, false, 0, 0, false, ""},
      {8, 1, 1, true, true, false, 0, 0, false, ""},
      {8, 2, 1, true, false, false, 0, 0, false, ""},
      {9, 2, 1, true, false, true, 0, 0, false, ""},
      {9, -3, 1, true, false, false, 3, 0, false, ""},
      {10, 1, 1, true, false, false, 0, 0, true, ""},
      {10, 2, 1, true, false, false, 0, 0, false, ""},
      {28, 12, 1, true, false, false, 0, 12, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "IOp(" << c.n << ")=" << c.v);
    IOpRec iop{};
    iop(c.n) = c.v;
    const TrnOpt o = trnopt(iop);
    EXPECT_EQ(o.ITrLev, c.lev);
    EXPECT_EQ(o.ChkConv, c.conv);
    EXPECT_EQ(o.ClnInt, c.cln);
    EXPECT_EQ(o.Force80, c.f80);
    EXPECT_EQ(o.MaxMat, c.maxmat);
    EXPECT_EQ(o.LdOrb, c.ldorb);
    EXPECT_EQ(o.Q2Kern, c.q2kern);
    EXPECT_EQ(o.Err, c.err);
  }
}

}  // namespace
}  // namespace mrv
