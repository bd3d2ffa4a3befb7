#include "util/fock/prmraf.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/base/prfrm.h"
#include "util/basis/basisset.h"
#include "util/basis/p2cart.h"
#include "util/fock/fofmem.h"
#include "util/linalg/linalg.h"

extern "C" {
double ddot_(const int* n, const double* x, const int* incx, const double* y, const int* incy);
void daxpy_(const int* n, const double* a, const double* x, const int* incx, double* y, const int* incy);
}

namespace mrv {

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

// The first row of part p in the canonical form: the smallest r with
// r(r+1)/2 >= p/NPart of the T(T+1)/2 stored elements.
long canfirst(long T, int p, int NPart) {
  if (p >= NPart) return T;
  const long tt = T * (T + 1) / 2;
  const long double want = static_cast<long double>(tt) * p / NPart;
  long r = static_cast<long>(std::floor((std::sqrt(1.0L + 8.0L * want) - 1.0L) / 2.0L));
  r = std::clamp(r, 0L, T);
  auto below = [&](long k) {  // k(k+1)/2 < p tt / NPart, in integers
    return static_cast<long double>(k) * (k + 1) / 2 * NPart < static_cast<long double>(tt) * p;
  };
  while (r > 0 && !below(r - 1)) --r;
  while (r < T && below(r)) ++r;
  return r;
}

}  // namespace

RowBlk rfrows(int IForm, long T, int IPart, int NPart) {
  if (NPart < 1 || IPart < 0 || IPart >= NPart)
    mrverr("prmraf: illegal part " + std::to_string(IPart) + " of " + std::to_string(NPart) + ".");
  if (IForm == 2) return {T * IPart / NPart, T * (IPart + 1) / NPart};
  return {canfirst(T, IPart, NPart), canfirst(T, IPart + 1, NPart)};
}

void supmvp(int IForm, long T, const real8* R, real8 Fac, const real8* x, real8* y, int IPart, int NPart) {
  const RowBlk b = rfrows(IForm, T, IPart, NPart);
  // A forked part starts without page tables for the shared working
  // memory and would take a fault for every page of its rows; mapping them
  // in one call costs a fraction of that.  Only a hint: a kernel without
  // it leaves the faults to the loop.
#ifdef MADV_POPULATE_READ
  if (b.Last > b.First) {
    const long pg = ::sysconf(_SC_PAGESIZE);
    const real8* from = R + (IForm == 2 ? b.First * T : b.First * (b.First + 1) / 2);
    const real8* to = R + (IForm == 2 ? b.Last * T : b.Last * (b.Last + 1) / 2);
    const auto a = reinterpret_cast<std::uintptr_t>(from) / pg * pg;
    ::madvise(reinterpret_cast<void*>(a), reinterpret_cast<std::uintptr_t>(to) - a, MADV_POPULATE_READ);
  }
#endif
  std::fill(y, y + T, 0.0);
  supmvr(IForm, T, R, Fac, x, y, b.First, b.Last);
}

// Each row through the library's dot product and update (as its packed
// product does it, column by column of the upper triangle): the second
// pass over a row finds it in the cache.
void supmvr(int IForm, long T, const real8* R, real8 Fac, const real8* x, real8* y, long First, long Last, long Off) {
  const int one = 1;
  if (IForm == 2) {
    // Row i of the square form lies at i T.
    const int t = static_cast<int>(T);
    for (long i = First; i < Last; ++i) y[i] += Fac * ddot_(&t, R + i * T, &one, x, &one);
    return;
  }
  // Stored row i of the packed triangle holds R(i, 0..i): each element
  // below the diagonal also stands for R(j, i).
  for (long i = First; i < Last; ++i) {
    const real8* row = R + (i * (i + 1) / 2 - Off);
    const real8 xi = Fac * x[i];
    const int n = static_cast<int>(i);
    real8 s = 0.0;
    if (n > 0) {
      s = ddot_(&n, row, &one, x, &one);
      daxpy_(&n, &xi, row, &one, y, &one);
    }
    y[i] += Fac * s + row[i] * xi;
  }
}

