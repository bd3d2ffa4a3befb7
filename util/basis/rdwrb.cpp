#include "util/basis/nobasis.h"
#include "util/basis/rdwrb.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "morvane/basis.h"
#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/basis/bpack.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// Reads the first N entries (Size bytes each) of the column of /B/ at P
// from its place in the record: whole words, so that an odd count of
// 4-byte integers takes the next entry too.
void rdcol(void* P, int Size, long N) {
  const auto at = static_cast<wlen>((static_cast<char*>(P) - reinterpret_cast<char*>(&B)) / 8);
  fileio(2, -IRwB, Size == 4 ? intowp(N) : N, P, at);
}

// Clears the entries that the column at P held past the N a read filled,
// up to the N0 it held before.
void clrcol(void* P, int Size, long N, long N0) {
  const long n = Size == 4 ? 2 * intowp(N) : N;
  if (N0 > n) std::memset(static_cast<char*>(P) + n * Size, 0, static_cast<std::size_t>(N0 - n) * Size);
}

// The used part of /B/ from the record, the columns bpack ships: its last
// word (NShell, MaxTyp), the shell columns, then the primitive columns as
// far as the shells reach.  Returns false, having read nothing of the
// columns, when the counts are out of range.
bool rdused() {
  constexpr wlen last = BWords - 1;
  static_assert(offsetof(BRec, NShell) == last * 8);
  const int ns0 = B.NShell, np0 = ns0 >= 0 && ns0 <= MaxShl ? bnprim(B) : -1;
  if (ns0 < 0 || ns0 > MaxShl || np0 < 0 || np0 > MaxPrm) return false;
  fileio(2, -IRwB, 1, &B.NShell, last);
  const int ns = B.NShell;
  if (ns < 0 || ns > MaxShl) return false;
  bintcols(B, [&](auto& a, int off) { rdcol(a.data() + off, 4, ns); });
  bshellcols(B, [&](auto& a) { rdcol(a.data(), 8, ns); });
  const int np = bnprim(B);
  if (np < 0 || np > MaxPrm) return false;
  bprimcols(B, [&](auto& a) { rdcol(a.data(), 8, np); });
  // What the basis held before past the new one's end, so that /B/ is the
  // record as a whole read leaves it (zero past the used part, as every
  // writer of /B/ leaves it).
  bintcols(B, [&](auto& a, int off) { clrcol(a.data() + off, 4, ns, ns0); });
  bshellcols(B, [&](auto& a) { clrcol(a.data(), 8, ns, ns0); });
  bprimcols(B, [&](auto& a) { clrcol(a.data(), 8, np, np0); });
  return true;
}

}  // namespace

void rdwrb(int IOper, int) {
  if (IOper == 1) {
    xwrite(IRwB, &B, BWords);
    return;
  }
  if (IOper != 2 && IOper != 3) mrverr("rdwrb: illegal operation " + std::to_string(IOper) + ".");
  if (itqry(IRwB) != BWords) nobasis();
  if (IOper == 3 && rdused()) return;
  xread(IRwB, &B, BWords);
}

void nobasis() {
  mrverr(
      "The read-write file holds no basis set: the links that read the molecule and the basis set (101 and 301) "
      "run before this one, and this road of links (Links=) leaves them out, or the file is damaged.");
}

}  // namespace mrv
