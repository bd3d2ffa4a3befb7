/*
 * Applies a BFGS or Powell rank-two update to a packed second-derivative matrix. Both unpack it
 * through Upd into a square column-major copy, form the step s, the force change d and H s, add
 * their correction and pack the lower triangle back. A skipped update leaves the packed input
 * untouched.
 */
#include "hupd.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "util/linalg/linalg.h"

namespace mrv {

namespace {

struct Upd {
  long n;
  std::vector<real8> H, s, d, hs;
  Upd(long N, const real8* F, const real8* X, const real8* XOld, const real8* FOld, const real8* Hess)
      : n(N), H(N * N), s(N), d(N), hs(N, 0.0) {
    if (n > 0) square(Hess, H.data(), static_cast<int4>(n), static_cast<int4>(n), 0);
    for (long i = 0; i < n; ++i) {
      s[i] = X[i] - XOld[i];
      d[i] = F[i] - FOld[i];
    }
    // hs = H s, accumulated column by column over the square copy.
    for (long j = 0; j < n; ++j)
      for (long i = 0; i < n; ++i) hs[i] += H[i + n * j] * s[j];
  }
  void put(real8* Hess) const {
    for (long i = 0, k = 0; i < n; ++i)
      for (long j = 0; j <= i; ++j, ++k) Hess[k] = H[i + n * j];
  }
};

}  // namespace

void bfgs(long n, const real8* F, const real8* X, const real8* XOld, const real8* FOld, real8* Hess) {
  std::printf(" Update the second derivative matrix by bfgs method:\n");
  Upd u(n, F, X, XOld, FOld, Hess);
  real8 ys = 0.0, shs = 0.0;
  for (long i = 0; i < n; ++i) {
    // Since d = -y, subtracting gives y·s, and d d^T below equals y y^T. With n = 1, H = 2, s =
    // 0.1 and d = -0.3: ys = 0.03, shs = 0.02, and H becomes 2 + 3 - 2 = 3, which equals y/s.
    ys -= u.d[i] * u.s[i];
    shs += u.s[i] * u.hs[i];
  }
  if (std::fabs(ys) < 1.0e-6 || shs == 0.0) return;
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < n; ++i) u.H[i + n * j] += u.d[i] * u.d[j] / ys - u.hs[i] * u.hs[j] / shs;
  u.put(Hess);
}

void powell(long n, const real8* F, const real8* X, const real8* XOld, const real8* FOld, real8* Hess) {
  std::printf("   UPDATE THE SECOND DERIVATIVE MATRIX BY POWELL METHOD \n");
  Upd u(n, F, X, XOld, FOld, Hess);
  real8 ss = 0.0, sr = 0.0;
  std::vector<real8> r(n);
  for (long i = 0; i < n; ++i) {
    // r = y - H s, the residual of the secant condition that the update removes.
    r[i] = -u.d[i] - u.hs[i];
    ss += u.s[i] * u.s[i];
  }
  if (ss == 0.0) return;
  for (long i = 0; i < n; ++i) sr += u.s[i] * r[i];
  const real8 q = sr / ss;
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < n; ++i)
      u.H[i + n * j] += (r[i] * u.s[j] + u.s[i] * r[j] - u.s[i] * u.s[j] * q) / ss;
  u.put(Hess);
}

}  // namespace mrv
