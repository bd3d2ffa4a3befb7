/*
 * Turns /B/ into an integer array and a real array, and back again. Both directions walk the
 * columns through bintcols, bprimcols and bshellcols, so the order that is packed is the order
 * that is read back. bpack writes NShell and MaxTyp first. bput checks the array lengths against
 * that NShell before it writes anything, and bunpack zeroes the whole record first.
 */
#include "util/basis/bpack.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "morvane/basis.h"
#include "util/base/errend.h"

namespace mrv {

// The primitives of shell s run from ShellA(s) to ShellA(s)+ShellN(s)-1. With shells starting at 1
// (6 primitives) and 7 (3 primitives) this gives 9, and it gives 0 when there are no shells.
int bnprim(const BRec& Bs) {
  int n = 0;
  for (int s = 1; s <= Bs.NShell; ++s) n = std::max(n, Bs.ShellA(s) + Bs.ShellN(s) - 1);
  return n;
}
int bnprim() { return bnprim(B); }

// Two counts, then eight blocks of NShell each, with AOS counted twice: 5 shells give 42.
long bnint(int NShell) { return 2 + 8L * NShell; }
// Four primitive columns and three coordinate columns: 7 primitives and 5 shells give 28 + 15 =
// 43.
long bnreal(int NShell, int NPrim) { return 4L * NPrim + 3L * NShell; }

void bpack(std::vector<int4>& IB, std::vector<real8>& RB) { bpack(B, IB, RB); }

void bpack(const BRec& B, std::vector<int4>& IB, std::vector<real8>& RB) {
  const int ns = B.NShell, np = bnprim(B);
  IB.assign(bnint(ns), 0);
  RB.assign(bnreal(ns, np), 0.0);
  IB[0] = ns;
  IB[1] = B.MaxTyp;
  long k = 2;
  bintcols(B, [&](auto& a, int off) {
    for (int s = 1; s <= ns; ++s) IB[k++] = a(off + s);
  });
  k = 0;
  bprimcols(B, [&](auto& a) {
    for (int p = 1; p <= np; ++p) RB[k++] = a(p);
  });
  bshellcols(B, [&](auto& a) {
    for (int s = 1; s <= ns; ++s) RB[k++] = a(s);
  });
}

void bunpack(const std::vector<int4>& IB, const std::vector<real8>& RB) { bunpack(IB, RB, B); }

void bunpack(const std::vector<int4>& IB, const std::vector<real8>& RB, BRec& B) {
  std::memset(static_cast<void*>(&B), 0, sizeof B);
  bput(IB, RB, B);
}

void bput(const std::vector<int4>& IB, const std::vector<real8>& RB, BRec& B) {
  // An empty IB gives -1, so the check below fails instead of reading IB[0]. nr is what the four
  // primitive columns must fill, so it must be a multiple of four and no more than 4 MaxPrm.
  const int ns = IB.empty() ? -1 : IB[0];
  const long nr = static_cast<long>(RB.size()) - 3L * ns;
  if (ns < 0 || ns > MaxShl || static_cast<long>(IB.size()) != bnint(ns) || nr < 0 || nr % 4 != 0 || nr / 4 > MaxPrm)
    mrverr("bunpack: the basis arrays do not describe a basis (" + std::to_string(IB.size()) + " integers, " +
           std::to_string(RB.size()) + " reals).");
  const int np = static_cast<int>(nr / 4);
  B.NShell = ns;
  B.MaxTyp = IB[1];
  long k = 2;
  bintcols(B, [&](auto& a, int off) {
    for (int s = 1; s <= ns; ++s) a(off + s) = IB[k++];
  });
  k = 0;
  bprimcols(B, [&](auto& a) {
    for (int p = 1; p <= np; ++p) a(p) = RB[k++];
  });
  bshellcols(B, [&](auto& a) {
    for (int s = 1; s <= ns; ++s) a(s) = RB[k++];
  });
}

void bclear(BRec& B, int NShell, int NPrim) {
  B.NShell = 0;
  B.MaxTyp = 0;
  bintcols(B, [&](auto& a, int off) { std::fill_n(&a(off + 1), NShell, 0); });
  bprimcols(B, [&](auto& a) { std::fill_n(&a(1), NPrim, 0.0); });
  bshellcols(B, [&](auto& a) { std::fill_n(&a(1), NShell, 0.0); });
}

}  // namespace mrv
