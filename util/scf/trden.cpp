#include "util/scf/trden.h"

#include <cmath>
#include <vector>

#include "util/base/errend.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void fs0rho(bool DoRPA, int4, int4 NBasis, int4 NOcc, int4 NVir, const real8* V, int IMO, real8* T, real8*,
            real8*) {
  if (DoRPA) mrverr("Transition densities of TDHF (RPA) states are not formed in this build.");
  const long n = NBasis, norb = NOcc + NVir;
  std::vector<real8> c(n * norb), cx(n * NVir);
  fileio(2, -IMO, wlen(n * norb), c.data(), 0);
  // CX = Co X^T (N x NVir), then T = sqrt(2) CX Cv^T.
  gemm('N', 'T', NBasis, NVir, NOcc, 1.0, c.data(), NBasis, V, NVir, 0.0, cx.data(), NBasis);
  gemm('N', 'T', NBasis, NBasis, NVir, std::sqrt(2.0), cx.data(), NBasis, c.data() + n * NOcc, NBasis, 0.0, T,
       NBasis);
}

void fcsym(int4 N, real8* A) {
  for (long j = 0; j < N; ++j)
    for (long i = 0; i < j; ++i) A[j * N + i] = A[i * N + j] = 0.5 * (A[j * N + i] + A[i * N + j]);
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
