/*
 * Moves packed and four-index arrays between internal files of the read-write file through a
 * caller's work area, in pieces no larger than that area. Each expansion goes through expgen,
 * which splits Work into an input and an output window, rereads the whole input once per output
 * window, and sends each packed element to its one or two full positions as two Side values (rows,
 * columns) direct. mattrn permutes the indices after the first one or two, slab by slab. sumn,
 * sumn3 and multvc combine files piece by piece, and mergzd builds a packed AO density in memory
 * from up to three MO blocks.
 */
#include "util/bucket/bucket.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/linalg/linalg.h"
#include "util/print/matout.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// The file number is passed negated whatever sign the caller gives; a zero-length piece makes no
// call, so empty arrays pass through the loops without I/O.
void rd(int F, wlen N, real8* A, wlen Pos) {
  if (N > 0) fileio(2, -std::abs(F), N, A, Pos);
}
void wr(int F, wlen N, real8* A, wlen Pos) {
  if (N > 0) fileio(1, -std::abs(F), N, A, Pos);
}

// Ends the link with the routine's name, the words it needs and the words it got; it does not
// return.
[[noreturn]] void small(const char* Who, wlen Need, wlen Have) {
  mrverr(std::string(Who) + " needs at least " + std::to_string(Need) + " words of work area, not " +
         std::to_string(Have) + ".");
}

// One side of an expansion: a single index (n values), or a pair of n
// indices, symmetric (p <= q, n(n+1)/2 in) or antisymmetric (p < q,
// n(n-1)/2 in), expanded to n*n out.
struct Side {
  enum Kind { One, Sym, Anti } k;
  wlen n;
  // With n = 4: One gives 4 in and 4 out, Sym 10 in and 16 out, Anti 6 in and 16 out; an Anti side
  // with n = 1 has no input but one output word, which stays zero.
  wlen in() const { return k == One ? n : k == Sym ? n * (n + 1) / 2 : n * (n - 1) / 2; }
  wlen out() const { return k == One ? n : n * n; }
  // The pair (a, b) of input position x.
  void pair(wlen X, wlen& A, wlen& B) const {
    if (k == One) {
      A = B = X;
      return;
    }
    // Walks row by row: row a holds n - a pairs for Sym (b from a) and n - a - 1 for Anti (b from
    // a + 1). Sym, n = 3, X = 4: row 0 holds 3, so start is 3 and a is 1; row 1 holds 2 and 4 < 5,
    // giving (1, 2).
    const wlen first = k == Sym ? 0 : 1;  // b - a of the first pair of a row
    wlen a = 0, start = 0;
    for (;;) {
      const wlen len = n - a - first;
      if (X < start + len) break;
      start += len;
      ++a;
    }
    A = a;
    B = a + first + (X - start);
  }
  // Advances (a, b) to the next pair.
  void next(wlen& A, wlen& B) const {
    if (k == One) {
      ++A, ++B;
      return;
    }
    // At a row's end b restarts on the diagonal (Sym) or just past it (Anti); after the last pair
    // a is n for Sym and n - 1 for Anti, which is what expgen tests to detect the end of a row of
    // columns.
    if (++B == n) {
      ++A;
      B = k == Sym ? A : A + 1;
    }
  }
  // The output positions and signs of (a, b): one or two.
  int outs(wlen A, wlen B, wlen* O, real8* Sg) const {
    if (k == One) {
      O[0] = A, Sg[0] = 1.0;
      return 1;
    }
    // Off the diagonal an element also goes to its mirror b*n + a, negated for Anti; an Anti
    // diagonal is never an input pair, so those outputs keep the zero they were filled with.
    O[0] = A * n + B, Sg[0] = 1.0;
    if (A == B) return 1;
    O[1] = B * n + A, Sg[1] = k == Sym ? 1.0 : -1.0;
    return 2;
  }
};

