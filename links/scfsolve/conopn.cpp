/*
 * Measures the SCF density change on each call, tests convergence and may extrapolate from the
 * last three changes. Between calls the changes sit in IRwHA and IRwHB, chosen by the parity of
 * ICount, and the previous call's products sit in d12keep and d22keep, so only one older change is
 * read back. conini must run at the start of an SCF so that stale products are not reused.
 */
#include "conopn.h"

#include <cmath>
#include <cstdio>

#include "dosol.h"
#include "util/base/ipsave.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// <DP2, DP> and <DP2, DP2> of the previous call.
real8 d12keep = 0.0, d22keep = 0.0;

}  // namespace

void conini() { d12keep = d22keep = 0.0; }

void conopn(int4, int4 ISpin, int4 N, int4 NDiv, int4 NTT, real8& RMSDP, int4& IExtp, int4 IExCtl, real8* W, real8* DP,
            real8* P, real8 CrRMS, real8 CrMax, bool LEnrg, real8 DelE, real8& DMax, int4& ICount, bool& Conv,
            int4 IRwPA, int4 IRwPB, int4 IRwPO, int4 IRwHA, int4 IRwHB, bool LDoSol) {
  const wlen ntt = NTT, len = wlen(ISpin + 1) * NTT;
  const real8 wt = 2.0 - ISpin;
  auto inner = [&](const real8* a, const real8* b) { return wt * scftrc(a, b, N, ISpin + 1); };

  int4 mode = 0;
  IExtp = 0;
  Conv = false;
  // After an extrapolation ICount is 0, so the next call counts as the first one: it only stores
  // the density, and the three changes have to build up again.
  const int4 k = ++ICount;
  const int4 h1 = (k % 2 == 1) ? IRwHA : IRwHB, h2 = (k % 2 == 1) ? IRwHB : IRwHA;

  fileio(2, -IRwPA, ntt, P, 0);
  if (ISpin == 1) fileio(2, -IRwPB, ntt, P + ntt, 0);

  if (k > 1) {
    fileio(2, -IRwPO, len, W, 0);
    for (wlen i = 0; i < len; ++i) DP[i] = P[i] - W[i];
    DMax = 0.0;
    for (wlen i = 0; i < len; ++i) DMax = std::fmax(DMax, std::abs(DP[i]));
    const real8 d11 = inner(DP, DP);
    const real8 rms0 = std::sqrt(d11 / 2.0);
    RMSDP = rms0 / NDiv;
    if (RMSDP < CrRMS && DMax < CrMax && (!LEnrg || std::abs(DelE) < CrRMS)) {
      Conv = true;
      if (LDoSol) DoSol(Conv);
    } else {
      if (k >= 3) {
        real8 d13 = 0.0, d23 = 0.0, rms2 = 0.0;
        if (k >= 4) {
          fileio(2, -h1, len, W, 0);  // the change two cycles back
          d23 = d12keep;
          const real8 d33 = d22keep;
          d13 = inner(W, DP);
          rms2 = std::sqrt(d33 / 2.0);
        }
        fileio(2, -h2, len, W, 0);  // the previous change
        const real8 d12 = inner(W, DP), d22 = inner(W, W);
        d12keep = d12;
        d22keep = d22;
        const real8 rms1 = std::sqrt(d22 / 2.0);
        const real8 t = 2.0 * rms0 * rms1;
        if (t > 1.0e-30) {
          const real8 cosphi = d12 / t;
          const real8 det = d11 * d22 - d12 * d12;
          if (k >= 4 && det > 1.0e-30) {
            // x and y fit the oldest change as x DP + y times the previous change, through the
            // normal equations. cospsi is the norm of that fit over the oldest change's norm, and
            // it is near 1 when the three changes are nearly dependent.
            const real8 x = (d22 * d13 - d12 * d23) / det, y = (d11 * d23 - d12 * d13) / det;
            if (rms2 > 1.0e-30) {
              const real8 cospsi =
                  std::sqrt(std::fmax(0.0, (2.0 * x * y * d12 + x * x * d11 + y * y * d22) / 2.0)) / rms2;
              // This gives DP = a W_old + b W_prev, a recurrence with roots of r^2 = b r + a. The
              // 4-point form is refused when the roots are complex or when (|b| + sqrt(disc))/2
              // exceeds 0.95.
              if (IExCtl < 2 && cospsi > 0.99 && std::abs(x) > 1.0e-30) {
                const real8 a = 1.0 / x, b = -y / x, disc = 4.0 * a + b * b;
                if (disc < 0.0 || std::abs(b) + std::sqrt(disc) > 1.9) {
                  if (IExCtl < 1 && std::abs(cosphi) > 0.995) {
                    // With DP taken as r times the previous change, r = rms0/(rms1 cosphi), and g
                    // = r/(1 - r) sums the rest of the geometric series.
                    const real8 g = rms0 / (rms1 * cosphi - rms0);
                    for (wlen i = 0; i < len; ++i) P[i] += g * DP[i];
                    mode = 1;
                  }
                } else {
                  const real8 e = 1.0 - a - b;
                  for (wlen i = 0; i < len; ++i) P[i] += (a / e) * W[i] + ((a + b) / e) * DP[i];
                  mode = 2;
                }
                if (mode != 0) {
                  IExtp = 1;
                  ICount = 0;
                }
              }
            }
          }
        }
      }
      xwrite(h1, DP, len);
    }
  }
  xwrite(IRwPO, P, len);
  if (ipsave(0) == 0) {
    if (mode == 1) std::printf(" 3-Point extrapolation.\n");
    if (mode == 2) std::printf(" 4-Point extrapolation.\n");
  }
}

}  // namespace mrv
