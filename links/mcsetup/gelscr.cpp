/*
 * Moves the Gelfand route's scratch data between memory and disk items through fileio: records of
 * one-step generator entries on buffer items 1200 + K, per-weight pair-count tables on item 1300,
 * and generator blocks on the items blkitem names. Each stream keeps a position flag, in G.S12 for
 * buffers and the table or in G.scr.ISgnSc for blocks; -1 makes its next transfer start at the
 * item's beginning, so the Rw functions only reset a flag. Block streams also count the words left
 * (LeftSc) against their length (LenSc) and grow their item through wrierr when a record would not
 * fit.
 */
#include "gelscr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/base/fact.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

constexpr int PrItem = 1300;

// One word holding integer V in its first 4 bytes.
void putw(real8* W, int4 V) {
  // The second half of the word is zeroed so it never carries stale bytes.
  int4* p = reinterpret_cast<int4*>(W);
  p[0] = V;
  p[1] = 0;
}
int4 getw(const real8* W) { return reinterpret_cast<const int4*>(W)[0]; }

// A transfer on Item that starts at its beginning (plus Off) when the
// position flag S is -1, else after the previous one; S becomes 1.
void xfer(int Op, int Item, int4& S, wlen Len, void* Buf, wlen Off = 0) {
  // A negative item number starts the transfer at the item's beginning; the stream's later plain
  // fileio calls go on from there.
  fileio(Op, S < 0 ? -Item : Item, Len, Buf, Off);
  S = 1;
}

// The factorial quotient is rounded to the nearest integer, e.g. binom(7, 3) = 5040 / (24 * 6) =
// 35.
long binom(int m, int k) { return std::lround(fact(m) / (fact(m - k) * fact(k))); }

}  // namespace

// K = 9 is item 1109 and K = 10 is item 1110.
int blkitem(int K) { return K == 4 ? IRwGEl : 1100 + K; }

void opn1(Gel& G, int n, int a, int b, int c) {
  MCOptRec& C = G.O.MCOpt;
  long mx;
  if (C.IDetBs == 0) {
    // With n = 6, a = 3, b = 0, c = 3 this gives 1 * 35 * 35 / 7 = 175; the product is formed
    // before the division.
    mx = (b + 1) * binom(n + 1, a) * binom(n + 1, c) / (n + 1);
  } else {
    const long s = (b == 0 && G.O.IWrLst == 1) ? 1 : 0;
    // With n = 6, a = 3, b = 0 this gives 20 * 20 = 400, or (1 + 20) * 20 / 2 = 210 when s = 1.
    mx = (s + binom(n, a + b)) * binom(n, a) / (s + 1);
  }
  C.NCnfMx = static_cast<int4>(mx);
  const int4 nwt = G.wt.NWtGen;
  if (G.O.IPrtL == 1) {
    std::printf(" Estimated maximum total number of configs =  %d\n", C.NCnfMx);
    std::printf(" Nwt=  %d\n", nwt);
  }
  // Rewinds buffer streams 1 to 10, whose flags are S12[1] to S12[10].
  for (int k = 2; k <= 11; ++k) G.S12[k - 1] = -1;
  const wlen nm = wlen(C.NCnfMx) * n;
  // nm + 3 * intowp(nm) is a WrBuf record of nm entries (values and three integer columns) without
  // its count word, reserved twice.
  const wlen len = std::max<wlen>(4000, intowp(wlen(nwt) * n) + 2 * (nm + 3 * intowp(nm)));
  if (G.O.IPrtL == 1) std::printf(" Size of opn1 file = %ld\n", static_cast<long>(len));
  conddf(1201, len);
}

void DefPrC(Gel& G, int D) {
  // S12[13] is item 1300's position flag for WrPrC and RdPrC.
  G.S12[12] = 3200;
  G.S12[13] = -1;
  // One record per weight 0..D: a count word plus the 3200-word table.
  conddf(PrItem, wlen(D + 1) * 3201);
}