// Expands From (rows R by columns C, both in their input order) into To.
void expgen(const char* Who, int From, int To, Side R, Side C, real8* Work, wlen LWork) {
  const wlen nin = R.in() * C.in(), nout = R.out() * C.out();
  conddf(To, nout);
  if (nout == 0) return;
  if (LWork < 2) small(Who, 2, LWork);
  // A quarter of Work holds input (at least one word, at most the whole input) and the rest is the
  // output window. LWork = 100 with 1000 input words: hin = 25, hout = 75, so the input is reread
  // once for every 75 output words.
  const wlen hin = std::min(nin, std::max<wlen>(1, LWork / 4));
  const wlen hout = LWork - hin;
  real8* in = Work;
  real8* out = Work + hin;
  for (wlen o0 = 0; o0 < nout; o0 += hout) {
    const wlen o1 = std::min(nout, o0 + hout);
    std::fill(out, out + (o1 - o0), 0.0);
    for (wlen x0 = 0; x0 < nin; x0 += hin) {
      const wlen x1 = std::min(nin, x0 + hin);
      rd(From, x1 - x0, in, x0);
      wlen ra, rb, ca, cb;
      // A piece can start anywhere within a row, so the row and column pairs of its first element
      // are recomputed from x0 and then advanced element by element.
      R.pair(x0 / C.in(), ra, rb);
      C.pair(x0 % C.in(), ca, cb);
      wlen ro[2], co[2];
      real8 rs[2], cs[2];
      int nr = R.outs(ra, rb, ro, rs);
      for (wlen x = x0; x < x1; ++x) {
        const int nc = C.outs(ca, cb, co, cs);
        const real8 v = in[x - x0];
        for (int i = 0; i < nr; ++i)
          for (int j = 0; j < nc; ++j) {
            const wlen o = ro[i] * C.out() + co[j];
            // Only outputs inside the current window are stored; each output position comes from
            // one input pair, so a store rather than a sum is enough.
            if (o >= o0 && o < o1) out[o - o0] = rs[i] * cs[j] * v;
          }
        C.next(ca, cb);
        // The column pair has run past the end of its row: restart the columns and advance the row
        // pair.
        if (C.k == Side::One ? ca == C.n : ca == C.n - (C.k == Side::Anti ? 1 : 0)) {
          ca = 0, cb = C.k == Side::Anti ? 1 : 0;
          R.next(ra, rb);
          nr = R.outs(ra, rb, ro, rs);
        }
      }
    }
    wr(To, o1 - o0, out, o0);
  }
}

}  // namespace

void expsym(int4, wlen N, int From, int To, real8* Work, wlen LWork) {
  // Key is unused; a single column of width 1 makes the output the N x N square.
  expgen("expsym", From, To, {Side::Sym, N}, {Side::One, 1}, Work, LWork);
}
void exp78(wlen N1, wlen N2, int From, int To, real8* Work, wlen LWork) {
  expgen("exp78", From, To, {Side::Sym, N1}, {Side::Sym, N2}, Work, LWork);
}
void expijs(int From, int To, wlen NO, wlen M, real8* Work, wlen LWork) {
  expgen("expijs", From, To, {Side::Sym, NO}, {Side::One, M}, Work, LWork);
}
void expabs(int From, int To, wlen R, wlen NV, real8* Work, wlen LWork) {
  expgen("expabs", From, To, {Side::One, R}, {Side::Sym, NV}, Work, LWork);
}
void expija(int From, int To, wlen NO, wlen NS, real8* Work, wlen LWork) {
  expgen("expija", From, To, {Side::Anti, NO}, {Side::One, NS}, Work, LWork);
}
void expaba(int From, int To, wlen R, wlen NV, real8* Work, wlen LWork) {
  expgen("expaba", From, To, {Side::One, R}, {Side::Anti, NV}, Work, LWork);
}
void expand(int From, int To, wlen NO, wlen NV, real8* Work, wlen LWork) {
  expgen("expand", From, To, {Side::Anti, NO}, {Side::Anti, NV}, Work, LWork);
}

