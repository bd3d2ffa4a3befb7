// /RepAll/: the symmetry operations of the molecule (instance in
// util/basis/rdwrsy.cpp, saved as internal file 567 by rdwrsy).  Words are counted
// in 4-byte units as the links address them: NOpAll is word 1, the rotation
// matrices start at word 3 and the atom map at word 2163.
#pragma once

#include <cstddef>

#include "morvane/recnums.h"
#include "morvane/records.h"

namespace mrv {

constexpr int MaxOp = 120;

struct RepAllRec {
  int4 NOpAll;  // number of operations (1: the identity alone)
  int4 RepW2;   // not used (0)
  // Rotation matrix of operation k, column by column: element (i, j) at
  // Rot(9(k-1) + 3(j-1) + i).
  RealBlock<9 * MaxOp> Rot;
  // Image of atom a under operation k at IAtMap(a + MaxAtoms (k-1)).
  IntBlock<MaxAtoms * MaxOp> IAtMap;
};
static_assert(offsetof(RepAllRec, Rot) == 2 * 4);
static_assert(offsetof(RepAllRec, IAtMap) == 2162 * 4);
static_assert(sizeof(RepAllRec) == (2162 + MaxAtoms * MaxOp) * 4);

// /RepAll/ is stored as internal file IRwRep (morvane/recnums.h).
extern RepAllRec RepAll;

}  // namespace mrv
