#include "moldef.h"

#include <gtest/gtest.h>

#include <vector>

namespace mrv {
namespace {

struct Out {
  int4 acc;
  bool spcut;
  int4 shift;
};

// One atom of atomic number Z (nuclear charge Q) with one shell of one
// primitive of exponent A; the settings in.
Out run(int4 z, real8 q, real8 a, int4 acc, bool spcut, int4 shift, int4 fld = 0, int4 sw4 = 0, int4 solv = 0) {
  const int4 ian[1] = {z}, shn[1] = {1}, sha[1] = {1};
  const real8 chg[1] = {q}, exx[1] = {a};
  MolDef(1, ian, chg, fld, sw4, 0, 1, shn, sha, exx, solv, acc, spcut, shift);
  return {acc, spcut, shift};
}

TEST(MolDef, LevelShiftOfTheDAndFBlock) {
  EXPECT_EQ(run(30, 30, 1.0, 1, false, 0).shift, 200);  // zinc
  EXPECT_EQ(run(31, 31, 1.0, 1, false, 0).shift, 0);    // gallium
  EXPECT_EQ(run(21, 21, 1.0, 1, false, 0).shift, 200);
  EXPECT_EQ(run(57, 57, 1.0, 1, false, 0).shift, 200);
  EXPECT_EQ(run(89, 89, 1.0, 1, false, 0).shift, 200);
  EXPECT_EQ(run(30, 30, 1.0, 1, false, 150).shift, 150);  // a shift of the route stands
  EXPECT_EQ(run(30, 30, 1.0, 1, false, -1).shift, 0);     // -1: none, even then
  EXPECT_EQ(run(6, 6, 1.0, 1, false, -1).shift, 0);
  EXPECT_EQ(run(30, 30, 1.0, 4, false, 0).acc, 1);  // mode 4 is lowered
}

TEST(MolDef, SinglePointCutoffs) {
  EXPECT_FALSE(run(19, 19, 1.0, 1, true, 0).spcut);  // potassium with all electrons
  EXPECT_TRUE(run(19, 17, 1.0, 1, true, 0).spcut);   // with a core potential of two electrons
  EXPECT_FALSE(run(19, 17.5, 1.0, 1, true, 0).spcut);
  EXPECT_TRUE(run(18, 18, 1.0, 1, true, 0).spcut);
  EXPECT_FALSE(run(6, 6, 0.049, 1, true, 0).spcut);  // a diffuse exponent
  EXPECT_TRUE(run(6, 6, 0.05, 1, true, 0).spcut);
  const Out o = run(6, 6, 0.049, 4, false, 0);
  EXPECT_EQ(o.acc, 1);
}

TEST(MolDef, AccuracyMode) {
  EXPECT_EQ(run(6, 6, 1.0, 0, false, 0).acc, 1);
  EXPECT_EQ(run(6, 6, 1.0, 4, false, 0).acc, 4);
  EXPECT_EQ(run(6, 6, 1.0, 3, false, 0, 0, 1).acc, 1);  // switch 4
  EXPECT_EQ(run(6, 6, 1.0, 4, true, 0).acc, 1);         // single-point cutoffs
  EXPECT_EQ(run(6, 6, 1.0, 4, false, 0, 4).acc, 1);     // field update digit above 3
  EXPECT_EQ(run(6, 6, 1.0, 4, false, 0, 3).acc, 4);
  EXPECT_EQ(run(6, 6, 1.0, 4, false, 0, 0, 0, 2).acc, 1);  // solvation kind above 1
  EXPECT_EQ(run(6, 6, 1.0, 3, true, 0).acc, 3);            // only mode 4 is lowered
}

}  // namespace
}  // namespace mrv