void mattrn(wlen M1, wlen M2, wlen M3, wlen M4, int4 Kind, int From, int To, wlen LBuf, real8* Work) {
  if (Kind < 1 || Kind > 4) mrverr("mattrn: kind " + std::to_string(Kind) + " is not one of 1 to 4.");
  const wlen total = M1 * M2 * M3 * M4;
  conddf(To, total);
  if (total == 0) return;
  // The area given is reported as 2 LBuf, both buffers together.
  if (LBuf < 1) small("mattrn", 2, 2 * LBuf);
  // The reordering leaves the first index (kinds 1, 2, 4) or the first two
  // (kind 3) in place: it acts within slabs of S words.
  const wlen s = Kind == 3 ? M3 * M4 : M2 * M3 * M4, nslab = total / s;
  // The output position within a slab of input position (q, r, s), or (r,
  // s) for kind 3.
  auto opos = [&](wlen Q, wlen R, wlen S4) -> wlen {
    // Offsets inside a slab in the output's index order; kind 1, for example, lays out (s, r, q)
    // over (M4, M3, M2).
    switch (Kind) {
      case 1:
        return (S4 * M3 + R) * M2 + Q;
      case 2:
        return (R * M2 + Q) * M4 + S4;
      case 3:
        return S4 * M3 + R;
      default:
        return (S4 * M2 + Q) * M3 + R;
    }
  };
  // Kind 3 slabs hold only (r, s), so q takes the single value 0.
  const wlen ni = Kind == 3 ? 1 : M2, nj = M3, nk = M4;
  real8* in = Work;
  real8* out = Work + LBuf;
  // Whole slabs fit, so per of them are read at once and permuted in memory; with M2 = 2, M3 = 3,
  // M4 = 4 and LBuf = 100, s = 24 and per = 4.
  if (s <= LBuf) {
    const wlen per = LBuf / s;
    for (wlen p0 = 0; p0 < nslab; p0 += per) {
      const wlen np = std::min(per, nslab - p0);
      rd(From, np * s, in, p0 * s);
      for (wlen p = 0; p < np; ++p) {
        const real8* x = in + p * s;
        real8* y = out + p * s;
        for (wlen q = 0; q < ni; ++q)
          for (wlen r = 0; r < nj; ++r)
            for (wlen t = 0; t < nk; ++t) y[opos(q, r, t)] = x[(q * nj + r) * nk + t];
      }
      wr(To, np * s, out, p0 * s);
    }
    return;
  }
  // A slab larger than the buffer: each piece of the output gathers from
  // the whole slab, read piece by piece.
  for (wlen p = 0; p < nslab; ++p)
    for (wlen o0 = 0; o0 < s; o0 += LBuf) {
      const wlen o1 = std::min(s, o0 + LBuf);
      for (wlen x0 = 0; x0 < s; x0 += LBuf) {
        const wlen x1 = std::min(s, x0 + LBuf);
        rd(From, x1 - x0, in, p * s + x0);
        for (wlen x = x0; x < x1; ++x) {
          // Splits the slab offset back into (q, r, t); for kind 3, x stays below nj*nk, so q is
          // 0.
          const wlen q = x / (nj * nk), r = x / nk % nj, t = x % nk;
          const wlen o = opos(q, r, t);
          if (o >= o0 && o < o1) out[o - o0] = in[x - x0];
        }
      }
      wr(To, o1 - o0, out, p * s + o0);
    }
}

void sumn(int F1, int F2, wlen Len, real8 S, real8* Work, wlen LWork) {
  if (Len <= 0) return;
  if (LWork < 2) small("sumn", 2, LWork);
  // F1's piece sits in the low half and F2's in the high half, which is updated and written back
  // at the same offset; with an odd LWork the last word goes unused.
  const wlen h = LWork / 2;
  for (wlen x0 = 0; x0 < Len; x0 += h) {
    const wlen n = std::min(h, Len - x0);
    rd(F1, n, Work, x0);
    rd(F2, n, Work + h, x0);
    for (wlen k = 0; k < n; ++k) Work[h + k] += S * Work[k];
    wr(F2, n, Work + h, x0);
  }
}

void sumn3(wlen Len, int F1, int F2, int F3, real8 A, real8 B, real8* Work, wlen LWork) {
  if (Len <= 0) return;
  if (LWork < 2) small("sumn3", 2, LWork);
  // F3 is lengthened only when shorter and never shrunk.
  if (itqry(F3) < Len) conddf(F3, Len);
  const wlen h = LWork / 2;
  // Both inputs of a piece are read before the write at that same offset, so a later piece never
  // sees written data.
  for (wlen x0 = 0; x0 < Len; x0 += h) {
    const wlen n = std::min(h, Len - x0);
    rd(F1, n, Work, x0);
    rd(F2, n, Work + h, x0);
    for (wlen k = 0; k < n; ++k) Work[k] = A * Work[k] + B * Work[h + k];
    wr(F3, n, Work, x0);
  }
}

