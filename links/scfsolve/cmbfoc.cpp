#include "cmbfoc.h"

#include <algorithm>

#include "util/linalg/linalg.h"
#include "util/print/matout.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void CmbFoc(int4 IOut, int4 IPrint, int4 N, int4 M, int4 NA, int4 NB, int4 IRwCmb, int4 IRwC, int4 IRwS, real8* FA,
            real8* FB, real8* V, real8* W, real8* Scr) {
  const wlen ntt = wlen(N) * (N + 1) / 2, nm = wlen(N) * M;
  // The two Fock matrices in the orbital basis.
  fileio(2, -IRwC, nm, W, 0);
  vfvmul(0, 0, 0, 0, N, M, N, FA, W, V, FA, Scr);
  vfvmul(0, 0, 0, 0, N, M, N, FB, W, V, FB, Scr);
  // The combined matrix R, block by block (orbital classes 0 closed, 1 open,
  // 2 virtual).
  const real8 two3 = 2.0 / 3.0, one3 = 1.0 / 3.0, half3 = two3 / 2.0;
  auto cls = [&](int4 i) { return i <= NB ? 0 : i <= NA ? 1 : 2; };
  wlen p = 0;
  for (int4 i = 1; i <= M; ++i)
    for (int4 j = 1; j <= i; ++j, ++p) {
      const real8 a = FA[p], b = FB[p];
      const int4 cj = cls(j), ci = cls(i);
      real8 r = 0.0;
      if (cj == 0 && ci == 0)
        r = one3 * a + two3 * b;
      else if (cj == 0 && ci == 1)
        r = b;
      else if (cj == 1 && ci == 1)
        r = half3 * a + half3 * b;
      else if (cj == 0 && ci == 2)
        r = 0.5 * (a + b);
      else if (cj == 1 && ci == 2)
        r = a;
      else
        r = two3 * a + one3 * b;
      V[p] = r;
    }
  if (IPrint >= 4) ltouts(IOut, "Combined Fock matrix (MO basis):", 0, M, V, 1);
  const wlen mtt = wlen(M) * (M + 1) / 2;
  std::copy(V, V + mtt, FA);
  // Back to the atomic-orbital basis: F = X^T R X with X = (S C)^T (M x N),
  // or C^T for an orthonormal basis.
  fileio(2, -IRwC, nm, V, 0);
  if (IRwS != 0) fileio(2, -IRwS, ntt, FB, 0);
  for (int4 a = 0; a < M; ++a) {
    const real8* c = V + wlen(a) * N;
    for (int4 mu = 0; mu < N; ++mu) {
      real8 s = 0.0;
      if (IRwS == 0) {
        s = c[mu];
      } else {
        for (int4 nu = 0; nu < N; ++nu) {
          const wlen i = std::max(mu, nu), j = std::min(mu, nu);
          s += FB[i * (i + 1) / 2 + j] * c[nu];
        }
      }
      W[a + wlen(M) * mu] = s;
    }
  }
  vfvmul(0, 0, 0, 0, M, N, N, FA, W, V, FA, Scr);
  fileio(1, -IRwCmb, ntt, FA, 0);
  if (IPrint >= 3) ltouts(IOut, "Combined Fock matrix (AO basis):", 0, N, FA, 1);
}

}  // namespace mrv
