/*
 * shlok checks that a record's shell count and each shell's primitive range fit within MaxShl and
 * MaxPrm. CmpBas compares two records shell by shell, with a relative tolerance of 1e-10 on
 * exponents and coefficients.
 */
#include "util/basis/cmpbas.h"

#include <algorithm>
#include <cmath>

namespace mrv {

bool shlok(const BRec& A) {
  if (A.NShell < 0 || A.NShell > MaxShl) return false;
  for (int4 s = 1; s <= A.NShell; ++s)
    if (A.ShellN(s) < 1 || A.ShellA(s) < 1 || A.ShellA(s) > MaxPrm - A.ShellN(s) + 1) return false;
  return true;
}

// Returns the first differing shell, 1-based. If all shared shells agree but the counts differ, it
// returns the shorter count plus one: 5 shells against 7 gives 6.
int4 CmpBas(const BRec& A, const BRec& B) {
  const int4 ns = std::min(A.NShell, B.NShell);
  auto same = [](real8 a, real8 b) { return std::fabs(a - b) <= 1.0e-10 * std::max(std::fabs(a), std::fabs(b)); };
  for (int4 s = 1; s <= ns; ++s) {
    if (A.JAn(s) != B.JAn(s) || A.ShellT(s) != B.ShellT(s) || A.ShellN(s) != B.ShellN(s) || A.AOS(s) != B.AOS(s))
      return s;
    for (int4 p = 0; p < A.ShellN(s); ++p) {
      const int4 pa = A.ShellA(s) + p, pb = B.ShellA(s) + p;
      if (!same(A.EXX(pa), B.EXX(pb)) || !same(A.CC(pa), B.CC(pb))) return s;
    }
  }
  return A.NShell == B.NShell ? 0 : ns + 1;
}

}  // namespace mrv
