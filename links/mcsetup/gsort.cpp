// Generator sort (xsort) and generator products (SEIJ): the blocks of every
// generator E(i,j), j <= i, in record 613.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gel.h"
#include "gelscr.h"
#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/ci/pack.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// Orders a block's entries by first label, then second (labels compared unsigned).
void sortblk(GBlk& B) {
  // Sorting indices keeps the three parallel arrays together; stable_sort keeps entries with equal
  // labels in input order.
  std::vector<long> ix(B.n());
  for (long k = 0; k < B.n(); ++k) ix[k] = k;
  std::stable_sort(ix.begin(), ix.end(), [&](long x, long y) {
    if (B.l1[x] != B.l1[y]) return lablt(B.l1[x], B.l1[y]);
    return lablt(B.l2[x], B.l2[y]);
  });
  GBlk s;
  s.I = B.I, s.J = B.J;
  for (long k : ix) s.push(B.l1[k], B.l2[k], B.v[k]);
  B = std::move(s);
}

}  // namespace

// C = A B: A's entries (r, m, a), B's (m, s, b) sorted by first label.
void LstMul(const GBlk& A, const GBlk& B, GBlk& C) {
  C.clear();
  long a0 = 0;
  while (a0 < A.n()) {
    long a1 = a0;
    while (a1 < A.n() && A.l1[a1] == A.l1[a0]) ++a1;
    std::map<std::uint32_t, real8> row;
    // sb restarts for each row but only moves forward in it, so A's second labels must ascend
    // within a row and B must be sorted by first label.
    long sb = 0;
    for (long e = a0; e < a1; ++e) {
      const std::uint32_t m = static_cast<std::uint32_t>(A.l2[e]);
      while (sb < B.n() && static_cast<std::uint32_t>(B.l1[sb]) < m) ++sb;
      while (sb < B.n() && static_cast<std::uint32_t>(B.l1[sb]) == m) {
        // Equal s are summed: A (r,2,0.5),(r,5,2) with B (2,7,4),(5,7,1) gives (r,7,4.0). The map
        // emits s in ascending unsigned order, and zero sums are still pushed.
        row[static_cast<std::uint32_t>(B.l2[sb])] += A.v[e] * B.v[sb];
        ++sb;
      }
    }
    for (const auto& [s, x] : row) C.push(A.l1[a0], static_cast<int4>(s), x);
    a0 = a1;
  }
}

// C = A - B, both sorted by (first, second); equal keys give a - b when
// |a - b| >= 1.0e-4.
void LstDif(const GBlk& A, const GBlk& B, GBlk& C) {
  C.clear();
  long x = 0, y = 0;
  auto key = [](const GBlk& L, long k) {
    // The first label fills the high 32 bits, so key order is first label, then second, both
    // unsigned.
    return (std::uint64_t(std::uint32_t(L.l1[k])) << 32) | std::uint32_t(L.l2[k]);
  };
  while (x < A.n() || y < B.n()) {
    // Entries only in A pass unchanged and those only in B are negated, whatever their size; the
    // 1.0e-4 cut applies to matched keys alone.
    if (y == B.n() || (x < A.n() && key(A, x) < key(B, y))) {
      C.push(A.l1[x], A.l2[x], A.v[x]);
      ++x;
    } else if (x == A.n() || key(B, y) < key(A, x)) {
      C.push(B.l1[y], B.l2[y], -B.v[y]);
      ++y;
    } else {
      const real8 d = A.v[x] - B.v[y];
      // a = 0.50003 and b = 0.5 differ by 3e-5 and are dropped.
      if (std::abs(d) >= 1.0e-4) C.push(A.l1[x], A.l2[x], d);
      ++x, ++y;
    }
  }
}

