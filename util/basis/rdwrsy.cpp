#include "util/basis/rdwrsy.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "morvane/recnums.h"
#include "morvane/repall.h"
#include "util/base/errend.h"
#include "util/rwf/rwfile.h"
#include "util/symm/symrec.h"

namespace mrv {

RepAllRec RepAll;

namespace {
constexpr wlen HeadWords = 1081;  // NOpAll, RepW2 and the rotation matrices
static_assert(offsetof(RepAllRec, IAtMap) == HeadWords * 8);

// Zeroes /RepAll/: its head and the atom maps of the operations it holds.
// The maps past those are zero already (the record starts zero, and every
// writer sets NOpAll before it writes the maps of its operations; a count
// out of range clears them all), so a clear touches 80 KB per operation,
// not the 9.6 MB of all MaxOp maps, whose pages a fresh link would
// otherwise fault in one by one.
void repclr() {
  const int n = RepAll.NOpAll;
  const int ops = n >= 0 && n <= MaxOp ? n : MaxOp;
  std::memset(&RepAll, 0, offsetof(RepAllRec, IAtMap) + sizeof(int4) * static_cast<std::size_t>(MaxAtoms) * ops);
}
}  // namespace

void rdwrsy(int IOper) {
  if (IOper == 1) {
    if (RepAll.NOpAll < 1 || RepAll.NOpAll > MaxOp)
      mrverr("rdwrsy: illegal number of symmetry operations " + std::to_string(RepAll.NOpAll) + ".");
    const wlen len = HeadWords + intowp(static_cast<wlen>(MaxAtoms) * RepAll.NOpAll);
    conddf(IRwRep, len);
    fileio(1, -IRwRep, len, &RepAll, 0);
    return;
  }
  if (IOper != 2 && IOper != 3) mrverr("rdwrsy: illegal operation " + std::to_string(IOper) + ".");
  const wlen have = itqry(IRwRep);
  if (have < HeadWords)
    mrverr("No symmetry operations on the read-write file (file " + std::to_string(IRwRep) +
           "): the route has no basis step before this link.");
  repclr();
  fileio(2, -IRwRep, HeadWords, &RepAll, 0);
  const wlen len = HeadWords + intowp(static_cast<wlen>(MaxAtoms) * RepAll.NOpAll);
  if (RepAll.NOpAll < 1 || RepAll.NOpAll > MaxOp || have != len)
    mrverr("The symmetry record (file " + std::to_string(IRwRep) + ") is damaged.");
  fileio(2, -IRwRep, len - HeadWords, RepAll.IAtMap.data(), HeadWords);
}

void repid() {
  repclr();
  RepAll.NOpAll = 1;
  RepAll.Rot(1) = RepAll.Rot(5) = RepAll.Rot(9) = 1.0;
  for (int a = 1; a <= Mol.NAtoms; ++a) RepAll.IAtMap(a) = a;
}

bool repsym() {
  repid();
  SymRec r{};
  std::vector<int4> ieqv;
  if (!rdsym(r, ieqv) || r.NAtoms != Mol.NAtoms || r.NOp > MaxOp) return false;
  RepAll.NOpAll = r.NOp;
  for (int k = 0; k < 9 * r.NOp; ++k) RepAll.Rot(k + 1) = r.Rot[k];
  for (int k = 0; k < r.NOp; ++k)
    for (int a = 0; a < r.NAtoms; ++a) RepAll.IAtMap(a + 1 + MaxAtoms * k) = ieqv[static_cast<size_t>(k) * r.NAtoms + a];
  return true;
}

}  // namespace mrv
