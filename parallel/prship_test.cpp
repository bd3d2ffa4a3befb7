// The arguments of each work type go there and back through its one list
// of fields, in the slots the shipping documents.
#include "parallel/prship.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "parallel/caldwork.h"
#include "parallel/didwork.h"
#include "parallel/jkwork.h"
#include "parallel/rfwork.h"
#include "util/dft/caldft.h"
#include "util/fock/didar.h"
#include "util/fock/jk.h"
#include "util/fock/prrfsu.h"

namespace mrv {
namespace {

const PrMove Put{true}, Get{false};

TEST(PrShip, DidarArgumentsThereAndBack) {
  DidIn a;
  a.ICntrl = 1201, a.ISpin = 1, a.NSet = 2, a.IPurD = 1, a.IPurF = 0, a.N = 19, a.Cutoff = 1.5e-11, a.ExFac = 0.2;
  PrLinVals v;
  didvals(Put, v, a);
  DidIn b;
  didvals(Get, v, b);
  EXPECT_EQ(std::vector<int>({b.ICntrl, b.ISpin, b.NSet, b.IPurD, b.IPurF, b.N}),
            std::vector<int>({1201, 1, 2, 1, 0, 19}));
  EXPECT_EQ(b.Cutoff, 1.5e-11);
  EXPECT_EQ(b.ExFac, 0.2);
  // The slots of prlin1's table: integers 1, 2, 3, 5, 6, 7, reals 42, 49.
  EXPECT_EQ(std::vector<int>({v.I[1], v.I[2], v.I[3], v.I[5], v.I[6], v.I[7]}),
            std::vector<int>({1201, 1, 2, 1, 0, 19}));
  EXPECT_EQ(v.R[42], 1.5e-11);
  EXPECT_EQ(v.R[49], 0.2);
}

TEST(PrShip, PrmRafArgumentsThereAndBack) {
  RfIn a;
  a.IForm = 2, a.ISpin = 1, a.NSet = 2, a.IPurD = 0, a.IPurF = 1, a.N = 25;
  PrLinVals v;
  rfvals(Put, v, a);
  RfIn b;
  rfvals(Get, v, b);
  auto fields = [](const RfIn& x) { return std::tie(x.IForm, x.ISpin, x.NSet, x.IPurD, x.IPurF, x.N); };
  EXPECT_EQ(fields(b), fields(a));
  EXPECT_EQ(v.I[1], 2);  // integer 1 is the form, 7 the order
  EXPECT_EQ(v.I[7], 25);
}

TEST(PrShip, QuadratureArgumentsThereAndBack) {
  XCFun f;
  f.Ids = {106, 131, 1};
  f.ExxFrac = 0.2;
  f.GGA = true;
  CalDIn a;
  a.F = &f, a.Code = 75302, a.NAtoms = 3, a.NSpin = 2, a.NB = 25, a.IDeriv = -1;
  CalDVals v;
  cdvals(Put, v, a, f);
  CalDIn b;
  XCFun g;
  cdvals(Get, v, b, g);
  EXPECT_EQ(std::vector<int>({b.Code, b.NAtoms, b.NSpin, b.NB, b.IDeriv}), std::vector<int>({75302, 3, 2, 25, -1}));
  EXPECT_EQ(g.Ids, f.Ids);
  EXPECT_EQ(g.ExxFrac, 0.2);
  EXPECT_TRUE(g.GGA);
  EXPECT_EQ(v.I[7], 3);
  EXPECT_EQ(v.L[0], -1);  // a logical travels as -1
  // A local functional without exact exchange comes back as one.
  f.Ids = {1};
  f.ExxFrac = 0.0;
  f.GGA = false;
  cdvals(Put, v, a, f);
  cdvals(Get, v, b, g);
  EXPECT_EQ(g.Ids, std::vector<int>({1}));
  EXPECT_FALSE(g.GGA);
}

TEST(PrShip, JkArgumentsThereAndBack) {
  for (bool j : {true, false}) {
    JkIn a;
    a.IPurD = 1, a.IPurF = 0, a.N = 13, a.NDen = 40, a.Herm = JkAnti, a.DoJ = j, a.DoK = !j, a.Thr = 1e-12;
    int4 iv[9] = {};
    real8 rv[1] = {};
    jkvals(Put, iv, rv, a);
    JkIn b;
    jkvals(Get, iv, rv, b);
    EXPECT_EQ(std::vector<int>({b.IPurD, b.IPurF, b.N, b.NDen, b.Herm}), std::vector<int>({1, 0, 13, 40, JkAnti}));
    EXPECT_EQ(b.DoJ, j);
    EXPECT_EQ(b.DoK, !j);
    EXPECT_EQ(b.Thr, 1e-12);
    EXPECT_EQ(iv[5], j ? 1 : 0);  // J and K wanted travel as 1 and 0
  }
}

// A list comes back no longer than its room, whatever its count says; a
// logical is read by its lowest bit.
TEST(PrShip, ListsAndLogicalsAsTheyTravel) {
  int4 slots[4] = {7, 8, 9, 10};
  for (auto [count, want] : std::vector<std::pair<int4, std::vector<int>>>{
           {2, {7, 8}}, {9, {7, 8, 9, 10}}, {-1, {}}, {0, {}}}) {
    std::vector<int> got{99};
    Get.list(count, slots, 4, got);
    EXPECT_EQ(got, want) << count;
  }
  for (auto [slot, want] : std::vector<std::pair<int4, bool>>{{-1, true}, {1, true}, {0, false}, {2, false}}) {
    bool got = !want;
    Get.l(slot, got);
    EXPECT_EQ(got, want) << slot;
  }
}

}  // namespace
}  // namespace mrv