void xsort(Gel& G, real8* W, long) {
  const int n = G.wt.NOrbA, nwt = G.wt.NWtGen;
  const long nm = G.NMatEl, nb = G.NBuff;
  // Section GELF2: the sort list and the read buffer.
  real8* srtval = W;
  // W holds nm values, 10 spare words, srtlab's 2 * nm labels (second labels at offset nm),
  // rdlab's three columns of nb, then rdval's nb values.
  int4* srtlab = reinterpret_cast<int4*>(W + nm + 10);
  int4* rdlab = reinterpret_cast<int4*>(W + nm + 10 + intowp(2 * nm));
  real8* rdval = W + nm + 10 + intowp(2 * nm) + intowp(3 * nb);
  openg(G, 1);
  RwPrC(G);
  // One block (i, i) per orbital and one (i, i-1) for each i >= 2: n = 3 gives 5.
  const int nblk = 2 * n - 1;
  // Block k of the block order (0-based): (1,1), (2,1), (2,2), (3,2), ...
  auto blkij = [](int k, int& i, int& j) {
    // k = 3 gives (3, 2); k = 4 gives (3, 3).
    i = (k + 3) / 2;
    j = k % 2 == 0 ? i : i - 1;
  };
  std::vector<long> start(nblk), fill(nblk), count(nblk);
  for (int w = 1; w <= nwt; ++w) {
    int4 e = 0;
    RdPrC(G, e);
    G.wt.NGenTot = e;
    long at = 0;
    for (int k = 0; k < nblk; ++k) {
      int i, j;
      blkij(k, i, j);
      // Each block takes a contiguous segment of the sort list, sized by this weight's pair
      // counts, in block order.
      count[k] = G.wt.prgen(i, j);
      if (count[k] > nm || at + count[k] > nm) {
        std::puts(" N MATEL TOO LARGE");
        lnk1e(0);
      }
      start[k] = fill[k] = at;
      at += count[k];
    }
    for (;;) {
      // rdlab holds Col1, the first labels; rdlab + nb Col2, the second labels; rdlab + 2 * nb
      // Col3, the orbitals.
      const int4 c = RdBuf(G, rdlab + 2 * nb, rdlab + nb, rdlab, rdval, 1);
      for (int4 m = 0; m < c; ++m) {
        const int4 q = rdlab[2 * nb + m], c1 = rdlab[m], c2 = rdlab[nb + m];
        if (q < 1 || q > n) mrverr("Generator entry of orbital " + std::to_string(q) + " in the buffer.");
        // Differing labels go to block (q, q-1), equal ones to (q, q); q = 1 with differing labels
        // gives k = -1 and stops the run.
        const int k = c1 != c2 ? 2 * q - 3 : 2 * q - 2;
        if (k < 0 || fill[k] >= start[k] + count[k]) mrverr("Generator entries beyond their pair counts.");
        srtlab[fill[k]] = c1;
        srtlab[nm + fill[k]] = c2;
        srtval[fill[k]] = rdval[m];
        ++fill[k];
      }
      // A record shorter than NBuff ends the weight's entries, so each weight's data must close
      // with a short, possibly empty, record.
      if (c < nb) break;
    }
    for (int k = 0; k < nblk; ++k) {
      int i, j;
      blkij(k, i, j);
      if (fill[k] != start[k] + count[k]) mrverr("Generator entries short of their pair counts.");
      // Stream 9 ends up holding, weight after weight, the 2n - 1 blocks in block order.
      WrBlk(G, i, j, count[k], srtlab + start[k], srtlab + nm + start[k], srtval + start[k], 9);
    }
  }
  RwBlk(G, 9);
  RwPrC(G);
  // Regroup by pair: stream 2 holds, block after block, every weight's record.
  GBlk b;
  for (int k = 0; k < nblk; ++k) {
    int i, j;
    blkij(k, i, j);
    // Block k of a weight lies k records past its start and nblk - 1 records past the block of the
    // previous weight; stream 9 is rewound per block.
    for (int s = 0; s < k; ++s) SkBlk(G, 9);
    for (int w = 1; w <= nwt; ++w) {
      RdBlk(G, b, 9);
      if (b.I != i || b.J != j) {
        std::puts(" TAPE READ ERROR");
        lnk1e(0);
      }
      WrBlk(G, b, 2);
      if (w < nwt)
        for (int s = 0; s < nblk - 1; ++s) SkBlk(G, 9);
    }
    RwBlk(G, 9);
  }
  RwBlk(G, 2);
}

