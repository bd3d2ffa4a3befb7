// The MP2 pair kernels: same-spin pairs with their double-bar integrals
// (SSPair) and mixed-spin pairs with the spin sums (exchn3).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "mp2ker.h"
#include "util/base/errend.h"
#include "util/base/mdcuto.h"
#include "util/base/pgscr.h"
#include "util/base/prfrm.h"
#include "util/base/prpool.h"
#include "util/bucket/bucket.h"
#include "util/print/matout.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void SSPair(bool Amp, int4 NO, int4 NV, int In, int Out, int AmpF, const real8* E, int4*, real8* Work, wlen N,
            MP2Sum& S, const real8* Mem) {
  if (NO < 2 || NV < 2) return;
  const wlen nv2 = wlen(NV) * NV, half = N / 2, rmax = half / nv2;
  if (rmax < 1)
    mrverr("SSPair needs " + std::to_string(2 * nv2) + " words of work area, not " + std::to_string(N) + ".");
  real8* v = Work;         // the loaded rows; the packed integrals trail them
  real8* t = Work + half;  // the amplitudes
  fileio(1, -Out, 0, nullptr, 0);
  if (Amp) fileio(1, -AmpF, 0, nullptr, 0);
  const wlen last = wlen(NO) * NO - NO;  // row of the pair (NO-1, NO)
  const real8 thr = mdcuto(0);
  wlen r0 = 1, r1 = 0, cnt = 0;  // loaded rows r0..r1 (1-based)
  // Both buckets are final here: their values below the cut-off are set
  // to 0 as they are written, so that the link's cut-off pass skips them.
  auto flush = [&] {
    if (cnt == 0) return;
    ipopvc(long(cnt), v, thr, v);
    fileio(1, Out, cnt, v, 0);
    if (Amp) {
      ipopvc(long(cnt), t, thr, t);
      fileio(1, AmpF, cnt, t, 0);
    }
    cnt = 0;
  };
  for (int4 i = 1; i < NO; ++i)
    for (int4 j = i + 1; j <= NO; ++j) {
      const wlen row = j + wlen(NO) * (i - 1);
      if (row > r1) {
        flush();
        const wlen r = std::min(last - row + 1, rmax);
        if (!Mem) fileio(2, -In, r * nv2, v, (row - 1) * nv2);
        r0 = row;
        r1 = row + r - 1;
      }
      const real8* x = Mem ? Mem + (row - 1) * nv2 : v + (row - r0) * nv2;
      const real8 eij = E[i - 1] + E[j - 1];
      for (int4 a = 0; a < NV - 1; ++a)
        for (int4 b = a + 1; b < NV; ++b) {
          const real8 val = x[wlen(NV) * a + b] - x[wlen(NV) * b + a];
          const real8 d = E[NO + a] + E[NO + b] - eij;
          const real8 amp = val / d;
          v[cnt] = val;
          t[cnt] = -amp;
          ++cnt;
          S.Norm += amp * amp;
          S.E2 -= amp * val;
        }
    }
  flush();
}

namespace {

// The mixed-spin sums of the alpha occupied orbitals I0..I1-1, each a row
// of NOB NVA NVB values of In (the amplitudes written back over it to AmpF
// with Amp), read L words at a time into Buf.  Each row's own sums go to
// Out[4 i] to Out[4 i + 3] (Norm, E2, the spin sum, Proj), so that the
// totals, added row by row, do not depend on which process made a row.
// With Mem the rows are read from there (In unused) and Buf holds only the
// amplitudes.
void ex3rows(bool Amp, int In, int AmpF, const real8* EA, const real8* EB, int4 NOrbAc, int4 NOA, int4 NVA, int4 NOB,
             int4 NVB, const real8* Sab, int4 I0, int4 I1, real8* Buf, wlen L, real8* Out, const real8* Mem) {
  const wlen row = wlen(NOB) * NVA * NVB;
  const real8 thr = mdcuto(0);
  wlen remaining = row * (I1 - I0), pos = row * I0, m = 0, k = 0;
  const real8* src = Buf;
  auto take = [&] {
    m = std::min(L, remaining);
    remaining -= m;
    if (Mem)
      src = Mem + pos;
    else
      fileio(2, -In, m, Buf, pos);
    k = 0;
  };
  // The amplitudes are final: their values below the cut-off are set to 0
  // as they are written, so that the link's cut-off pass skips them.
  auto put = [&] {
    ipopvc(long(m), Buf, thr, Buf);
    fileio(1, -AmpF, m, Buf, pos);
  };
  take();
  for (int4 i = I0; i < I1; ++i) {
    real8 norm = 0.0, e2 = 0.0, spin = 0.0, proj = 0.0;
    for (int4 j = 0; j < NOB; ++j)
      for (int4 a = 0; a < NVA; ++a)
        for (int4 bb = 0; bb < NVB; ++bb) {
          const real8 d = EA[NOA + a] + EB[NOB + bb] - EA[i] - EB[j];
          if (k == m) {
            if (Amp) put();
            pos += m;
            take();
          }
          const real8 v = src[k];
          const real8 t = v / d;
          norm += t * t;
          e2 -= v * t;
          Buf[k] = -t;
          if (Sab) {
            // S(p, q) at (q-1)*NOrbAc + p: alpha p, beta q.
            const real8 s1 = Sab[wlen(NOB + bb) * NOrbAc + i], s2 = Sab[wlen(j) * NOrbAc + NOA + a];
            spin += s1 * s2 * t;
            proj -= s1 * s2 * v;
          }
          ++k;
        }
    real8* o = Out + 4 * wlen(i);
    o[0] = norm, o[1] = e2, o[2] = spin, o[3] = proj;
  }
  if (Amp && m > 0) put();
}

}  // namespace

