#include "util/ints/rpolx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/linalg/linalg.h"

namespace mrv {

namespace {

// Largest Jacobi matrix of a rule made here (the Legendre rule below).
constexpr int GolMax = 24;

// Eigenvalues and first components of the eigenvectors of the N x N Jacobi
// matrix (diagonal A, off-diagonal sqrt(B(1..N-1))): the points and the
// weights (times the weight's integral Mu0) of its Gauss rule.
void golub(int N, const double* A, const double* B, double Mu0, double* X, double* W) {
  double d[GolMax], e[GolMax], z[GolMax * GolMax];
  for (int i = 0; i < N; ++i) d[i] = A[i];
  for (int i = 0; i + 1 < N; ++i) e[i] = std::sqrt(B[i + 1]);
  trieig(N, d, e, z);
  for (int i = 0; i < N; ++i) {
    X[i] = d[i];
    W[i] = Mu0 * z[i * N] * z[i * N];
  }
}

struct Hermite {
  std::array<std::array<double, HerMax>, HerMax + 1> X{}, W{};
  Hermite() {
    double a[HerMax] = {}, b[HerMax];
    for (int k = 0; k < HerMax; ++k) b[k] = 0.5 * k;
    for (int n = 1; n <= HerMax; ++n) {
      golub(n, a, b, std::sqrt(std::acos(-1.0)), X[n].data(), W[n].data());
      // The rule is symmetric: make it so to the last bit.
      for (int i = 0; i < n / 2; ++i) {
        const double x = 0.5 * (X[n][n - 1 - i] - X[n][i]), w = 0.5 * (W[n][i] + W[n][n - 1 - i]);
        X[n][i] = -x, X[n][n - 1 - i] = x;
        W[n][i] = W[n][n - 1 - i] = w;
      }
      if (n % 2 == 1) X[n][n / 2] = 0.0;
    }
  }
};
const Hermite& hermite() {
  static const Hermite h;
  return h;
}

// Gauss-Legendre rule of the panels of [0, 1] over which the weight
// exp(-T t^2), T <= 80, is summed: 4 panels of 24 points, exact for
// polynomials of degree 191 in t on each, which leaves the sums of the
// moments below 2N (N <= 6) right to the last bits.
constexpr int NPan = 4, NGl = GolMax, NQ = NPan * NGl;
struct Legendre {
  std::array<double, NQ> T{}, W{};
  Legendre() {
    double a[NGl] = {}, b[NGl], x[NGl], w[NGl];
    b[0] = 0.0;
    for (int k = 1; k < NGl; ++k) b[k] = static_cast<double>(k) * k / (4.0 * k * k - 1.0);
    golub(NGl, a, b, 2.0, x, w);
    // Points of a panel depend on where the weight falls off: the panels
    // are the same for every T, their bounds 0, 1/8, 1/4, 1/2, 1.
    const double lo[NPan] = {0.0, 0.125, 0.25, 0.5}, hi[NPan] = {0.125, 0.25, 0.5, 1.0};
    for (int p = 0; p < NPan; ++p)
      for (int i = 0; i < NGl; ++i) {
        const double h = 0.5 * (hi[p] - lo[p]);
        T[p * NGl + i] = lo[p] + h * (x[i] + 1.0);
        W[p * NGl + i] = h * w[i];
      }
  }
};
const Legendre& legendre() {
  static const Legendre l;
  return l;
}

// Above TBig the Hermite rule: its error, the tail of the weight beyond
// t = 1, is then below 1e-16 of the highest moment of 8 roots, F15.
constexpr double TBig = 80.0;

// The Chebyshev expansions of the roots and weights of an N-root rule:
// intervals of width 1/CInv over [0, TBig], CDeg + 1 coefficients each, for
// every root and weight (U1..UN, W1..WN); interval by interval, coefficient
// by coefficient, the 2N values side by side (Clenshaw's sum then runs on
// all of them at once).
constexpr int CInv = 2, CNInt = static_cast<int>(TBig) * CInv, CDeg = 15;

}  // namespace

// Made from rysref at the Chebyshev points of every interval.
std::vector<double> ryscheb(int N) {
  if (N < 1 || N > RysMax) mrverr("rpolx: no Rys rule of " + std::to_string(N) + " roots.");
  constexpr int np = CDeg + 1;
  const double pi = std::acos(-1.0);
  std::vector<double> C(static_cast<size_t>(CNInt) * 2 * N * np, 0.0);
  double x[np];
  for (int k = 0; k < np; ++k) x[k] = std::cos(pi * (k + 0.5) / np);
  std::vector<double> val(static_cast<size_t>(np) * 2 * N);
  for (int iv = 0; iv < CNInt; ++iv) {
    const double t0 = static_cast<double>(iv) / CInv, h = 0.5 / CInv;
    for (int k = 0; k < np; ++k) rysref(N, t0 + h * (x[k] + 1.0), &val[k * 2 * N], &val[k * 2 * N + N]);
    for (int v = 0; v < 2 * N; ++v)
      for (int j = 0; j < np; ++j) {
        double s = 0.0;
        for (int k = 0; k < np; ++k) s += val[k * 2 * N + v] * std::cos(pi * j * (k + 0.5) / np);
        C[(static_cast<size_t>(iv) * np + j) * 2 * N + v] = (j == 0 ? 1.0 : 2.0) * s / np;
      }
  }
  return C;
}

#ifdef MRV_RYSTAB
#include "rystab.inc"
const double* rystab(int N) { return N >= 1 && N <= RysMax ? RysTab[N] : nullptr; }
#else
const double* rystab(int) { return nullptr; }
#endif

namespace {

// The expansions of the N-root rule: the tables made when the suite was
// built, else made here on first use.
const double* chebtab(int N) {
  if (const double* t = rystab(N)) return t;
  static std::array<std::vector<double>, RysMax + 1> tabs;
  if (tabs[N].empty()) tabs[N] = ryscheb(N);
  return tabs[N].data();
}

// Clenshaw's sum of the NV values side by side (NV known at compile time).
template <int NV>
void clensh(const double* C, double X, double* Out) {
  constexpr int np = CDeg + 1;
  const double x2 = 2.0 * X;
  double b1[NV] = {}, b2[NV] = {};
  for (int j = np - 1; j >= 1; --j) {
    const double* c = C + j * NV;
    for (int v = 0; v < NV; ++v) {
      const double b0 = c[v] + x2 * b1[v] - b2[v];
      b2[v] = b1[v];
      b1[v] = b0;
    }
  }
  for (int v = 0; v < NV; ++v) Out[v] = C[v] + X * b1[v] - b2[v];
}

}  // namespace

void rpolx(int N, double T, double* U, double* W) {
  if (N < 1 || N > RysMax) mrverr("rpolx: no Rys rule of " + std::to_string(N) + " roots.");
  if (!(T <= TBig)) {
    rysref(N, T, U, W);
    return;
  }
  constexpr int np = CDeg + 1;
  const int iv = std::min(static_cast<int>(T * CInv), CNInt - 1);
  // x in [-1, 1] over the interval.
  const double x = 2.0 * (T * CInv - iv) - 1.0;
  const double* c = chebtab(N) + static_cast<size_t>(iv) * 2 * N * np;
  double v[2 * RysMax];
  switch (N) {
    case 1:
      clensh<2>(c, x, v);
      break;
    case 2:
      clensh<4>(c, x, v);
      break;
    case 3:
      clensh<6>(c, x, v);
      break;
    case 4:
      clensh<8>(c, x, v);
      break;
    case 5:
      clensh<10>(c, x, v);
      break;
    case 6:
      clensh<12>(c, x, v);
      break;
    case 7:
      clensh<14>(c, x, v);
      break;
    default:
      clensh<16>(c, x, v);
      break;
  }
  for (int k = 0; k < N; ++k) U[k] = v[k], W[k] = v[N + k];
}

void gauher(int N, const double*& X, const double*& W) {
  if (N < 1 || N > HerMax) mrverr("gauher: no Gauss-Hermite rule of " + std::to_string(N) + " points.");
  const Hermite& h = hermite();
  X = h.X[N].data();
  W = h.W[N].data();
}

void ovl1d(int IMax, int JMax, double p, double PA, double PB, double* O, int LD) {
  const int nh = (IMax + JMax) / 2 + 1;
  const double *x, *w;
  gauher(nh, x, w);
  const double r = 1.0 / std::sqrt(p);
  for (int i = 0; i <= IMax; ++i)
    for (int j = 0; j <= JMax; ++j) O[i * LD + j] = 0.0;
  for (int k = 0; k < nh; ++k) {
    const double xa = x[k] * r + PA, xb = x[k] * r + PB;
    double pa = w[k] * r;
    for (int i = 0; i <= IMax; ++i, pa *= xa) {
      double pb = pa;
      for (int j = 0; j <= JMax; ++j, pb *= xb) O[i * LD + j] += pb;
    }
  }
}

void rysref(int N, double T, double* U, double* W) {
  if (N < 1 || N > RysMax) mrverr("rpolx: no Rys rule of " + std::to_string(N) + " roots.");
  if (T > TBig) {
    // Half of the symmetric 2N-point Hermite rule, in t = x / sqrt(T).
    const double *x, *w;
    gauher(2 * N, x, w);
    const double r = 1.0 / std::sqrt(T);
    for (int i = 0; i < N; ++i) {
      const double t = x[N + i] * r;
      U[i] = t * t;
      W[i] = w[N + i] * r;
    }
    return;
  }
  if (N == 1) {
    // One root: W = F0(T), U = F1(T) / F0(T).  Below T = 1 from the series
    // exp(-T) sum (2T)^k / ((2m+1)(2m+3)...(2m+2k+1)) of both, above from
    // erf and the upward step F1 = (F0 - exp(-T)) / 2T, which loses no
    // digits there.
    const double e = std::exp(-T);
    double f0 = 0.0, f1 = 0.0;
    if (T < 1.0) {
      double t0 = 1.0, t1 = 1.0 / 3.0;
      f0 = t0, f1 = t1;
      for (int k = 1; k < 40 && std::abs(t0) > 1e-18 * std::abs(f0); ++k) {
        t0 *= 2.0 * T / (2 * k + 1);
        t1 *= 2.0 * T / (2 * k + 3);
        f0 += t0;
        f1 += t1;
      }
      f0 *= e, f1 *= e;
    } else {
      f0 = 0.5 * std::sqrt(std::acos(-1.0) / T) * std::erf(std::sqrt(T));
      f1 = (f0 - e) / (2.0 * T);
    }
    W[0] = f0;
    U[0] = f1 / f0;
    return;
  }
  // Stieltjes: the recurrence p(k+1) = (u - A(k)) p(k) - B(k) p(k-1) of the
  // polynomials in u = t^2 orthogonal under the discrete weight.
  const Legendre& l = legendre();
  double wq[NQ], uq[NQ], p0[NQ], p1[NQ];
  for (int q = 0; q < NQ; ++q) {
    uq[q] = l.T[q] * l.T[q];
    wq[q] = l.W[q] * std::exp(-T * uq[q]);
    p0[q] = 0.0;
    p1[q] = 1.0;
  }
  double a[RysMax], b[RysMax], nprev = 1.0;
  for (int k = 0; k < N; ++k) {
    double nk = 0.0, xk = 0.0;
    for (int q = 0; q < NQ; ++q) {
      const double v = wq[q] * p1[q] * p1[q];
      nk += v;
      xk += v * uq[q];
    }
    a[k] = xk / nk;
    b[k] = k == 0 ? nk : nk / nprev;
    nprev = nk;
    if (k + 1 == N) break;
    for (int q = 0; q < NQ; ++q) {
      const double pn = (uq[q] - a[k]) * p1[q] - (k == 0 ? 0.0 : b[k] * p0[q]);
      p0[q] = p1[q];
      p1[q] = pn;
    }
  }
  golub(N, a, b, b[0], U, W);
}

}  // namespace mrv
