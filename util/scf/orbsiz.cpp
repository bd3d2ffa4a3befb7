/*
 * Recovers basis size N and orbital count M from record lengths, checking that the packed
 * triangle, coefficients and energies agree.
 */
#include "util/scf/orbsiz.h"

#include <cmath>

namespace mrv {

bool orbsiz(wlen LDen, wlen LCoef, wlen LEner, int4& N, int4& M) {
  N = 0;
  M = 0;
  if (LDen <= 0 || LCoef <= 0) return false;
  // Inverts N(N+1)/2: LDen 28 gives (sqrt(225)-1)/2 = 7; the next line rejects non-triangular
  // lengths such as 27.
  const wlen n = std::llround((std::sqrt(8.0 * static_cast<real8>(LDen) + 1.0) - 1.0) / 2.0);
  if (n <= 0 || n * (n + 1) / 2 != LDen || LCoef % n != 0) return false;
  const wlen m = LCoef / n;
  if (m > n || LEner < m) return false;
  N = static_cast<int4>(n);
  M = static_cast<int4>(m);
  return true;
}

}  // namespace mrv