std::vector<int4> ex3split(int4 NOA, int NProc) {
  const int np = std::max(1, std::min<int>(NProc, std::max<int4>(NOA, 1)));
  std::vector<int4> first(np + 1);
  for (int p = 0; p <= np; ++p) first[p] = int4(wlen(NOA) * p / np);
  return first;
}

void exchn3(bool Amp, int In, int AmpF, const real8* E, int4 NOrbAc, int4 NOA, int4 NVA, int4 NOB, int4 NVB,
            int4 IUnres, int IFSAB, wlen LSAB, int4 IPrint, real8* Work, wlen N, MP2Sum& S, int NProc,
            const real8* Mem) {
  if (NOA <= 0 || NOB <= 0 || NVA <= 0 || NVB <= 0) return;
  wlen b = 0;
  fileio(22, 1, b, nullptr, 0);
  b = std::max<wlen>(b, 1);
  wlen l = N;
  if (IUnres != 0) l = N - LSAB;
  if (b < l) l = b * (l / b);
  if (l < 1)
    mrverr("exchn3 needs more than " + std::to_string(IUnres != 0 ? LSAB : 0) + " words of work area, not " +
           std::to_string(N) + ".");
  const real8* sab = nullptr;
  if (IUnres != 0) {
    real8* s = Work + N - LSAB;
    xread(IFSAB, s, LSAB);
    sab = s;
    if (IPrint > 1) {
      std::printf("\n\n\n ALPHA - BETA OVERLAP MATRIX\n");
      outmat(6, 0, s, NOrbAc, NOrbAc, NOrbAc);
    }
  }
  const real8* ea = E;
  const real8* eb = E + NOrbAc;
  std::vector<real8> rows(4 * wlen(NOA), 0.0);
  const int np = int(ex3split(NOA, NProc).size()) - 1;
  if (np <= 1) {
    ex3rows(Amp, In, AmpF, ea, eb, NOrbAc, NOA, NVA, NOB, NVB, sab, 0, NOA, Work, l, rows.data(), Mem);
  } else {
    // On several processes each takes a contiguous run of the alpha
    // occupied orbitals (rows of equal cost), reading and writing its own
    // stretch of the files through a buffer of its own (the rows stream
    // through it).  The parent does not read into Work: the fork makes its
    // pages copy-on-write, and writing them then copies every huge page it
    // touches (that cost 0.3 to 0.4 s a run on two processes).  The rows'
    // sums come back through the pool's shared words.  A pool with fewer
    // processes than asked (a fork refused) splits the rows among those it
    // has.
    const wlen lown = std::min(l, std::max(b, b * ((wlen(1) << 20) / b)));
    PrPool pool(np, 4 * wlen(NOA), [&](PrPool& P, int, int Proc) {
      const std::vector<int4> first = ex3split(NOA, P.nproc());
      if (Proc + 1 >= int(first.size())) return;
      const int4 lo = first[Proc], hi = first[Proc + 1];
      if (lo >= hi) return;
      // The buffer is a mapping of its own made present in one call: heap
      // pages are shared with the other processes after the fork, and each
      // first write to one would cost a copy-on-write fault.
      const wlen len = std::min(lown, wlen(hi - lo) * NOB * NVA * NVB);
      PgScr own(len);
      ex3rows(Amp, In, AmpF, ea, eb, NOrbAc, NOA, NVA, NOB, NVB, sab, lo, hi, own.data(), len, P.mem(), Mem);
    });
    pool.run(0);
    prcount("Exchn3", "MP2 pair sums", pool.nproc());
    std::copy(pool.mem(), pool.mem() + 4 * wlen(NOA), rows.begin());
  }
  real8 spin = 0.0;
  for (int4 i = 0; i < NOA; ++i) {
    const real8* o = rows.data() + 4 * wlen(i);
    S.Norm += o[0];
    S.E2 += o[1];
    spin += o[2];
    S.Proj += o[3];
  }
  S.Spin += 2.0 * spin;
}

}  // namespace mrv
