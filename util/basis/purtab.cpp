#include "util/basis/purtab.h"

#include <array>
#include <cmath>

#include "util/basis/basisset.h"

namespace mrv {

namespace {

constexpr int IPow[3][20] = {
    {0, 1, 0, 0, 2, 0, 0, 1, 1, 0, 3, 0, 0, 1, 2, 2, 1, 0, 0, 1},
    {0, 0, 1, 0, 0, 2, 0, 1, 0, 1, 0, 3, 0, 2, 1, 0, 0, 1, 2, 1},
    {0, 0, 0, 1, 0, 0, 2, 0, 1, 1, 0, 0, 3, 0, 0, 1, 2, 2, 1, 1},
};

struct Tables {
  real8 d[6 * 5] = {};
  real8 f[10 * 7] = {};
  Tables() {
    const real8 r3 = std::sqrt(3.0), r5 = std::sqrt(5.0), r8 = std::sqrt(8.0);
    auto D = [&](int m, int n, real8 v) { d[(m - 1) + 6 * (n - 1)] = v; };
    // rows xx, yy, zz, xy, xz, yz; columns d0, d+1, d-1, d+2, d-2
    D(1, 1, -0.5), D(1, 4, r3 / 2);
    D(2, 1, -0.5), D(2, 4, -r3 / 2);
    D(3, 1, 1.0);
    D(4, 5, 1.0);
    D(5, 2, 1.0);
    D(6, 3, 1.0);
    auto F = [&](int m, int n, real8 v) { f[(m - 1) + 10 * (n - 1)] = v; };
    // rows xxx, yyy, zzz, xyy, xxy, xxz, xzz, yzz, yyz, xyz;
    // columns f0, f+1, f-1, f+2, f-2, f+3, f-3
    const real8 a = std::sqrt(3.0 / 8.0), b = std::sqrt(5.0 / 8.0), c = std::sqrt(3.0 / 40.0);
    F(1, 2, -a), F(1, 6, b);
    F(2, 3, -a), F(2, 7, -b);
    F(3, 1, 1.0);
    F(4, 2, -c), F(4, 6, -3.0 / r8);
    F(5, 3, -c), F(5, 7, 3.0 / r8);
    F(6, 1, -3.0 / (2.0 * r5)), F(6, 4, r3 / 2);
    F(7, 2, std::sqrt(6.0 / 5.0));
    F(8, 3, std::sqrt(6.0 / 5.0));
    F(9, 1, -3.0 / (2.0 * r5)), F(9, 4, -r3 / 2);
    F(10, 5, 1.0);
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

}  // namespace

int ipowx(int C) { return IPow[0][C - 1]; }
int ipowy(int C) { return IPow[1][C - 1]; }
int ipowz(int C) { return IPow[2][C - 1]; }

double cmpnrm(int C) {
  // Made once.
  static const std::array<double, 21> fac = [] {
    std::array<double, 21> f{};
    for (int c = 1; c <= 20; ++c) {
      const int l = ipowx(c) + ipowy(c) + ipowz(c);
      f[c] = std::sqrt(dfact(2 * l - 1) / (dfact(2 * ipowx(c) - 1) * dfact(2 * ipowy(c) - 1) * dfact(2 * ipowz(c) - 1)));
    }
    return f;
  }();
  return fac[C];
}

const real8* purtab(int L) {
  if (L == 2) return tables().d;
  if (L == 3) return tables().f;
  return nullptr;
}

}  // namespace mrv