void openg(Gel& G, int Mode) {
  const int n = G.wt.NOrbA, nwt = G.wt.NWtGen;
  const wlen cmx = G.O.MCOpt.NCnfMx;
  GelScrRec& S = G.scr;
  if (Mode == 1) {
    // p counts the orbital pairs j <= i; n = 4 gives 10.
    const wlen p = wlen(n) * (n + 1) / 2;
    const wlen l4 = std::max<wlen>(10000, 3 * intowp(p * nwt) + 2 * intowp(p * cmx) + p * cmx);
    const wlen q = 3 * cmx * n / 2;
    const wlen lo = std::max<wlen>(6000, 3 * intowp(wlen(nwt) * n) + 2 * intowp(q) + q);
    if (G.O.IPrtL == 1) {
      std::printf(" File sizes are: 1104:  %ld\n", static_cast<long>(l4));
      std::printf("               others:  %ld\n", static_cast<long>(lo));
    }
    for (int k = 0; k < 10; ++k) {
      S.ISgnSc[k] = -1;
      S.LeftSc[k] = S.LenSc[k] = static_cast<int4>(lo);
    }
    S.W22 = -1;
    // Stream 4, record IRwGEl, gets its own length, one word more than the printed l4.
    S.LeftSc[3] = S.LenSc[3] = static_cast<int4>(l4 + 1);
    conddf(1102, lo);
    conddf(1109, lo);
    int4 names[2] = {-1109, 1110};
    // Item 1109 gets the second name 1110, so streams 9 and 10 read one item from two positions.
    fileio(4, 2, wlen(S.LenSc[9]), names, 0);
  } else {
    // The product items take the lengths left in LenSc, including any growth by wrierr.
    fileio(5, 1201, wlen(0), nullptr, 0);
    conddf(1101, S.LenSc[0]);
    conddf(1103, S.LenSc[2]);
    conddf(IRwGEl, S.LenSc[3]);
  }
}

void WrBuf(Gel& G, int4 C, const int4* Col3, const int4* Col2, const int4* Col1, const real8* Val, int K) {
  int4& s = G.S12[K];
  const int item = 1200 + K;
  real8 w;
  putw(&w, C);
  // The count takes a word of its own so RdBuf can size the rest; a count of 0 is this word alone.
  xfer(1, item, s, 1, &w);
  if (C <= 0) return;
  for (const int4* col : {Col3, Col2, Col1}) {
    // Each column is copied into zeroed whole words, so an odd count pads its last word with
    // zeros.
    std::vector<int4> t(2 * intowp(C), 0);
    std::copy(col, col + C, t.begin());
    fileio(1, item, intowp(C), t.data(), 0);
  }
  fileio(1, item, wlen(C), const_cast<real8*>(Val), 0);
}

int4 RdBuf(Gel& G, int4* Col3, int4* Col2, int4* Col1, real8* Val, int K) {
  int4& s = G.S12[K];
  const int item = 1200 + K;
  real8 w;
  xfer(2, item, s, 1, &w);
  const int4 c = getw(&w);
  // The arrays hold NBuff entries, so any other count stops the run.
  if (c < 0 || c > G.NBuff) mrverr("Damaged generator buffer record (" + std::to_string(c) + " entries).");
  if (c == 0) return 0;
  std::vector<int4> t(2 * intowp(c));
  for (int4* col : {Col3, Col2, Col1}) {
    fileio(2, item, intowp(c), t.data(), 0);
    std::copy(t.begin(), t.begin() + c, col);
  }
  fileio(2, item, wlen(c), Val, 0);
  return c;
}

void wrbrec(int Item, int4& Flag, int4 I, int4 J, long C, const int4* L1, const int4* L2, const real8* V) {
  real8 head[3];
  putw(head, I);
  putw(head + 1, J);
  putw(head + 2, static_cast<int4>(C));
  xfer(1, Item, Flag, 3, head);
  if (C <= 0) return;
  std::vector<int4> t(2 * intowp(C), 0);
  std::copy(L1, L1 + C, t.begin());
  fileio(1, Item, intowp(C), t.data(), 0);
  // Clearing keeps L1's entries out of L2's padding when C is odd.
  std::fill(t.begin(), t.end(), 0);
  std::copy(L2, L2 + C, t.begin());
  fileio(1, Item, intowp(C), t.data(), 0);
  fileio(1, Item, wlen(C), const_cast<real8*>(V), 0);
}

void rdbrec(int Item, int4& Flag, GBlk& B) {
  real8 head[3];
  xfer(2, Item, Flag, 3, head);
  B.I = getw(head);
  B.J = getw(head + 1);
  const int4 c = getw(head + 2);
  if (c < 0) mrverr("Damaged generator block record on file " + std::to_string(Item) + ".");
  // Resizing before the zero check leaves B empty, not holding the previous block, after an empty
  // record.
  B.l1.resize(c);
  B.l2.resize(c);
  B.v.resize(c);
  if (c == 0) return;
  std::vector<int4> t(2 * intowp(c));
  fileio(2, Item, intowp(c), t.data(), 0);
  std::copy(t.begin(), t.begin() + c, B.l1.begin());
  fileio(2, Item, intowp(c), t.data(), 0);
  std::copy(t.begin(), t.begin() + c, B.l2.begin());
  fileio(2, Item, wlen(c), B.v.data(), 0);
}