void SEIJ(Gel& G) {
  const int n = G.wt.NOrbA, nwt = G.wt.NWtGen;
  const bool direct = G.O.MCOpt.IDirCI != 0;
  openg(G, 2);
  // sa holds the previous row's E(i-1, j) blocks and sb collects this row's; they swap after each
  // row.
  int sa = 1, sb = 3;
  RwBlk(G, 9);
  RwBlk(G, 10);
  GBlk grp, l1, l2, p1, p2, e;
  auto check = [&](const GBlk& P, const char* Msg) {
    if (P.n() > G.NMatEl) mrverr(Msg);
  };
  // A finished block to record 613: without the entries between two
  // deleted configurations, labels made configuration numbers for a direct CI.
  auto out = [&](GBlk B, int i, int j) {
    GBlk k;
    k.I = i, k.J = j;
    for (long m = 0; m < B.n(); ++m) {
      if (pk2lo(B.l1[m]) == 0 && pk2lo(B.l2[m]) == 0) continue;
      k.push(direct ? pk2lo(B.l1[m]) : B.l1[m], direct ? pk2lo(B.l2[m]) : B.l2[m], B.v[m]);
    }
    // Zeroed before the block's weights, prgen(i, j) ends as the count of entries put in record
    // 613.
    G.wt.prgen(i, j) += static_cast<int4>(k.n());
    WrBlk(G, k, 4);
  };
  // The next pair group of stream 2 to stream 9, ket first, rows sorted.
  auto copygroup = [&](int& Gi, int& Gj) {
    RwBlk(G, 9);
    for (int w = 1; w <= nwt; ++w) {
      RdBlk(G, grp, 2);
      // The swap transposes each block; sortblk then restores the first-label order LstMul needs.
      std::swap(grp.l1, grp.l2);
      sortblk(grp);
      WrBlk(G, grp, 9);
      Gi = grp.I, Gj = grp.J;
    }
    RwBlk(G, 9);
    // Stream 10 reads stream 9's item under the name 1110, so both are rewound onto the new group.
    RwBlk(G, 10);
  };
  for (int i = 1; i <= n; ++i) {
    G.wt.prgen(i, i) = 0;
    int gi = 0, gj = 0;
    copygroup(gi, gj);
    if (gi != i || (gj != i && gj != i - 1)) {
      std::puts(" TAPE READ ERROR");
      lnk1e(0);
    }
    if (gj == i - 1) {
      for (int j = 1; j <= i - 2; ++j) {
        G.wt.prgen(i, j) = 0;
        RwBlk(G, 9);
        RwBlk(G, 10);
        // Stream 10 starts i - j - 1 records ahead, so weight w meets the group's weight w + i - j
        // - 1.
        const int k = i - j - 1;
        for (int s = 0; s < k; ++s) SkBlk(G, 10);
        // E(i, j) has nwt - (i - j) weights; nwt = 5, i = 4, j = 1 gives 2.
        for (int w = 1; w <= nwt - (i - j); ++w) {
          // p1 uses sa's record w and p2 record w + 1; stepping back makes sa advance by the nwt -
          // (i - 1 - j) records the previous row wrote for j.
          if (w > 1) BkBlk(G, sa);
          RdBlk(G, l1, sa);
          RdBlk(G, l2, 10);
          p1.clear();
          if (l1.n() > 0 && l2.n() > 0) LstMul(l1, l2, p1);
          check(p1, "NCT1 > NMatEl in SEIJ.");
          RdBlk(G, l1, sa);
          RdBlk(G, l2, 9);
          p2.clear();
          if (l1.n() > 0 && l2.n() > 0) LstMul(l2, l1, p2);
          check(p2, "NCT2 > NMatEl in SEIJ.");
          LstDif(p1, p2, e);
          e.I = i, e.J = j;
          WrBlk(G, e, sb);
          out(e, i, j);
        }
      }
      RwBlk(G, 9);
      RwBlk(G, 10);
      G.wt.prgen(i, i - 1) = 0;
      // Only the first nwt - 1 weights are kept, the count nwt - (i - j) gives for j = i - 1; they
      // go to sb for the next row and to record 613.
      for (int w = 1; w <= nwt - 1; ++w) {
        RdBlk(G, grp, 9);
        grp.I = i, grp.J = i - 1;
        WrBlk(G, grp, sb);
        out(grp, i, i - 1);
      }
      copygroup(gi, gj);
      if (gi != i || gj != i) {
        std::puts(" TAPE READ ERROR");
        lnk1e(0);
      }
    }
    // The diagonal group goes only to record 613; no later row reads it.
    for (int w = 1; w <= nwt; ++w) {
      RdBlk(G, grp, 9);
      out(grp, i, i);
    }
    RwBlk(G, 9);
    RwBlk(G, sb);
    RwBlk(G, sa);
    std::swap(sa, sb);
  }
  RwBlk(G, 4);
  RwBlk(G, 2);
}

}  // namespace mrv
