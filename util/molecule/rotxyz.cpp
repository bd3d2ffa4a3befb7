#include "util/molecule/rotxyz.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace mrv {

real8 zatan2(real8 A, real8 B) {
  if (A == 0.0 && B == 0.0) return 0.0;
  return std::atan2(A, B);
}

void rotxyz(int4 N, const real8* C, real8 Ang, int4 IAxis, real8* R) {
  // The two coordinates the turn mixes, in the order (u, v) of a positive
  // turn from u towards v: (x, y) about z, (z, x) about y, (y, z) about x.
  const int u = IAxis == 3 ? 0 : IAxis == 2 ? 2 : 1;
  const int v = IAxis == 3 ? 1 : IAxis == 2 ? 0 : 2;
  const int w = 3 - u - v;
  const real8 c = std::cos(Ang), s = std::sin(Ang);
  for (int4 i = 0; i < N; ++i) {
    const real8 a = C[3 * i + u], b = C[3 * i + v], z = C[3 * i + w];
    R[3 * i + u] = c * a + s * b;
    R[3 * i + v] = -s * a + c * b;
    R[3 * i + w] = z;
  }
}

void corpr1(int4, int4 N, const int4* IAn, const real8* C, real8 Fac) {
  const std::string dash(58, '-');
  std::printf(" %s\n  Center  Atomic          Coordinates\n  Number  Number        X           Y           Z\n %s\n",
              dash.c_str(), dash.c_str());
  for (int4 i = 0; i < N; ++i)
    std::printf(" %6d %7d   %12.6f%12.6f%12.6f\n", i + 1, IAn != nullptr ? IAn[i] : 0, C[3 * i] * Fac,
                C[3 * i + 1] * Fac, C[3 * i + 2] * Fac);
  std::printf(" %s\n", dash.c_str());
}

}  // namespace mrv
