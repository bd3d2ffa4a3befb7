/*
 * Scans the alpha block and, when SameAB is 1, the beta block one block further on. It zeroes the
 * small elements and folds each pair's spin into a running code, so one mixed or one-sided pair
 * makes the whole vector mixed.
 */
#include "lassw.h"

#include <cmath>

namespace mrv {

void LASSW(int, real8 T, int4 SameAB, int4& IOcc, int4& IVir, int4& Spin, int4 NOcc, int4 NVir, real8* V) {
  IOcc = IVir = 0;
  Spin = SpinNone;
  real8 largest = 0.0;
  // When SameAB is not 1, shift is 0 and w is the same element as v, so B equals A and every pair
  // reads as mixed.
  const long nov = long(NOcc) * NVir, shift = SameAB == 1 ? nov : 0;
  for (int4 i = 0; i < NOcc; ++i)
    for (int4 a = 0; a < NVir; ++a) {
      const long p = long(i) * NVir + a;
      real8& v = V[p];
      real8& w = V[p + shift];
      const real8 A = std::abs(v), B = std::abs(w);
      if (A <= T) v = 0.0;
      if (B <= T) w = 0.0;
      if (A > T && B > T) {
        if (A > largest) {
          largest = A;
          IOcc = i + 1;
          IVir = NOcc + a + 1;
        }
        if (SameAB != 1 || Spin == SpinMixed || std::abs(A - B) > T)
          Spin = SpinMixed;
        else if (std::abs(v + w) >= T)
          Spin = Spin == SpinTrip ? SpinMixed : SpinSing;
        else
          Spin = Spin == SpinSing ? SpinMixed : SpinTrip;
      } else if (A > T || B > T) {
        Spin = SpinMixed;
      }
    }
}

}  // namespace mrv
