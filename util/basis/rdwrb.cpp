#include "util/basis/rdwrb.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "morvane/basis.h"
#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/basis/bpack.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// A column of /B/: its first byte in the record, the size of an entry and
// whether it runs over the shells (else over the primitives).
struct Col {
  std::size_t off;
  int size;
  bool shell;
};

// The columns of the used part, as bpack ships them: the per-shell
// integers (ShellC's first half, AOS's two halves), the centres, and the
// four primitive arrays.
constexpr Col cols[] = {
    {offsetof(BRec, JAn), 4, true},       {offsetof(BRec, ShellA), 4, true},
    {offsetof(BRec, ShellN), 4, true},    {offsetof(BRec, ShellT), 4, true},
    {offsetof(BRec, ShlSub), 4, true},    {offsetof(BRec, ShellC), 4, true},
    {offsetof(BRec, AOS), 4, true},       {offsetof(BRec, AOS) + 4 * MaxShl, 4, true},
    {offsetof(BRec, ShellX), 8, true},    {offsetof(BRec, ShellY), 8, true},
    {offsetof(BRec, ShellZ), 8, true},    {offsetof(BRec, EXX), 8, false},
    {offsetof(BRec, CC), 8, false},       {offsetof(BRec, CN), 8, false},
    {offsetof(BRec, CX), 8, false}};

char* at(const Col& C) { return reinterpret_cast<char*>(&B) + C.off; }

// Entries of column C that a read of N entries fills: whole words, so an
// odd count of 4-byte integers takes the next entry too.
long filled(const Col& C, long N) { return C.size == 4 ? 2 * intowp(N) : N; }

// The used part of /B/ from the record: its last word (NShell, MaxTyp),
// the shell columns, then the primitive columns as far as the shells
// reach.  Returns false, having read nothing of the columns, when the
// counts are out of range.
bool rdused() {
  constexpr wlen last = BWords - 1;
  static_assert(offsetof(BRec, NShell) == last * 8);
  const int ns0 = B.NShell, np0 = ns0 >= 0 && ns0 <= MaxShl ? bnprim(B) : -1;
  if (ns0 < 0 || ns0 > MaxShl || np0 < 0 || np0 > MaxPrm) return false;
  fileio(2, -IRwB, 1, &B.NShell, last);
  const int ns = B.NShell;
  if (ns < 0 || ns > MaxShl) return false;
  for (const Col& c : cols)
    if (c.shell) fileio(2, -IRwB, c.size == 4 ? intowp(ns) : ns, at(c), static_cast<wlen>(c.off / 8));
  const int np = bnprim(B);
  if (np < 0 || np > MaxPrm) return false;
  for (const Col& c : cols)
    if (!c.shell) fileio(2, -IRwB, np, at(c), static_cast<wlen>(c.off / 8));
  // What the basis held before past the new one's end, so that /B/ is the
  // record as a whole read leaves it (zero past the used part, as every
  // writer of /B/ leaves it).
  for (const Col& c : cols) {
    const long n = filled(c, c.shell ? ns : np), n0 = c.shell ? ns0 : np0;
    if (n0 > n) std::fill(at(c) + n * c.size, at(c) + n0 * c.size, '\0');
  }
  return true;
}

}  // namespace

void rdwrb(int IOper, int) {
  if (IOper == 1) {
    xwrite(IRwB, &B, BWords);
    return;
  }
  if (IOper != 2 && IOper != 3) mrverr("rdwrb: illegal operation " + std::to_string(IOper) + ".");
  if (itqry(IRwB) != BWords)
    mrverr("No basis set on the read-write file (file " + std::to_string(IRwB) +
           "): the route has no basis step before this link.");
  if (IOper == 3 && rdused()) return;
  xread(IRwB, &B, BWords);
}

}  // namespace mrv