void supmmr(int IForm, long T, const real8* R, real8 Fac, int NV, const real8* X, real8* Y, long First, long Last) {
  if (NV <= 0 || Last <= First) return;
  const int4 ld = static_cast<int4>(T);
  if (IForm == 2) {
    // Rows First to Last - 1 of the square form, each T long, are the
    // columns of a T x (Last - First) matrix.
    gemm('T', 'N', static_cast<int4>(Last - First), NV, ld, Fac, R + First * T, ld, X, ld, 1.0, Y + First, ld);
    return;
  }
  // A block of rows r0 to r1 - 1, each stored row i (R(i, 0..i)) a column
  // of the rectangle B (r1 x nb), zeros below: Y(r0..) += B^T X(0..r1),
  // then with the diagonal cleared Y(0..r1) += B X(r0..r1).  Blocks of
  // about a million words stay in the cache between the two products.
  constexpr long BlkWords = 1L << 20;
  std::vector<real8> b;
  for (long r0 = First; r0 < Last;) {
    // nb rows ending at r0 + nb: (r0 + nb) nb words.
    const double q = static_cast<double>(r0);
    const long nb = std::clamp(static_cast<long>((std::sqrt(q * q + 4.0 * BlkWords) - q) / 2.0), 8L, Last - r0);
    const long r1 = std::min(r0 + nb, Last);
    const long rows = r1 - r0;
    b.resize(static_cast<size_t>(r1 * rows));
    for (long c = 0; c < rows; ++c) {
      const long i = r0 + c;
      real8* col = b.data() + c * r1;
      std::copy(R + i * (i + 1) / 2, R + i * (i + 1) / 2 + i + 1, col);
      std::fill(col + i + 1, col + r1, 0.0);
    }
    const int4 m = static_cast<int4>(rows), k = static_cast<int4>(r1);
    gemm('T', 'N', m, NV, k, Fac, b.data(), k, X, ld, 1.0, Y + r0, ld);
    for (long c = 0; c < rows; ++c) b[c * r1 + r0 + c] = 0.0;
    gemm('N', 'N', k, NV, m, Fac, b.data(), k, X + r0, ld, 1.0, Y, ld);
    r0 = r1;
  }
}

void prmraf(int IForm, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* R1, const real8* R2,
            const real8* PA, const real8* PB, real8* FA, real8* FB, real8* Status, int IPart, int NPart) {
  if (IForm != 2 && IForm != -2) mrverr("fofmem: illegal integral form " + std::to_string(IForm) + ".");
  if (ISpin != 0 && ISpin != 1) mrverr("fofmem: illegal spin count " + std::to_string(ISpin) + ".");
  if (ISpin == 1 && NSet != 2) mrverr("fofmem: an open shell needs two density sets.");
  if (N != nbasb(IPurD, IPurF))
    mrverr("fofmem: " + std::to_string(N) + " basis functions asked for, the basis has " +
           std::to_string(nbasb(IPurD, IPurF)) + ".");
  if (NPart < 1 || IPart < 0 || IPart >= NPart)
    mrverr("prmraf: illegal part " + std::to_string(IPart) + " of " + std::to_string(NPart) + ".");
  // The total (and spin) density's products: the whole build takes the
  // library's product.
  const long t6 = static_cast<long>(getnb6()) * (getnb6() + 1) / 2;
  rfbuild(ISpin, NSet, IPurD, IPurF, N, PA, PB, FA, FB, [&](int ND, const real8* d6, real8* g6) {
    auto prod = [&](const real8* R, real8 fac, const real8* x, real8* y) {
      if (NPart == 1)
        supmv(IForm, t6, R, fac, x, y);
      else
        supmvp(IForm, t6, R, fac, x, y, IPart, NPart);
    };
    prod(R1, 1.0, d6, g6);
    if (ND == 2) prod(R2, 0.25, d6 + t6, g6 + t6);
  });
  *Status = DidDone;
}

void rfbuild(int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* PA, const real8* PB, real8* FA,
             real8* FB, const RfProd& Prod, bool Pure) {
  const int n6 = Pure ? N : getnb6();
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
  if (Pure)
    d6 = d;
  else
    p2cart(IPurD, IPurF, nd, d.data(), d6.data());
  for (int k = 0; k < nd; ++k) weight(n6, d6.data() + k * t6);
  // J(P) - K(P)/2 of the total density, and K/2 of the spin density.
  Prod(nd, d6.data(), g6.data());
  if (Pure)
    g = g6;
  else
    f2pure(IPurD, IPurF, nd, g6.data(), g.data());
  if (ISpin == 0) {
    std::copy(g.begin(), g.begin() + ntt, FA);
    if (NSet == 2 && FB != nullptr) std::copy(g.begin(), g.begin() + ntt, FB);
  } else {
    for (long i = 0; i < ntt; ++i) {
      FA[i] = g[i] - g[ntt + i];
      FB[i] = g[i] + g[ntt + i];
    }
  }
}

long rflen(int IForm, int NB6) {
  const long t = static_cast<long>(NB6) * (NB6 + 1) / 2;
  return IForm == 2 ? t * t : t * (t + 1) / 2;
}

void rfpmap(int N, const int4* IRow, const int4* ICol, int4* Map) {
  if (N <= 0) return;
  const long ntt = static_cast<long>(N) * (N + 1) / 2;
  std::fill(Map, Map + ntt, 0);
  for (long i = 1; i <= ntt; ++i) {
    const long a = IRow[i - 1], b = ICol[i - 1];
    if (a < 1 || a > N || b < 1 || b > N)
      mrverr("PrRfSu: pair " + std::to_string(i) + " (" + std::to_string(a) + "," + std::to_string(b) +
             ") lies outside the " + std::to_string(N) + " functions.");
    const long p = std::max(a, b), q = std::min(a, b), at = p * (p - 1) / 2 + q;
    if (Map[at - 1] != 0)
      mrverr("PrRfSu: pair (" + std::to_string(p) + "," + std::to_string(q) + ") is listed twice, at " +
             std::to_string(Map[at - 1]) + " and " + std::to_string(i) + ".");
    Map[at - 1] = static_cast<int4>(i);
  }
}

}  // namespace mrv
