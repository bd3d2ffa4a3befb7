#include "util/scf/trden.h"

#include <cmath>
#include <vector>

#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void fs0rho(bool DoRPA, int4, int4 NBasis, int4 NOcc, int4 NVir, const real8* V, int IMO, real8* T, real8*,
            real8*) {
  const long n = NBasis, norb = NOcc + NVir, nov = long(NOcc) * NVir;
  std::vector<real8> c(n * norb), cx(n * NVir);
  fileio(2, -IMO, wlen(n * norb), c.data(), 0);
  const real8* co = c.data();
  const real8* cv = c.data() + n * NOcc;
  const real8 r2 = std::sqrt(2.0);
  if (!DoRPA) {
    // CX = Co X^T (N x NVir), then T = sqrt(2) CX Cv^T.
    gemm('N', 'T', NBasis, NVir, NOcc, 1.0, co, NBasis, V, NVir, 0.0, cx.data(), NBasis);
    gemm('N', 'T', NBasis, NBasis, NVir, r2, cx.data(), NBasis, cv, NBasis, 0.0, T, NBasis);
    return;
  }
  // X = (R + L)/2 and Y = (R - L)/2 from the right vector R = X+Y and the
  // left one L = X-Y; T = sqrt(2) (Co X^T Cv^T + Cv Y Co^T).
  std::vector<real8> x(nov), y(nov);
  for (long k = 0; k < nov; ++k) {
    x[k] = 0.5 * (V[k] + V[nov + k]);
    y[k] = 0.5 * (V[k] - V[nov + k]);
  }
  gemm('N', 'T', NBasis, NVir, NOcc, 1.0, co, NBasis, x.data(), NVir, 0.0, cx.data(), NBasis);
  gemm('N', 'T', NBasis, NBasis, NVir, r2, cx.data(), NBasis, cv, NBasis, 0.0, T, NBasis);
  gemm('N', 'T', NBasis, NVir, NOcc, 1.0, co, NBasis, y.data(), NVir, 0.0, cx.data(), NBasis);
  gemm('N', 'T', NBasis, NBasis, NVir, r2, cv, NBasis, cx.data(), NBasis, 1.0, T, NBasis);
}

void fcsym(int4 N, real8* A) {
  for (long j = 0; j < N; ++j)
    for (long i = 0; i < j; ++i) A[j * N + i] = A[i * N + j] = 0.5 * (A[j * N + i] + A[i * N + j]);
}

void fcasym(int4 N, real8* A) {
  for (long j = 0; j < N; ++j) {
    A[j * N + j] = 0.0;
    for (long i = 0; i < j; ++i) {
      const real8 h = 0.5 * (A[j * N + i] - A[i * N + j]);
      A[j * N + i] = h;
      A[i * N + j] = -h;
    }
  }
}

void diptrc(int4 N, int4 M, int IRec, const real8* P, real8*, real8* D) {
  const long ntt = long(N) * (N + 1) / 2;
  std::vector<real8> o(ntt);
  for (int4 k = 0; k < M; ++k) {
    fileio(2, -IRec, wlen(ntt), o.data(), wlen(k * ntt));
    D[k] = scftrc(P, o.data(), N, 1);
  }
}

}  // namespace mrv
