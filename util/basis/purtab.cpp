#include "util/basis/purtab.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "util/base/fact.h"
#include "util/basis/basisset.h"

namespace mrv {

namespace {

// Components 1 to 20 in the suite's order of s to f; then g (21 to 35):
// xxxx, xxxy, xxxz, xxyy, xxyz, xxzz, xyyy, xyyz, xyzz, xzzz, yyyy, yyyz,
// yyzz, yzzz, zzzz (the x exponent descending, then the y exponent).
constexpr int IPow[3][MaxCmp] = {
    {0, 1, 0, 0, 2, 0, 0, 1, 1, 0, 3, 0, 0, 1, 2, 2, 1, 0, 0, 1, 4, 3, 3, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0},
    {0, 0, 1, 0, 0, 2, 0, 1, 0, 1, 0, 3, 0, 2, 1, 0, 0, 1, 2, 1, 0, 1, 0, 2, 1, 0, 3, 2, 1, 0, 4, 3, 2, 1, 0},
    {0, 0, 0, 1, 0, 0, 2, 0, 1, 1, 0, 0, 3, 0, 0, 1, 2, 2, 1, 1, 0, 0, 1, 0, 1, 2, 0, 1, 2, 3, 0, 1, 2, 3, 4},
};

double binom(int n, int k) { return k < 0 || k > n ? 0.0 : fact(n) / (fact(k) * fact(n - k)); }
int parity(int i) { return i % 2 ? -1 : 1; }

struct Tables {
  real8 d[6 * 5] = {};
  real8 f[10 * 7] = {};
  real8 g[15 * 9] = {};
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
    // g0, g+1, g-1, ..., g+4, g-4 from the general formula, over the
    // components of g in their order.
    for (int n = 0; n < 9; ++n) {
      const int m = n == 0 ? 0 : (n % 2 ? (n + 1) / 2 : -n / 2);
      for (int k = 0; k < 15; ++k) {
        const int c = cmpfst(4) + k;
        g[k + 15 * n] = solhar(4, m, IPow[0][c - 1], IPow[1][c - 1], IPow[2][c - 1]);
      }
    }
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

double solhar(int L, int M, int Lx, int Ly, int Lz) {
  // The real solid harmonic over components normalised like x^L
  // (Schlegel and Frisch, Int. J. Quantum Chem. 54, 83 (1995), eq. 15),
  // times the norm of component (Lx, Ly, Lz) relative to x^L.
  const int am = std::abs(M);
  if (Lx + Ly + Lz != L || (Lx + Ly - am) % 2 != 0) return 0.0;
  const int j = (Lx + Ly - am) / 2;
  if (j < 0) return 0.0;
  const int i0 = am - Lx;
  if ((M >= 0 ? 1 : -1) != parity(std::abs(i0))) return 0.0;
  double pf = std::sqrt(fact(2 * Lx) * fact(2 * Ly) * fact(2 * Lz) / fact(2 * L) * fact(L - am) / fact(L) /
                        fact(L + am) / (fact(Lx) * fact(Ly) * fact(Lz)));
  pf /= static_cast<double>(1L << L);
  pf *= M < 0 ? parity((i0 - 1) / 2) : parity(i0 / 2);
  double sum = 0.0;
  for (int i = j; i <= (L - am) / 2; ++i) {
    const double p1 = binom(L, i) * binom(i, j) * parity(i) * fact(2 * (L - i)) / fact(L - am - 2 * i);
    double s1 = 0.0;
    for (int k = std::max((Lx - am) / 2, 0); k <= std::min(j, Lx / 2); ++k)
      if (Lx - 2 * k <= am) s1 += binom(j, k) * binom(am, Lx - 2 * k) * parity(k);
    sum += p1 * s1;
  }
  return (M == 0 ? 1.0 : std::sqrt(2.0)) * pf * sum;
}

double cmpnrm(int C) {
  // Made once.
  static const std::array<double, MaxCmp + 1> fac = [] {
    std::array<double, MaxCmp + 1> f{};
    for (int c = 1; c <= MaxCmp; ++c) {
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
  if (L == 4) return tables().g;
  return nullptr;
}

}  // namespace mrv
