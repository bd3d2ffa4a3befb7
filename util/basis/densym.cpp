/*
 * Finds the operations of the full symmetry record whose rotation matrices are diagonal, reads
 * their axis signs off the diagonal, and tests which of them leave given packed densities
 * unchanged. getnop's list feeds fixitr, and pchk3n takes both results in the same order, reading
 * Sgn three entries per position g of Ops. pchk3n takes shells, atoms and Cartesian numbering from
 * the global basis record B.
 */
#include "util/basis/densym.h"

#include <algorithm>
#include <cmath>

#include "morvane/basis.h"
#include "util/basis/purtab.h"

namespace mrv {

int getnop(const RepAllRec& R, std::vector<int>& Ops) {
  Ops.clear();
  for (int k = 0; k < R.NOpAll; ++k) {
    bool diag = true;
    for (int i = 0; i < 3 && diag; ++i)
      for (int j = 0; j < 3 && diag; ++j) {
        // Rot is 1-based with nine entries an operation, and 3 * j + i takes row i, column j in
        // column-major order.
        const double v = R.Rot(9 * k + 3 * j + i + 1);
        // Diagonal entries must be +1 or -1 and the others 0, each within 1e-10; the first miss
        // ends both loops.
        diag = i == j ? std::abs(std::abs(v) - 1.0) < 1e-10 : std::abs(v) < 1e-10;
      }
    if (diag) Ops.push_back(k);
  }
  return static_cast<int>(Ops.size());
}

std::vector<int> fixitr(const RepAllRec& R, const std::vector<int>& Ops) {
  std::vector<int> s;
  for (int k : Ops)
    for (int i = 0; i < 3; ++i) s.push_back(R.Rot(9 * k + 4 * i + 1) > 0.0 ? 1 : -1);
  return s;
}

std::vector<int> pchk3n(const RepAllRec& R, const std::vector<int>& Ops, const std::vector<int>& Sgn, int NAtoms,
                        const std::vector<const double*>& Dens, double Thr) {
  const int nsh = B.NShell;
  // The shells of each atom in order.
  std::vector<std::vector<int>> onat(NAtoms + 1);
  // rank[s] is the position of shell s among its atom's shells, and the image of s is the shell of
  // the same rank on the mapped atom.
  std::vector<int> rank(nsh + 1);
  for (int s = 1; s <= nsh; ++s) {
    rank[s] = static_cast<int>(onat[B.JAn(s)].size());
    onat[B.JAn(s)].push_back(s);
  }
  // The 1-based packed index of (p, q), the same for either order: (3, 2) and (2, 3) both give 3 +
  // 2 = 5.
  auto tri = [](long p, long q) { return p >= q ? p * (p - 1) / 2 + q : q * (q - 1) / 2 + p; };
  std::vector<int> ok;
  for (size_t g = 0; g < Ops.size(); ++g) {
    const int op = Ops[g];
    // The image of each Cartesian function and its sign.
    long n = 0;
    for (int s = 1; s <= nsh; ++s) n = std::max<long>(n, B.AOS(MaxShl + s) + cmplst(B.ShellT(s)) - cmpfst(B.ShellT(s)));
    std::vector<long> img(n + 1, 0);
    std::vector<int> sg(n + 1, 1);
    bool same = true;
    for (int s = 1; s <= nsh && same; ++s) {
      const int a = B.JAn(s), b = R.IAtMap(a + MaxAtoms * op);
      // An atom mapped out of range, or onto one with another number of shells, rejects the
      // operation.
      if (b < 1 || b > NAtoms || onat[b].size() != onat[a].size()) {
        same = false;
        break;
      }
      const int t = onat[b][rank[s]];
      if (B.ShellT(t) != B.ShellT(s) || B.ShellN(t) != B.ShellN(s)) {
        same = false;
        break;
      }
      for (int p = 0; p < B.ShellN(s); ++p)
        if (B.EXX(B.ShellA(t) + p) != B.EXX(B.ShellA(s) + p) || B.CN(B.ShellA(t) + p) != B.CN(B.ShellA(s) + p))
          same = false;
      const int ty = B.ShellT(s), f0 = B.AOS(MaxShl + s), f1 = B.AOS(MaxShl + t);
      for (int c = cmpfst(ty); c <= cmplst(ty); ++c) {
        // e counts the axes where the component has an odd power and the operation a sign of -1:
        // xy under signs (-1, -1, +1) gives e = 2 and sign +1, under (-1, +1, +1) e = 1 and sign
        // -1.
        const int e = (ipowx(c) % 2 && Sgn[3 * g] < 0) + (ipowy(c) % 2 && Sgn[3 * g + 1] < 0) +
                      (ipowz(c) % 2 && Sgn[3 * g + 2] < 0);
        img[f0 + c - cmpfst(ty)] = f1 + c - cmpfst(ty);
        sg[f0 + c - cmpfst(ty)] = e % 2 ? -1 : 1;
      }
    }
    if (!same) continue;
    for (const double* d : Dens) {
      for (long p = 1; p <= n && same; ++p)
        for (long q = 1; q <= p && same; ++q)
          same = std::abs(sg[p] * sg[q] * d[tri(img[p], img[q]) - 1] - d[tri(p, q) - 1]) <= Thr;
    }
    // The position g within Ops is stored, not the operation number.
    if (same) ok.push_back(static_cast<int>(g));
  }
  return ok;
}

}  // namespace mrv
