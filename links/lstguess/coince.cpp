/*
 * Pairs each reactant atom with the product atom it becomes, by nearest atoms of one element, by
 * input order or by a map read in, and rejects any pairing that is not one-to-one between atoms of
 * one element. The reactant coordinates are then written in product order from a copy in Scr, with
 * product atom 1's partner at the origin, and lstfrm turns them into the path's frame.
 */
#include "coince.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/molecule/elements.h"
#include "util/molecule/rotxyz.h"

namespace mrv {

namespace {

real8 dist(const real8* A, int i, const real8* B, int j) {
  real8 s = 0.0;
  for (int u = 0; u < 3; ++u) {
    const real8 d = A[3 * (i - 1) + u] - B[3 * (j - 1) + u];
    s += d * d;
  }
  return std::sqrt(s);
}

// N integers of free-format cards from the input, as many cards as they
// take.  An input that ends first, or a field that is no integer, ends
// the link.
void rdmap(int4 N, int4* L) {
  ffset(0);
  int got = 0;
  while (got < N) {
    if (ffread() != 0) {
      std::printf(" The re-ordering map ended after %d of %d atoms.\n", got, N);
      lnk1e(0);
    }
    // Takes fields until the card ends or N are held, so fields past the Nth on the last card stay
    // unread, and a short card makes the outer loop read another.
    for (FFld f = ffget(); !f.is(FFEnd) && got < N; f = ffget()) {
      if (!f.is(FFInt)) fferr("INT ", f);
      L[got++] = f.I;
    }
  }
}

}  // namespace

void lstfrm(int4 IOut, int4 IPrint, int4 N, const int4* IAn, real8* C) {
  if (N < 2) return;
  // Each turn zeroes one coordinate: atom 2's y, then its x, then atom 3's y. The last turn is
  // about the z axis, so atom 2 stays where the second turn put it.
  rotxyz(N, C, zatan2(C[4], C[3]), 3, C);
  if (IPrint > 2) {
    std::printf(" Coince:  after rotation 1:\n");
    corpr1(IOut, N, IAn, C, 1.0);
  }
  rotxyz(N, C, zatan2(C[3], C[5]), 2, C);
  if (IPrint > 2) {
    std::printf(" Coince:  after rotation 2:\n");
    corpr1(IOut, N, IAn, C, 1.0);
  }
  if (N > 2) rotxyz(N, C, zatan2(C[7], C[6]), 3, C);
}

void Coince(int4 IOut, int4 IPrint, real8 ToAng, int4 N, int4 Map, const int4* IAnP, const real8* CP, const int4* IAnR,
            real8* CR, real8* Scr, int4* MapRP, int4* MapPR) {
  std::fill(MapRP, MapRP + N, 0);
  std::fill(MapPR, MapPR + N, 0);
  // Greedy: each sweep takes the nearest unpaired pair of product atom i's element, not
  // necessarily atom i itself. With no unpaired reactant atom of that element, bj stays 0 and the
  // gap is left for the check below.
  if (Map == 0) {
    for (int i = 1; i <= N; ++i) {
      const int4 z = IAnP[i - 1];
      real8 best = 1.0e20;
      int bj = 0, bk = 0;
      for (int j = 1; j <= N; ++j) {
        if (IAnP[j - 1] != z || MapPR[j - 1] != 0) continue;
        for (int k = 1; k <= N; ++k) {
          if (IAnR[k - 1] != z || MapRP[k - 1] != 0) continue;
          const real8 d = dist(CP, j, CR, k);
          if (d < best) {
            best = d;
            bj = j;
            bk = k;
          }
        }
      }
      if (bj != 0) {
        MapPR[bj - 1] = bk;
        MapRP[bk - 1] = bj;
      }
    }
  } else if (Map == 1) {
    std::printf(" Product atoms assumed to correspond to reactant atoms.\n");
    for (int i = 1; i <= N; ++i) MapPR[i - 1] = MapRP[i - 1] = i;
  } else if (Map == 2) {
    std::printf(" Re-ordering map read in.\n");
    std::vector<int4> l(N);
    rdmap(N, l.data());
    for (int i = 1; i <= N; ++i) {
      const int4 k = l[i - 1];
      if (k < 1 || k > N) {
        std::printf(" Atom %3d mapped onto an invalid center %3d\n", i, k);
        lnk1e(0);
      }
      MapPR[i - 1] = k;
      // A repeated entry overwrites MapRP and leaves another reactant atom at 0: list 1 2 2 gives
      // MapRP 1, 3, 0, which the round trip below rejects.
      MapRP[k - 1] = i;
    }
  }
  std::copy(CR, CR + 3 * N, Scr);
  // Both return 0 outside 1..N, so a round trip through an unpaired 0 yields 0 instead of indexing
  // before the arrays.
  auto pr = [&](int k) { return k >= 1 && k <= N ? MapRP[k - 1] : 0; };
  auto rp = [&](int k) { return k >= 1 && k <= N ? MapPR[k - 1] : 0; };
  for (int i = 1; i <= N; ++i) {
    if (IPrint > 0) std::printf(" Atom%3d of the reactant corresponds to atom%3d of the product.\n", i, MapRP[i - 1]);
    const int k = MapPR[i - 1];
    const int4 zr = k >= 1 ? IAnR[k - 1] : 0;
    const int back = pr(rp(i)), fwd = rp(pr(i));
    if (k < 1 || zr != IAnP[i - 1] || back != i || fwd != i) {
      // What is wrong with the two ends or the map, in the input's terms,
      // is the whole message.
      const std::string p = "product atom " + std::to_string(i) + " (" + std::string(elsym(IAnP[i - 1])) + ")";
      if (k < 1)
        mrverr("The ends of the path do not have the same atoms: " + p +
               " has no reactant atom of its element to be paired with.");
      if (zr != IAnP[i - 1])
        mrverr("The " + std::string(Map == 2 ? "re-ordering map of the input" : "input order of the atoms") +
               " pairs " + p + " with reactant atom " + std::to_string(k) + " (" + std::string(elsym(zr)) +
               "): paired atoms are of one element.");
      mrverr("The re-ordering map of the input pairs reactant atom " + std::to_string(k) +
             " with more than one product atom: each reactant atom appears in it once.");
    }
    // org is product atom 1's partner; Scr is read because CR changes as the loop goes.
    const int to = MapRP[i - 1], org = MapPR[0];
    for (int u = 0; u < 3; ++u) CR[3 * (to - 1) + u] = Scr[3 * (i - 1) + u] - Scr[3 * (org - 1) + u];
  }
  if (IPrint > 2) {
    std::printf(" Coince:  after translation:\n");
    corpr1(IOut, N, IAnP, CR, 1.0);
  }
  lstfrm(IOut, IPrint, N, IAnP, CR);
  if (IPrint > 1) {
    std::printf(" Reordered reactant coordinates:\n");
    corpr1(IOut, N, IAnP, CR, ToAng);
  }
}

}  // namespace mrv