void multvc(int F, wlen Len, real8 S, real8* Work, wlen LWork) {
  if (Len <= 0) return;
  if (LWork < 1) small("multvc", 1, LWork);
  for (wlen x0 = 0; x0 < Len; x0 += LWork) {
    const wlen n = std::min(LWork, Len - x0);
    rd(F, n, Work, x0);
    for (wlen k = 0; k < n; ++k) Work[k] *= S;
    wr(F, n, Work, x0);
  }
}

long ipopvc(long N, const real8* A, real8 Thr, real8* B) {
  long n0 = 0;
  for (long k = 0; k < N; ++k) {
    // Strictly below: a magnitude equal to Thr is kept.
    if (std::abs(A[k]) < Thr) {
      B[k] = 0.0;
      ++n0;
    } else {
      B[k] = A[k];
    }
  }
  return n0;
}

void formc1(int IFIn, int IFOut, const real8* E, real8 Shift, wlen NO, wlen NA, wlen NVec, real8* Work, wlen LWork) {
  const wlen nv = NA - NO, len = NO * nv * NVec;
  if (len <= 0) return;
  if (LWork < 1) small("formc1", 1, LWork);
  if (itqry(IFOut) < len) conddf(IFOut, len);
  for (wlen x0 = 0; x0 < len; x0 += LWork) {
    const wlen n = std::min(LWork, len - x0);
    rd(IFIn, n, Work, x0);
    for (wlen x = x0; x < x0 + n; ++x) {
      // The block index x / (NO*nv) is dropped, so all NVec blocks share the same denominators; NO
      // = 2, nv = 3, x = 7 gives i = 1 and a = 0 in the second block.
      const wlen i = x % NO, a = x / NO % nv;
      Work[x - x0] /= E[i] + Shift - E[NO + a];
    }
    wr(IFOut, n, Work, x0);
  }
}

void mergzd(int IOut, int IPrint, wlen NO, wlen NV, wlen NBasis, int IFOO, int IFOV, int IFVV, real8 FOO, real8 FOV,
            real8 FVV, const real8* C, real8* P) {
  const wlen n = NBasis;
  // m is the n x n AO sum, column-major with leading dimension n; t, at least n words, holds the
  // orbitals times one block.
  std::vector<real8> m(n * n, 0.0), t(n * std::max<wlen>(NO + NV, 1));
  const real8* co = C;
  // C is column-major with n rows, so the virtual orbitals start after the first NO columns.
  const real8* cv = C + n * NO;
  // M += F X Y Z^T for the block B (rows: X's orbitals, columns: Z's).
  auto add = [&](int IF, wlen NR, wlen NC, const real8* X, const real8* Z, real8 F, bool Both, const char* Title) {
    if (IF == 0 || NR == 0 || NC == 0) return;
    std::vector<real8> b(NR * NC);
    rd(IF, NR * NC, b.data(), 0);
    if (IPrint > 1) {
      std::printf(" %s\n", Title);
      outmat(IOut, 0, b.data(), int4(NR), int4(NC), int4(NR));
    }
    // t = F X b is n x NC, then m += t Z^T; for the occupied-virtual block, Both also adds the
    // transpose Z t^T.
    gemm('N', 'N', int4(n), int4(NC), int4(NR), F, X, int4(n), b.data(), int4(NR), 0.0, t.data(), int4(n));
    gemm('N', 'T', int4(n), int4(n), int4(NC), 1.0, t.data(), int4(n), Z, int4(n), 1.0, m.data(), int4(n));
    if (Both) gemm('N', 'T', int4(n), int4(n), int4(NC), 1.0, Z, int4(n), t.data(), int4(n), 1.0, m.data(), int4(n));
  };
  add(IFOO, NO, NO, co, co, FOO, false, "Occupied-occupied block:");
  add(IFOV, NO, NV, co, cv, FOV, true, "Occupied-virtual block:");
  add(IFVV, NV, NV, cv, cv, FVV, false, "Virtual-virtual block:");
  // Row i of P packs columns j <= i at i(i+1)/2 + j, each the average of m(i, j) and m(j, i), so a
  // block sum that is not symmetric comes out symmetric.
  for (wlen i = 0; i < n; ++i)
    for (wlen j = 0; j <= i; ++j) P[i * (i + 1) / 2 + j] = 0.5 * (m[j * n + i] + m[i * n + j]);
}

}  // namespace mrv
