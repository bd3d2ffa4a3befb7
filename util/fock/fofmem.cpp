#include "util/fock/fofmem.h"

#include <algorithm>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/p2cart.h"

extern "C" {
void dspmv_(const char* uplo, const int* n, const double* alpha, const double* ap, const double* x, const int* incx,
            const double* beta, double* y, const int* incy, std::size_t);
void dgemv_(const char* t, const int* m, const int* n, const double* alpha, const double* a, const int* lda,
            const double* x, const int* incx, const double* beta, double* y, const int* incy, std::size_t);
}

namespace mrv {

namespace {}  // namespace

// The packed lower triangle by rows is the upper triangle by columns of
// BLAS's packed storage.
void supmv(int IForm, long T, const real8* R, real8 Fac, const real8* x, real8* y) {
  const int t = static_cast<int>(T), one = 1;
  const double zero = 0.0;
  if (IForm == 2)
    dgemv_("N", &t, &t, &Fac, R, &t, x, &one, &zero, y, &one, 1);
  else
    dspmv_("U", &t, &Fac, R, x, &one, &zero, y, &one, 1);
}

namespace {

// The density as the supermatrix product wants it: off-diagonal elements
// twice, since each pair stands for both orders.
void weight(int N6, real8* D) {
  long p = 0;
  for (int i = 0; i < N6; ++i) {
    for (int j = 0; j < i; ++j) D[p++] *= 2.0;
    ++p;
  }
}

}  // namespace

void fofmem(int IForm, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* R1, const real8* R2,
            const real8* PA, const real8* PB, real8* FA, real8* FB) {
  if (IForm != 2 && IForm != -2) mrverr("fofmem: illegal integral form " + std::to_string(IForm) + ".");
  if (ISpin != 0 && ISpin != 1) mrverr("fofmem: illegal spin count " + std::to_string(ISpin) + ".");
  if (ISpin == 1 && NSet != 2) mrverr("fofmem: an open shell needs two density sets.");
  if (N != nbasb(IPurD, IPurF))
    mrverr("fofmem: " + std::to_string(N) + " basis functions asked for, the basis has " +
           std::to_string(nbasb(IPurD, IPurF)) + ".");
  const int n6 = getnb6();
  const long ntt = static_cast<long>(N) * (N + 1) / 2, t6 = static_cast<long>(n6) * (n6 + 1) / 2;
  const int nd = ISpin + 1;
  // Total (and spin) density, to the Cartesian components.
  std::vector<real8> d(nd * ntt), d6(nd * t6), g6(nd * t6), g(nd * ntt);
  for (long i = 0; i < ntt; ++i) {
    if (ISpin == 0) {
      d[i] = 2.0 * PA[i];
    } else {
      d[i] = PA[i] + PB[i];
      d[ntt + i] = PA[i] - PB[i];
    }
  }
  p2cart(IPurD, IPurF, nd, d.data(), d6.data());
  for (int k = 0; k < nd; ++k) weight(n6, d6.data() + k * t6);
  // J(P) - K(P)/2 of the total density, and K/2 of the spin density.
  supmv(IForm, t6, R1, 1.0, d6.data(), g6.data());
  if (ISpin == 1) supmv(IForm, t6, R2, 0.25, d6.data() + t6, g6.data() + t6);
  f2pure(IPurD, IPurF, nd, g6.data(), g.data());
  if (ISpin == 0) {
    std::copy(g.begin(), g.begin() + ntt, FA);
    if (NSet == 2) std::copy(g.begin(), g.begin() + ntt, FB);
    return;
  }
  for (long i = 0; i < ntt; ++i) {
    FA[i] = g[i] - g[ntt + i];
    FB[i] = g[i] + g[ntt + i];
  }
}

}  // namespace mrv
