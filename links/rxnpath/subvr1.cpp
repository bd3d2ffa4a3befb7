/*
 * Spreads a vector over the variables onto the Z-matrix values, and fixes the sign of the
 * transition vector by one named coordinate. Both read the cards' links, whose magnitude is a
 * variable index from 1 and whose sign the direction.
 */
#include "subvr1.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "util/base/errend.h"

namespace mrv {

void subvr1(const ZMatRec& Z, int NVar, const real8* V, real8* X) {
  if (NVar == 0) return;
  const int nz = Z.NZ;
  std::fill(X, X + 3 * nz, 0.0);
  for (int i = 1; i <= nz; ++i) {
    const int4 links[3] = {Z.LBl[i - 1], Z.LAlpha[i - 1], Z.LBeta[i - 1]};
    // Example: with NZ 5, card 3's bond goes to X[1] and its angle to X[5+3-4] = X[4], and card
    // 4's third value goes to X[10+4-7] = X[7].
    const int entry[3] = {i - 2, nz + i - 4, 2 * nz + i - 7};
    for (int k = 0; k < 3; ++k) {
      const int4 l = links[k];
      if (l == 0) continue;
      const int4 v = std::abs(l);
      // The range check comes before the skip for early cards, so an out-of-range link on card 1
      // or 2 still ends the link.
      if (v < 1 || v > NVar) {
        std::printf(" VARIABLE INDEX OF %4d ON CARD %3d IS OUT OF RANGE.  NVAR = %3d\n", v, i, NVar);
        lnk1e(0);
      }
      // A card before the values of its kind begin (a Cartesian card at
      // the head of the Z-matrix) has no place in this order.
      if (i < k + 2) continue;
      X[entry[k]] = l > 0 ? V[v - 1] : -V[v - 1];
    }
  }
}

void fxphsz(const ZMatRec& Z, int4 I, int4 J, int4 K, int4 L, int N, real8* V) {
  int4 link = 0;
  if (I > 0 && J > 0) {
    for (int k = 1; k <= Z.NZ; ++k) {
      const int4 b = Z.IZ(k, 1), a = Z.IZ(k, 2), d = Z.IZ(k, 3);
      if (b <= 0) continue;
      // Later cards overwrite link, so the last matching card decides.
      if ((I == k && J == b) || (I == b && J == k)) link = Z.LBl[k - 1];
      if (K != 0 && L == 0 && J == b && ((I == k && K == a) || (K == k && I == a))) link = Z.LAlpha[k - 1];
      if (Z.IZ(k, 4) != 0 && K > 0 && L == 0 && ((I == k && J == b && K == d) || (K == k && J == b && I == d)))
        link = Z.LBeta[k - 1];
      if (Z.IZ(k, 4) == 0 && K > 0 && L > 0 &&
          ((I == k && J == b && K == a && L == d) || (L == k && K == b && J == a && I == d)))
        link = Z.LBeta[k - 1];
    }
  }
  if (link == 0) {
    std::printf(" Phase not changed. Could not find coordinate%4d%4d%4d%4d\n", I, J, K, L);
    return;
  }
  std::printf(" Phase changed so that coordinate%4d is positive\n", link);
  const int4 v = std::abs(link);
  // A link beyond N leaves V with its sign although the message above has been printed.
  if (v > N) return;
  if ((link > 0 && V[v - 1] < 0.0) || (link < 0 && V[v - 1] > 0.0))
    for (int k = 0; k < N; ++k) V[k] = -V[k];
}

}  // namespace mrv
