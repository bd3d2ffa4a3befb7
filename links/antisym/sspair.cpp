// The MP2 pair kernels: same-spin pairs with their double-bar integrals
// (SSPair) and mixed-spin pairs with the spin sums (exchn3).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "mp2ker.h"
#include "util/base/errend.h"
#include "util/print/matout.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void SSPair(bool Amp, int4 NO, int4 NV, int In, int Out, int AmpF, const real8* E, int4*, real8* Work, wlen N,
            MP2Sum& S) {
  if (NO < 2 || NV < 2) return;
  const wlen nv2 = wlen(NV) * NV, half = N / 2, rmax = half / nv2;
  if (rmax < 1)
    mrverr("SSPair needs " + std::to_string(2 * nv2) + " words of work area, not " + std::to_string(N) + ".");
  real8* v = Work;         // the loaded rows; the packed integrals trail them
  real8* t = Work + half;  // the amplitudes
  fileio(1, -Out, 0, nullptr, 0);
  if (Amp) fileio(1, -AmpF, 0, nullptr, 0);
  const wlen last = wlen(NO) * NO - NO;  // row of the pair (NO-1, NO)
  wlen r0 = 1, r1 = 0, cnt = 0;          // loaded rows r0..r1 (1-based)
  auto flush = [&] {
    if (cnt == 0) return;
    fileio(1, Out, cnt, v, 0);
    if (Amp) fileio(1, AmpF, cnt, t, 0);
    cnt = 0;
  };
  for (int4 i = 1; i < NO; ++i)
    for (int4 j = i + 1; j <= NO; ++j) {
      const wlen row = j + wlen(NO) * (i - 1);
      if (row > r1) {
        flush();
        const wlen r = std::min(last - row + 1, rmax);
        fileio(2, -In, r * nv2, v, (row - 1) * nv2);
        r0 = row;
        r1 = row + r - 1;
      }
      const real8* x = v + (row - r0) * nv2;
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

void exchn3(bool Amp, int In, int AmpF, const real8* E, int4 NOrbAc, int4 NOA, int4 NVA, int4 NOB, int4 NVB,
            int4 IUnres, int IFSAB, wlen LSAB, int4 IPrint, real8* Work, wlen N, MP2Sum& S) {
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
  wlen remaining = wlen(NOA) * NVA * NOB * NVB, pos = 0, m = 0, k = 0;
  auto take = [&] {
    m = std::min(l, remaining);
    remaining -= m;
    fileio(2, -In, m, Work, pos);
    k = 0;
  };
  take();
  real8 spin = 0.0;
  for (int4 i = 0; i < NOA; ++i)
    for (int4 j = 0; j < NOB; ++j)
      for (int4 a = 0; a < NVA; ++a)
        for (int4 bb = 0; bb < NVB; ++bb) {
          const real8 d = ea[NOA + a] + eb[NOB + bb] - ea[i] - eb[j];
          if (k == m) {
            if (Amp) fileio(1, -AmpF, m, Work, pos);
            pos += m;
            take();
          }
          const real8 v = Work[k];
          const real8 t = v / d;
          S.Norm += t * t;
          S.E2 -= v * t;
          Work[k] = -t;
          if (sab) {
            // S(p, q) at (q-1)*NOrbAc + p: alpha p, beta q.
            const real8 s1 = sab[wlen(NOB + bb) * NOrbAc + i], s2 = sab[wlen(j) * NOrbAc + NOA + a];
            spin += s1 * s2 * t;
            S.Proj -= s1 * s2 * v;
          }
          ++k;
        }
  S.Spin += 2.0 * spin;
  if (Amp) fileio(1, -AmpF, m, Work, pos);
}

}  // namespace mrv
