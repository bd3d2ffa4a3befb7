/*
 * Fits a polynomial to the caller's conditions with LAPACK's dgesv, then searches it for its
 * lowest value over the span of the abscissae. The candidates are both ends and each interior
 * point where the derivative from polder turns from negative to non-negative on a fixed grid,
 * narrowed by bisection.
 */
#include "locmin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "util/base/errend.h"

extern "C" {
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b, const int* ldb, int* info);
}

namespace mrv {

real8 polval(int4 NDeg, const real8* C, real8 X) {
  real8 p = 0.0;
  // Horner's rule from the top coefficient: C = {1, 2, 3} at X = 2 gives 3, then 8, then 17 = 1 +
  // 4 + 12.
  for (int4 j = NDeg; j >= 0; --j) p = p * X + C[j];
  return p;
}

namespace {

// p'(x).
real8 polder(int4 NDeg, const real8* C, real8 X) {
  real8 d = 0.0;
  for (int4 j = NDeg; j >= 1; --j) d = d * X + j * C[j];
  return d;
}

}  // namespace

bool locmin(int4 NDeg, int4 NPts, const real8* A, const real8* Y, const real8* XP, real8& XMin, real8& EMin,
            int4 IPrint, int4 LDA) {
  if (NDeg < 1 || NDeg >= LDA || NPts < 1)
    mrverr("locmin: a polynomial of degree " + std::to_string(NDeg) + " through " + std::to_string(NPts) +
           " points cannot be fitted.");
  const int n = NDeg + 1, one = 1;
  std::vector<double> a(std::size_t(n) * n), c(Y, Y + n);
  std::vector<int> ipiv(n);
  // dgesv overwrites its matrix with LU factors and its right-hand side with the solution, so both
  // work on local copies and A and Y stay untouched.
  for (int j = 0; j < n; ++j)
    for (int r = 0; r < n; ++r) a[std::size_t(j) * n + r] = A[std::size_t(j) * LDA + r];
  int info = 0;
  dgesv_(&n, &one, a.data(), &n, ipiv.data(), c.data(), &n, &info);
  // A nonzero info returns before XMin and EMin are written.
  if (info != 0) return false;
  if (IPrint > 0) {
    std::printf(" Fitted polynomial, coefficients of x**0 .. x**%d:\n", NDeg);
    for (int j = 0; j < n; ++j) std::printf(" %24.14E\n", c[j]);
  }
  real8 lo = XP[0], hi = XP[0];
  for (int4 k = 1; k < NPts; ++k) lo = std::min(lo, XP[k]), hi = std::max(hi, XP[k]);
  // Candidates: both ends, and every minimum inside, found as a sign change
  // of p' from - to + on a fine grid and refined by bisection.
  XMin = lo;
  EMin = polval(NDeg, c.data(), lo);
  auto take = [&](real8 x) {
    const real8 e = polval(NDeg, c.data(), x);
    if (e < EMin) XMin = x, EMin = e;
  };
  take(hi);
  const int steps = 4000;
  const real8 h = (hi - lo) / steps;
  real8 x0 = lo, d0 = polder(NDeg, c.data(), lo);
  // When every abscissa is equal, h is 0, no scan runs, and only the ends are compared.
  for (int k = 1; k <= steps && h > 0.0; ++k) {
    // The last grid point is set to hi itself rather than to lo + steps * h, which rounding could
    // leave short of hi.
    const real8 x1 = k == steps ? hi : lo + k * h, d1 = polder(NDeg, c.data(), x1);
    if (d0 < 0.0 && d1 >= 0.0) {
      real8 a0 = x0, a1 = x1;
      for (int it = 0; it < 200 && a1 - a0 > 0.0; ++it) {
        const real8 m = 0.5 * (a0 + a1);
        // A midpoint equal to an end means the bracket can no longer be split in floating point.
        if (m <= a0 || m >= a1) break;
        (polder(NDeg, c.data(), m) < 0.0 ? a0 : a1) = m;
      }
      take(0.5 * (a0 + a1));
    }
    x0 = x1, d0 = d1;
  }
  return true;
}

}  // namespace mrv
