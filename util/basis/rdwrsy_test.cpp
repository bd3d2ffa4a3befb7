#include "util/basis/rdwrsy.h"

#include <gtest/gtest.h>

#include <cstring>

#include "morvane/records.h"
#include "morvane/repall.h"
#include "testing/testrwf.h"

namespace mrv {
namespace {

// What a symmetric molecule leaves in /RepAll/: Ops operations, the last
// one's rotation and atom map marked.
void marked(int Ops) {
  RepAll.NOpAll = Ops;
  const int last = Ops >= 1 && Ops <= MaxOp ? Ops : MaxOp;
  RepAll.Rot(9 * last) = -1.0;
  RepAll.IAtMap(2 + MaxAtoms * (last - 1)) = 7;
}

// Setting the identity or restoring a record clears every operation the
// record held before, the maps of the ones past the new count read as zeros,
// and a count out of range clears the whole record.
TEST(RdWrSy, OperationsOfTheRecordBeforeAreCleared) {
  TestRwf rwf;
  Mol.NAtoms = 3;
  for (int ops : {3, MaxOp, MaxOp + 5, -2}) {
    SCOPED_TRACE(ops);
    const int last = ops >= 1 && ops <= MaxOp ? ops : MaxOp;
    std::memset(&RepAll, 0, sizeof RepAll);
    marked(ops);
    repid();
    EXPECT_EQ(RepAll.NOpAll, 1);
    EXPECT_EQ(RepAll.Rot(9), 1.0);
    EXPECT_EQ(RepAll.IAtMap(2), 2);
    EXPECT_EQ(RepAll.IAtMap(4), 0);
    EXPECT_EQ(RepAll.Rot(9 * last), last == 1 ? 1.0 : 0.0);
    EXPECT_EQ(RepAll.IAtMap(2 + MaxAtoms * (last - 1)), last == 1 ? 2 : 0);
  }
  // The identity on file; a record of three operations in memory, restored
  // from it.
  repid();
  rdwrsy(1);
  marked(3);
  rdwrsy(2);
  EXPECT_EQ(RepAll.NOpAll, 1);
  EXPECT_EQ(RepAll.Rot(27), 0.0);
  EXPECT_EQ(RepAll.IAtMap(2 + 2 * MaxAtoms), 0);
  EXPECT_EQ(RepAll.IAtMap(3), 3);
}

}  // namespace
}  // namespace mrv