void skbrec(int Item, int4& Flag) {
  real8 w;
  xfer(2, Item, Flag, 1, &w, 2);
  const int4 c = getw(&w);
  fileio(2, Item, wlen(0), &w, 2 * intowp(c) + c);
}

void WrBlk(Gel& G, int4 I, int4 J, long C, const int4* L1, const int4* L2, const real8* V, int K) {
  GelScrRec& S = G.scr;
  while (wlen(S.LeftSc[K - 1]) - 2 * intowp(C) - 3 < C) wrierr(G, K);
  wrbrec(blkitem(K), S.ISgnSc[K - 1], I, J, C, L1, L2, V);
  S.LeftSc[K - 1] -= static_cast<int4>(2 * intowp(C) + C + 3);
}

void RdBlk(Gel& G, GBlk& B, int K) {
  rdbrec(blkitem(K), G.scr.ISgnSc[K - 1], B);
  // BkBlk needs this count to step back over the record.
  G.scr.NLstSc[K - 1] = static_cast<int4>(B.n());
}

void SkBlk(Gel& G, int K) { skbrec(blkitem(K), G.scr.ISgnSc[K - 1]); }

void BkBlk(Gel& G, int K) {
  const wlen c = G.scr.NLstSc[K - 1];
  real8 w;
  // The offset is the length of the record RdBlk last read on stream K, which it steps back over.
  fileio(2, blkitem(K), wlen(0), &w, -(2 * intowp(c) + c + 3));
}

void WrPrC(Gel& G, int4 E) {
  real8 w;
  putw(&w, E);
  xfer(1, PrItem, G.S12[13], 1, &w);
  fileio(1, PrItem, wlen(3200), G.wt.NPrGen, 0);
}

void RdPrC(Gel& G, int4& E) {
  real8 w;
  xfer(2, PrItem, G.S12[13], 1, &w);
  E = getw(&w);
  fileio(2, PrItem, wlen(3200), G.wt.NPrGen, 0);
}

void RwBuf(Gel& G, int K) { G.S12[K] = -1; }

void RwBlk(Gel& G, int K) {
  G.scr.LeftSc[K - 1] = G.scr.LenSc[K - 1];
  G.scr.ISgnSc[K - 1] = -1;
}

void RwPrC(Gel& G) { G.S12[13] = -1; }

void wrierr(Gel& G, int K) {
  GelScrRec& S = G.scr;
  const int f = blkitem(K);
  const bool prt = G.O.IPrtL == 1;
  // A 6000-word stream asks for 3000 words; if op 19 reports 1000 words free, it gets 1000.
  wlen x = std::min<wlen>(S.LenSc[K - 1] / 2, 10000);
  if (prt) std::printf(" File %d has requested extend.\n", f);
  wlen g = 0;
  fileio(19, f, g, nullptr, 0);
  // g == 0 ends the link; g < 0 means growth has no limit.
  if (g == 0) {
    std::printf(" Cannot extend file %d\n", f);
    lnk1e(0);
  }
  if (g < 0) {
    if (prt) std::puts(" Can extend indefinitely...");
  } else {
    if (prt) std::printf(" Can extend by %ld words\n", static_cast<long>(g));
    x = std::min(g, x);
  }
  // At least one word is added so the WrBlk loop can progress.
  if (x < 1) x = 1;
  fileio(20, f, x, nullptr, 0);
  if (prt) std::printf(" File extended by %ld words.\n Continuing..\n", static_cast<long>(x));
  // Both grow by x, so the used words, LenSc - LeftSc, do not change.
  S.LeftSc[K - 1] += static_cast<int4>(x);
  S.LenSc[K - 1] += static_cast<int4>(x);
  if (prt) std::printf(" New file length is: %d\n", S.LenSc[K - 1]);
}

void DelScr(Gel&, int F) {
  if (F != 1)
    for (int item : {1101, 1102, 1103, 1110, 1109}) fileio(5, item, wlen(0), nullptr, 0);
  fileio(5, PrItem, wlen(0), nullptr, 0);
}

}  // namespace mrv
