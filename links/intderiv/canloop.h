// The canonical elements of a reordered shell quartet, in the order of the
// quartet's density block: the loop that the block builders share.
#pragma once

#include "intderiv.h"
#include "morvane/basis.h"

namespace mrv {

// Position of (p, q) in a lower triangle, 1-based.
inline long tri(long p, long q) { return p >= q ? p * (p - 1) / 2 + q : q * (q - 1) / 2 + p; }

// For each canonical element n (0, 1, ...) of the quartet S (its bounds and
// sameness words in R.Limit; words 11-13 are lowered as loop bounds):
// Fn(i, j, k, l, ij, kl, ik, jk, jl, il, F, n), i..l the basis functions
// (1-based, Cartesian numbering), ij ... their pairs' triangle positions
// and F the degeneracy 0.5, doubled for i != j, k != l and ij != kl.
template <class Fn>
inline void canloop(RysCom& R, const int (&S)[4], Fn&& F) {
  int* lim = R.Limit.data();
  int f0[4];
  for (int s = 0; s < 4; ++s) f0[s] = B.AOS(MaxShl + S[s]) - 1;
  const int* ord = R.Order.data();
  // An sp slot (R.SPMrg) numbers its components s, x, y, z from its first
  // function on: offsets 0 to 3 in place of /Order/'s 0, 0, 1, 2.
  static constexpr int SPOrd[4] = {0, 1, 2, 3};
  const int* o[4];
  for (int s = 0; s < 4; ++s) o[s] = R.SPMrg[s] ? SPOrd : ord;
  long n = 0;
  for (int ic = lim[5]; ic <= lim[9]; ++ic) {
    if (lim[0] == 0) lim[10] = ic;
    if (lim[4] == 0) lim[11] = ic;
    const long i = f0[0] + o[0][ic - 1] + 1;
    for (int jc = lim[6]; jc <= lim[10]; ++jc) {
      const long j = f0[1] + o[1][jc - 1] + 1, ij = tri(i, j);
      for (int kc = lim[7]; kc <= lim[11]; ++kc) {
        lim[12] = ord[68 + R.Max[3] - 1];
        if (lim[3] == 0) lim[12] = kc;
        if (lim[4] == 0 && kc == ic) lim[12] = jc;
        const long k = f0[2] + o[2][kc - 1] + 1, ik = tri(i, k), jk = tri(j, k);
        for (int lc = lim[8]; lc <= lim[12]; ++lc, ++n) {
          const long l = f0[3] + o[3][lc - 1] + 1, kl = tri(k, l), jl = tri(j, l), il = tri(i, l);
          real8 f = 0.5;
          if (i != j) f *= 2.0;
          if (k != l) f *= 2.0;
          if (ij != kl) f *= 2.0;
          F(i, j, k, l, ij, kl, ik, jk, jl, il, f, n);
        }
      }
    }
  }
}

}  // namespace mrv
