#include "exdopt.h"

#include <gtest/gtest.h>

namespace mrv {
namespace {

IOpRec iop(std::initializer_list<std::pair<int, int4>> Set) {
  IOpRec r{};
  for (const auto& [k, v] : Set) r(k) = v;
  return r;
}

// IOp(13): the degrees of freedom, the accumulators and the records a run
// touches, for a molecule of 3 atoms (3N = 9, NTT3 = 45).
TEST(ExdOpt, DegreesOfFreedomAccumulatorsAndRecordsFollowIOp13) {
  struct Case {
    int4 iop13;
    int4 nfld, nnuc, ndof;
    long pol, dd, fc;
    bool forces, touch619, dipole;
  } cases[] = {
      {0, 3, 9, 12, 6, 27, 45, true, true, false},    // default: both
      {11, 3, 9, 12, 6, 27, 45, true, true, false},   // both
      {1, 0, 9, 9, 0, 0, 45, true, false, false},     // nuclear only: 619 untouched
      {10, 3, 0, 3, 6, 0, 0, false, true, true},      // field only: dipole moment, no forces
      {100, 0, 0, 0, 0, 0, 0, false, false, false},   // neither low digit: nothing
      {111, 3, 9, 12, 6, 27, 45, true, true, false},  // the hundreds digit is not read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iop13);
    const ExdOpt o = exdopt(iop({{13, c.iop13}}));
    const ExdPlan p = exdplan(o, 3);
    EXPECT_EQ(p.NFld, c.nfld);
    EXPECT_EQ(p.NNuc, c.nnuc);
    EXPECT_EQ(p.NDOF, c.ndof);
    EXPECT_EQ(p.LenPol, c.pol);
    EXPECT_EQ(p.LenDD, c.dd);
    EXPECT_EQ(p.LenFC, c.fc);
    EXPECT_EQ(p.Forces, c.forces);
    EXPECT_EQ(p.Touch619, c.touch619);
    EXPECT_EQ(p.Dipole, c.dipole);
    EXPECT_EQ(p.Mixed, c.nfld > 0 && c.nnuc > 0);
    EXPECT_EQ(p.NAt3, 9);
    EXPECT_EQ(p.NTT3, 45);  // 585 is cleared with NTT3 words whatever the flags
  }
}

TEST(ExdOpt, DefaultsAndDigits) {
  const ExdOpt d = exdopt(iop({}));
  EXPECT_EQ(d.RespOpt, 2);
  EXPECT_EQ(d.Method, 5);
  EXPECT_EQ(d.IOrbTp, 3);
  EXPECT_EQ(d.IState, 1);
  EXPECT_FALSE(d.NoSym);
  EXPECT_FALSE(d.ForceDir);
  EXPECT_EQ(d.IPrtLv, 0);
  EXPECT_FALSE(d.PxBy703);
  const ExdOpt o = exdopt(iop({{8, 7}, {12, 3}, {20, 1352}, {23, 14}, {28, 4}, {31, 1}, {33, 3}, {40, 1}}));
  EXPECT_EQ(o.RespOpt, 7);
  EXPECT_EQ(o.Method, 3);
  EXPECT_TRUE(o.ForceDir);  // units digit 2
  EXPECT_EQ(o.GxOpt, 35);   // (1352 mod 1000) div 10
  EXPECT_EQ(o.IOrbTp, 4);   // units digit of 14
  EXPECT_EQ(o.IState, 4);
  EXPECT_TRUE(o.NoSym);
  EXPECT_EQ(o.IPrtLv, 2);
  EXPECT_TRUE(o.PxBy703);
}

// Frozen orbitals make IOp(17) = 0 into 4; with any frozen-core mode the
// non-canonical formalisms 1 and 4 are refused.
TEST(ExdOpt, FrozenCoreMode) {
  struct Case {
    int4 iop17, nfc, nfv, iorbtp, want;
    bool err;
  } cases[] = {
      {0, 0, 0, 1, 0, false}, {0, 1, 0, 3, 4, false}, {0, 0, 2, 2, 4, false}, {0, 1, 0, 1, 4, true},
      {0, 1, 0, 4, 4, true},  {2, 0, 0, 4, 2, true},  {3, 1, 0, 3, 3, false}, {0, 0, 0, 4, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.iop17 << " " << c.nfc << " " << c.nfv << " " << c.iorbtp);
    const FCMode m = fcmode(c.iop17, c.nfc, c.nfv, c.iorbtp);
    EXPECT_EQ(m.FrozenCore, c.want);
    EXPECT_EQ(m.Err, c.err ? " CisSec: bad mix of FC and IOrbTp." : "");
  }
}

}  // namespace
}  // namespace mrv
