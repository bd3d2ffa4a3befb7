/*
 * Picks a reduced set of cavity points, mapping each of the NPts points (XSrf column by column,
 * weights WSrf, potentials VSrf) to one representative. It builds neighbour lists, ranks points by
 * neighbour count then weight, resolves symmetric pairs through IStat, lets each point choose a
 * representative, and finds substitutes for points left without one. IRed and IOld serve as list
 * offsets and neighbour counts until the last step, which rewrites them as the old-to-reduced and
 * reduced-to-old maps. Every index inside is from 1.
 */
#include "util/scipcm/solpru.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "util/base/errend.h"
#include "util/base/vecops.h"
#include "util/print/fmtnum.h"
#include "util/print/tstamp.h"

namespace mrv {

namespace {

std::string i8(long v) { return fmtI(v, 8); }

}  // namespace

void SolPru(int4, int4 IPrint, real8 Tol, int4 NPts, int4& NRed, real8 PtThr, real8 PhiThr, const real8* XSrf,
            const real8* WSrf, const real8* VSrf, int4* IRep, int4* IRed, int4* IOld, int4* IStat, real8* Dist,
            long* Order, real8* Key, int4* List, long Cap) {
  tstamp(1, "Enter SolPru");
  const long n = NPts;
  const real8 *x = XSrf, *y = XSrf + n, *z = XSrf + 2 * n;
  // Squared distance of two points, indices from 1, with coordinates taken from the three column
  // blocks of XSrf.
  auto d2 = [&](long a, long b) {  // from 1
    const real8 dx = x[a - 1] - x[b - 1], dy = y[a - 1] - y[b - 1], dz = z[a - 1] - z[b - 1];
    return dx * dx + dy * dy + dz * dz;
  };
  auto w = [&](long a) { return WSrf[a - 1]; };
  // While the lists are built, IRed holds the start of each list (from 0)
  // and IOld the number of neighbours.
  int4* start = IRed;
  int4* nn = IOld;
  for (long i = 1; i <= n; ++i) IStat[i - 1] = IRep[i - 1] = static_cast<int4>(i), nn[i - 1] = 0, start[i - 1] = 0;

  // 1. Neighbour lists, each in decreasing order of weight.
  long used = 0;
  // When Tol exceeds PtThr squared no lists are built: every point then has no neighbours, keeps
  // itself, and NRed comes out equal to NPts.
  if (Tol <= PtThr * PtThr) {
    const real8 pt2 = PtThr * PtThr;
    for (long i = 1; i <= n; ++i) {
      start[i - 1] = static_cast<int4>(used);
      for (long j = 1; j <= n; ++j) {
        if (j == i) continue;
        const real8 vi = VSrf[i - 1], vj = VSrf[j - 1], vmax = std::max(vi, vj);
        // A largest potential of 0 gives no ratio: no neighbour.
        if (vmax == 0.0 || !(std::abs(1.0 - std::min(vi, vj) / vmax) < PhiThr) || !(d2(i, j) < pt2)) continue;
        // Cap bounds the total entries of all lists together, because the lists lie end to end in
        // List.
        if (used >= Cap) mrverr("Out of Mem: SolPru");
        int4* l = List + start[i - 1];
        long pos = nn[i - 1];
        // Insertion step: lighter entries shift right so the list stays in decreasing weight, and
        // an equal weight keeps the earlier j first.
        while (pos > 0 && w(l[pos - 1]) < w(j)) {
          l[pos] = l[pos - 1];
          --pos;
        }
        l[pos] = static_cast<int4>(j);
        ++nn[i - 1];
        ++used;
      }
    }
  }
  auto nb = [&](long i) { return List + start[i - 1]; };

  // 2. Rank by neighbour count, then weight: S lies above every weight.
  const real8 kmax = arrmax(WSrf, n, false);
  real8 sc = 0.0;
  // sc is a power of ten above the largest weight, so the count term dominates the key. For
  // example, kmax 0.37 gives trunc(-0.43)+1 = 1 and sc 10, while kmax 0.037 gives sc 1.
  if (kmax > 0.0) sc = std::pow(10.0, std::trunc(std::log10(kmax)) + 1.0);
  for (long i = 0; i < n; ++i) Key[i] = sc * nn[i] + WSrf[i];
  sortvc(n, Key, Order);
  auto rank = [&](long k) { return Order[n - k] + 1; };  // k = 1: the largest key

  // 3. The lists in rank order.
  if (IPrint >= 2)
    for (long k = 1; k <= n; ++k) {
      const long i = rank(k);
      std::string l = " Point " + i8(k) + " (" + i8(i) + ") has " + i8(nn[i - 1]) + " neighbours:";
      for (int4 m = 0; m < nn[i - 1]; ++m) {
        // The first line holds three neighbours, and every later line holds seven.
        if (m == 3 || (m > 3 && (m - 3) % 7 == 0)) {
          std::printf("%s\n", l.c_str());
          l.clear();
        }
        l += ' ';
        l += i8(nb(i)[m]);
      }
      std::printf("%s\n", l.c_str());
    }

  // 4. Symmetric pairs.
  for (long i = 1; i <= n; ++i)
    for (int4 m = 0; m < nn[i - 1]; ++m) {
      const long j = nb(i)[m];
      // A neighbour already deleted (0) or claimed by another point is skipped.
      if (IStat[j - 1] != j) continue;
      if (std::abs(w(j) - w(i)) < Tol) {
        // Two neighbours of equal weight both get status 0 and must be replaced later.
        IStat[i - 1] = IStat[j - 1] = 0;
        if (IPrint >= 2) std::printf(" Deleted pts %s and %s: same weight\n", i8(i).c_str(), i8(j).c_str());
        continue;
      }
      for (int4 q = 0; q < nn[i - 1]; ++q) {
        const long k = nb(i)[q];
        if (k == j) continue;
        // A second neighbour k matching j in weight and in distance from i makes j and k a pair,
        // and both are claimed by i.
        if (std::abs(w(k) - w(j)) < Tol && std::abs(d2(i, j) - d2(i, k)) < Tol) {
          IStat[j - 1] = IStat[k - 1] = static_cast<int4>(i);
          if (IPrint >= 2) std::printf(" Other Neighb:%s\n", i8(k).c_str());
          break;
        }
      }
    }

  // 5. Representatives, in rank order, up to the first point without
  // neighbours.
  for (long k = 1; k <= n; ++k) {
    const long i = rank(k);
    // Keys order by neighbour count first, so every later rank also has no neighbours.
    if (nn[i - 1] == 0) break;
    real8 best = 0.0;
    for (int4 m = 0; m < nn[i - 1]; ++m) {
      const long j = nb(i)[m];
      if (IPrint >= 2)
        std::printf(" Looking at pt %s, ne %s (%s)\n", i8(i).c_str(), i8(m + 1).c_str(), i8(j).c_str());
      const char* what;
      // A neighbour is acceptable only while it still represents itself and keeps its own status.
      if (IRep[j - 1] != j || IStat[j - 1] != j) {
        what = "Been deleted";
      } else if (nn[j - 1] < nn[i - 1]) {
        what = "Less Neighbs";
      } else if (nn[j - 1] == nn[i - 1] && w(j) < w(i)) {
        what = "Same Neighbs, less weight";
      } else if (w(j) >= best) {
        what = "Chose this neighbour";
        IRep[i - 1] = static_cast<int4>(j);
        best = w(j);
      } else {
        what = "Previous was higher";
      }
      if (IPrint >= 2) std::printf(" %s\n", what);
    }
  }

  // 6. A pair whose claiming point has gone: both are replaced.
  for (long i = 1; i <= n; ++i) {
    const long s = IStat[i - 1];
    // The claiming point s now defers to another point, so the claimed point i loses its status.
    if (s != i && s != 0 && IRep[s - 1] != s) {
      IStat[i - 1] = 0;
      if (IPrint >= 2) std::printf(" Confirmed delete for:%s\n", i8(i).c_str());
    }
  }

  // 7. Substitutes for the replaced points that kept themselves.
  for (long i = 1; i <= n; ++i) {
    if (IRep[i - 1] != i || IStat[i - 1] != 0) continue;
    // bd caps the squared distance at 100. A candidate must weigh at least as much as the current
    // choice, within Tol, and lie no farther away.
    real8 bw = 0.0, bd = 100.0;
    bool found = false;
    for (int4 m = 0; m < nn[i - 1]; ++m) {
      const long j = nb(i)[m];
      if (IRep[j - 1] != j || IStat[j - 1] == 0) continue;
      if ((std::abs(w(j) - bw) <= Tol || w(j) >= bw) && d2(i, j) <= bd) {
        IRep[i - 1] = static_cast<int4>(j);
        bw = w(j), bd = d2(i, j), found = true;
        if (IPrint >= 2) std::printf(" Found high weight neighb %s%s\n", i8(i).c_str(), i8(j).c_str());
      }
    }
    if (found) continue;
    // The nearest eligible point of the whole grid; points at the same
    // distance (within Tol) rule each other out.
    for (long k = 1; k <= n; ++k) Dist[k - 1] = IRep[k - 1] == k && IStat[k - 1] != 0 ? d2(i, k) : 100.0;
    long bestk = 0;
    real8 prev = -1.0;
    long sweeps = 0;
    for (;;) {
      // After n sweeps the search gives up and falls to the error below.
      if (++sweeps > n) bestk = 0;
      if (sweeps > n) break;
      real8 lim = 99.0;
      bestk = 0;
      for (long k = 1; k <= n; ++k) {
        const real8 d = Dist[k - 1];
        // A distance within Tol of the running minimum knocks out both that point and the current
        // best.
        if (std::abs(d - lim) >= Tol) {
          if (d < lim) bestk = k, lim = d;
        } else {
          Dist[k - 1] = 100.0;
          if (bestk > 0) Dist[bestk - 1] = 100.0, bestk = 0;
        }
      }
      // Sweeps stop when the minimum found no longer changes.
      if (lim == prev) break;
      prev = lim;
    }
    if (bestk == 0) {
      std::printf(" Couldn't find substitute for point%s - this grid is weird.\n", i8(i).c_str());
      mrverr("FUBAR in grid.");
    }
    IRep[i - 1] = static_cast<int4>(bestk);
    if (IPrint >= 2) std::printf(" Found desperation neighb %s%s\n", i8(i).c_str(), i8(bestk).c_str());
  }

  // 8. The reduced grid.
  NRed = 0;
  // From here IRed and IOld are overwritten, so the neighbour lists and counts must not be read
  // again.
  for (long i = 0; i < n; ++i) IOld[i] = 0;
  for (long i = 1; i <= n; ++i) {
    long r = i;
    // Follows the chain of representatives, with the hop count guarding against a cycle.
    for (long hop = 0; IRep[r - 1] != r; ++hop) {
      if (hop > n) mrverr("Had >1 level indirection. Error in solvent pruning.");
      r = IRep[r - 1];
    }
    if (IPrint >= 2) std::printf(" Point %s is represented by point %s\n", i8(i).c_str(), i8(r).c_str());
    // The representative must represent itself, so every chain must be exactly one hop long.
    if (r != IRep[i - 1]) mrverr("Had >1 level indirection. Error in solvent pruning.");
    if (r == i) {
      ++NRed;
      IRed[i - 1] = NRed;
      IOld[NRed - 1] = static_cast<int4>(i);
      if (IPrint >= 2) std::printf(" Point %s is subspace point %s\n", i8(i).c_str(), i8(NRed).c_str());
    } else {
      IRed[i - 1] = 0;
    }
  }
  if (IPrint >= 1)
    std::printf(" %s points reduced to %s, PhiThr=%s PtThr=%s\n", i8(n).c_str(), i8(NRed).c_str(),
                fmtF(PhiThr, 5, 3).c_str(), fmtF(PtThr, 5, 3).c_str());
  tstamp(1, "Exit SolPru");
}

}  // namespace mrv
