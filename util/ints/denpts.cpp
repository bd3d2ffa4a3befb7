// The point passes of denbas: the electrostatics of a density at points and
// the one-electron matrix of point charges and dipoles.  A primitive pair
// a, b of exponents al, be about P is expanded in Hermite Gaussians,
//   G_a G_b = sum over t, u, v of E^x_t E^y_u E^z_v Lambda_tuv,
// and <a| 1/|r - C| |b> = 2 pi / p sum E_t E_u E_v R_tuv(P - C), R_tuv the
// derivatives of the Boys function F_0(p |P - C|^2) by P_x, P_y, P_z; a
// derivative by C is a derivative by P with the sign reversed.
//
// The work goes as (primitive pairs) x (points), so both passes first
// gather the primitive pairs of all shell pairs into Hermite distributions:
// pairs of the same two exponents on the same two centres (the s and p
// shells of an sp set, a pair and its mirror image) share P, p and the
// R_tuv at every point, and are one distribution whose Hermite density
// (pass 202) or Hermite potential (pass 220) is summed over them.  The
// R_tuv of a distribution are then made for a block of points at a time,
// the recursion running over the points of the block in its innermost
// loop.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <map>
#include <unordered_map>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/purtab.h"
#include "util/ints/cmpnrm.h"
#include "util/ints/denbas.h"
#include "util/ints/erios.h"

namespace mrv {

namespace {

constexpr int LMax = 3;
constexpr int NH = 2 * LMax + 3;  // Hermite orders 0 .. 2 LMax + 2
constexpr int NE = NH * (NH + 1) * (NH + 2) / 6;  // (t, u, v) with t + u + v <= 2 LMax + 2
constexpr int BS = 16;                             // points of a block
constexpr double BoxH = 0.5;                       // bohr, the cells that order the points

// Primitive pairs whose overlap factor exp(-x) is below exp(-40) (4e-18,
// times contraction coefficients of at most about 1e3 each) are left out:
// no potential, field or matrix element moves by 1e-11.
constexpr double PairCut = 40.0;
// Beyond T = 45 the Boys function is its asymptotic form to 1e-20.
constexpr double FarT = 45.0;
const double Pi = std::acos(-1.0);

// The Hermite indices (t, u, v) in order of t + u + v: those of order up
// to m are the first ne[m].  Entry e >= 1 comes from the level above by
//   R^n_e = PC[dir] R^(n+1)_p1 + c R^(n+1)_p2
// (R^n_(t+1)uv = X R^(n+1)_tuv + t R^(n+1)_(t-1)uv, likewise in u and v).
// sh[k][e]: the entry e raised by one of the ten derivatives k of the
// point passes (none; z, y, x; zz, yz, yy, xz, xy, xx).
struct HTab {
  int ne[NH + 1]{};
  int t[NE]{}, u[NE]{}, v[NE]{};
  int dir[NE]{}, p1[NE]{}, p2[NE]{};
  double c[NE]{};
  int id[NH + 1][NH + 1][NH + 1]{};
  int sh[10][NE]{};
  int seq[NE]{};  // 0, 1, 2, ...
  constexpr HTab() {
    int e = 0;
    for (int m = 0; m < NH; ++m) {
      for (int t0 = m; t0 >= 0; --t0)
        for (int u0 = m - t0; u0 >= 0; --u0) {
          const int v0 = m - t0 - u0;
          t[e] = t0, u[e] = u0, v[e] = v0;
          id[t0][u0][v0] = e++;
        }
      ne[m] = e;
    }
    for (e = 0; e < NE; ++e) seq[e] = e;
    for (e = 1; e < NE; ++e) {
      const int a = t[e], b = u[e], d = v[e];
      if (a > 0)
        dir[e] = 0, p1[e] = id[a - 1][b][d], c[e] = a - 1, p2[e] = a > 1 ? id[a - 2][b][d] : 0;
      else if (b > 0)
        dir[e] = 1, p1[e] = id[a][b - 1][d], c[e] = b - 1, p2[e] = b > 1 ? id[a][b - 2][d] : 0;
      else
        dir[e] = 2, p1[e] = id[a][b][d - 1], c[e] = d - 1, p2[e] = d > 1 ? id[a][b][d - 2] : 0;
    }
    constexpr int dd[10][3] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 2},
                               {0, 1, 1}, {0, 2, 0}, {1, 0, 1}, {1, 1, 0}, {2, 0, 0}};
    for (int k = 0; k < 10; ++k)
      for (e = 0; e < NE; ++e) {
        const int a = t[e] + dd[k][0], b = u[e] + dd[k][1], d = v[e] + dd[k][2];
        sh[k][e] = a + b + d < NH ? id[a][b][d] : 0;
      }
  }
};
// The tables as constants (for the kernels made for one order) and as data
// read at run time (for the loops over any order: their index arithmetic
// stays in the loops instead of being unrolled).
constexpr HTab HT{};
const HTab& htab() {
  static HTab h = HT;
  return h;
}

// exp(-g BoysStep) for the grid points of the Boys function table up to FarT.
const double* exptab() {
  static const std::vector<double> t = [] {
    std::vector<double> v(static_cast<int>(FarT / BoysStep) + 2);
    for (std::size_t g = 0; g < v.size(); ++g) v[g] = std::exp(-static_cast<double>(g) * BoysStep);
    return v;
  }();
  return t.data();
}

// One step of the recursion for the BS points of a block: R = X A1 + C A2
// (level n from level n + 1: different arrays).
// Every array of BS points starts on a 64-byte line (alignas(64) arrays,
// BS doubles apart): said to the compiler, whole vector loads and stores.
template <class T>
[[gnu::always_inline]] inline T* al64(T* X) {
  return static_cast<T*>(__builtin_assume_aligned(X, 64));
}
[[gnu::always_inline]] inline void hstep(double* __restrict R, const double* __restrict X,
                                         const double* __restrict A1, const double* __restrict A2, double C) {
  R = al64(R), X = al64(X), A1 = al64(A1), A2 = al64(A2);
  for (int k = 0; k < BS; ++k) R[k] = X[k] * A1[k] + C * A2[k];
}

// R_tuv(PC) for t + u + v <= N (N <= 2 LMax + 2) at the BS points of a
// block, PC[d * BS + k] the component d of P - C of point k: R[e * BS + k].
// With Mult the Boys function takes its asymptotic form at every point
// whatever T: R_tuv is then that of p = 1 far away, the derivatives of
// 1/2 sqrt(pi) / |P - C| (a distribution of exponent p far from the points
// has p^(-1/2) times these).
[[gnu::always_inline]] inline void hermr(int N, double p, const double* PC, double* R, bool Mult = false) {
  const HTab& h = htab();
  double F[NH][BS], T[BS];
  bool far = true;
  for (int k = 0; k < BS; ++k) {
    const double x = PC[k], y = PC[BS + k], z = PC[2 * BS + k];
    T[k] = p * (x * x + y * y + z * z);
    far = far && T[k] > FarT;
  }
  far = far || Mult;
  // A block far from the pair throughout, side by side in the vector units.
  if (far) {
    for (int k = 0; k < BS; ++k) T[k] = 1.0 / T[k], F[0][k] = 0.5 * std::sqrt(Pi * T[k]);
    for (int n = 0; n < N; ++n)
      for (int k = 0; k < BS; ++k) F[n + 1][k] = F[n][k] * (n + 0.5) * T[k];
  }
  if (!far) {
    // Near the pair at some point of the block: all the points side by
    // side.  The highest order from the table of boysf (its Taylor series
    // about the nearest grid point T_g), exp(-T) = exp(-T_g) sum of the
    // same powers, and the lower orders by the stable downward recurrence
    // F_n = (2 T F_(n+1) + exp(-T)) / (2n + 1); a point beyond FarT takes
    // F_n(T) = Gamma(n + 1/2) / (2 T^(n + 1/2)), the rest below exp(-T)
    // of it.
    const double* tab = boysrow(0);
    const double* et = exptab();
    int g[BS];
    double pw[BoysNTay + 1][BS], ex[BS];
    for (int k = 0; k < BS; ++k) {
      const double t = std::min(T[k], FarT);
      g[k] = static_cast<int>(t * (1.0 / BoysStep) + 0.5);
      pw[0][k] = 1.0;
      pw[1][k] = g[k] * BoysStep - t;
    }
    for (int i = 2; i <= BoysNTay; ++i)
      for (int k = 0; k < BS; ++k) pw[i][k] = pw[i - 1][k] * pw[1][k] * (1.0 / i);
    for (int k = 0; k < BS; ++k) {
      double v = 0.0, e = 0.0;
      const double* row = tab + g[k] * BoysNJ + N;
      for (int i = BoysNTay; i >= 0; --i) v += row[i] * pw[i][k], e += pw[i][k];
      F[N][k] = v;
      ex[k] = et[g[k]] * e;
    }
    for (int n = N - 1; n >= 0; --n)
      for (int k = 0; k < BS; ++k) F[n][k] = (2.0 * T[k] * F[n + 1][k] + ex[k]) * (1.0 / (2 * n + 1));
    double A[BS], ti[BS];
    for (int k = 0; k < BS; ++k) {
      ti[k] = 1.0 / std::max(T[k], FarT);
      A[k] = 0.5 * std::sqrt(Pi * ti[k]);
      if (T[k] > FarT) F[0][k] = A[k];
    }
    for (int n = 0; n < N; ++n)
      for (int k = 0; k < BS; ++k) {
        A[k] *= (n + 0.5) * ti[k];
        if (T[k] > FarT) F[n + 1][k] = A[k];
      }
  }
  // R^n_000 = (-2p)^n F_n, then raise t, u, v with n lowered; level n
  // holds the orders up to N - n, made from level n + 1 alone.
  alignas(64) static thread_local double buf[2][NE * BS];
  double fac[NH];
  fac[0] = 1.0;
  for (int n = 0; n < N; ++n) fac[n + 1] = fac[n] * (-2.0 * p);
  double* prev = buf[N % 2];
  for (int k = 0; k < BS; ++k) prev[k] = fac[N] * F[N][k];
  for (int n = N - 1; n >= 0; --n) {
    double* cur = n == 0 ? R : buf[n % 2];
    for (int k = 0; k < BS; ++k) cur[k] = fac[n] * F[n][k];
    const int ne = h.ne[N - n];
    for (int e = 1; e < ne; ++e)
      hstep(cur + e * BS, PC + h.dir[e] * BS, prev + h.p1[e] * BS, prev + h.p2[e] * BS, h.c[e]);
    prev = cur;
  }
  if (N == 0)
    for (int k = 0; k < BS; ++k) R[k] = prev[k];
}

// The far form of a point multipole.  Away from its centre the potential
// of the Hermite density D (orders up to L) is, by Hobson's theorem,
//   sum over e of D_e R_e(w) = sum over l of Theta_l(w) / r^(2l + 1),
// w = P - C, r = |w|, Theta_l = (1/2) sqrt(pi) (-1)^l (2l - 1)!! times the
// harmonic part of the polynomial sum over |e| = l of D_e w^e (1/r is
// harmonic: the traces of D add nothing).  Theta_l is homogeneous of
// degree l, so Theta_l(w) / r^(2l + 1) = Theta_l(u) / r with u = w / r^2,
// and its first and second derivatives come from the same polynomials at u
// (farfld).  farcoef writes, for the kernel, the coefficients of Theta on
// the monomials u^e of degree up to L (entries e of HTab's order), of its
// derivatives by x, y, z (degree up to L - 1) and of its second derivatives
// zz, yz, yy, xz, xy, xx (degree up to L - 2): farlen(L) reals.
constexpr int farlen(int L) { return HT.ne[L] + (L >= 1 ? 3 * HT.ne[L - 1] : 0) + (L >= 2 ? 6 * HT.ne[L - 2] : 0); }
constexpr int FarLen = farlen(2 * LMax);
constexpr int HessD[6][2] = {{2, 2}, {1, 2}, {1, 1}, {0, 2}, {0, 1}, {0, 0}};  // zz, yz, yy, xz, xy, xx

void farcoef(int L, const double* D, double* C) {
  const HTab& h = HT;
  const int nT = h.ne[L], nG = L >= 1 ? h.ne[L - 1] : 0, nH = L >= 2 ? h.ne[L - 2] : 0;
  std::fill(C, C + farlen(L), 0.0);
  // x^2 + y^2 + z^2 times a polynomial, and its Laplacian (degrees up to L:
  // the first nT entries).
  auto mulr2 = [&](const double* a, double* out) {
    std::fill(out, out + nT, 0.0);
    for (int e = 0; e < nT; ++e)
      if (a[e] != 0.0) {
        const int t = h.t[e], u = h.u[e], v = h.v[e];
        out[h.id[t + 2][u][v]] += a[e], out[h.id[t][u + 2][v]] += a[e], out[h.id[t][u][v + 2]] += a[e];
      }
  };
  auto lap = [&](const double* a, double* out) {
    std::fill(out, out + nT, 0.0);
    for (int e = 0; e < nT; ++e)
      if (a[e] != 0.0) {
        const int t = h.t[e], u = h.u[e], v = h.v[e];
        if (t > 1) out[h.id[t - 2][u][v]] += t * (t - 1) * a[e];
        if (u > 1) out[h.id[t][u - 2][v]] += u * (u - 1) * a[e];
        if (v > 1) out[h.id[t][u][v - 2]] += v * (v - 1) * a[e];
      }
  };
  double* T = C;
  double kl = 0.5 * std::sqrt(Pi);  // (1/2) sqrt(pi) (-1)^l (2l - 1)!!
  for (int l = 0; l <= L; ++l) {
    if (l > 0) kl *= -(2.0 * l - 1.0);
    // The harmonic part: the sum over k of c_k r^(2k) Lap^k m,
    // c_k = (-1)^k / (2^k k! (2l - 1) (2l - 3) ... (2l - 2k + 1)).
    const int e0 = l > 0 ? h.ne[l - 1] : 0;
    for (int e = e0; e < h.ne[l]; ++e) T[e] = D[e];
    if (l < 2) {
      for (int e = e0; e < h.ne[l]; ++e) T[e] *= kl;
      continue;
    }
    double cur[NE], nxt[NE], pw[NE], tmp[NE];
    std::fill(cur, cur + nT, 0.0);
    for (int e = e0; e < h.ne[l]; ++e) cur[e] = D[e];
    double ck = 1.0;
    for (int k = 1; 2 * k <= l; ++k) {
      lap(cur, nxt);
      std::copy(nxt, nxt + nT, cur);
      ck *= -1.0 / (2.0 * k * (2.0 * l - 2.0 * k + 1.0));
      std::copy(cur, cur + nT, pw);
      for (int j = 0; j < k; ++j) {
        mulr2(pw, tmp);
        std::copy(tmp, tmp + nT, pw);
      }
      for (int e = e0; e < h.ne[l]; ++e) T[e] += ck * pw[e];
    }
    for (int e = e0; e < h.ne[l]; ++e) T[e] *= kl;
  }
  // Its first and second derivatives.
  double* G = C + nT;
  double* H = G + 3 * nG;
  for (int e = 1; e < nT; ++e) {
    const int ex[3] = {h.t[e], h.u[e], h.v[e]};
    for (int d = 0; d < 3; ++d) {
      if (ex[d] == 0) continue;
      int f[3] = {ex[0], ex[1], ex[2]};
      --f[d];
      G[d * nG + h.id[f[0]][f[1]][f[2]]] += ex[d] * T[e];
    }
    for (int c = 0; c < 6; ++c) {
      const int a = HessD[c][0], b = HessD[c][1];
      int f[3] = {ex[0], ex[1], ex[2]};
      const double k = a == b ? f[a] * (f[a] - 1.0) : double(f[a]) * f[b];
      if (k == 0.0) continue;
      --f[a], --f[b];
      H[c * nH + h.id[f[0]][f[1]][f[2]]] += k * T[e];
    }
  }
}

// Eight points side by side.
using vd = double __attribute__((vector_size(64)));
constexpr int VL = 8;

// The field set of the far form (farcoef's C, order L) at the BS points of
// a block (PC as hermr takes it), added to s (10 x BS, the columns of the
// point passes).  With V = sum over l of Theta_l(w) / r^(2l + 1), a_l = 2l + 1,
// and u = w / r^2, rho = 1/r^2, y = 1/r:
//   V = y S0, dV/dw_a = y rho G_a - y S1 u_a,
//   d2V/dw_a dw_b = y rho^2 H0_ab - y rho (G'_a u_b + G'_b u_a) - y rho S1 delta_ab + y S2 u_a u_b,
// with S0, S1, S2 the sums over l of Theta_l(u), a_l Theta_l(u) and
// a_l (a_l + 2) Theta_l(u), G and G' those of grad Theta_l(u) and a_l grad
// Theta_l(u), H0 that of the second derivatives of Theta_l at u.
template <int L>
[[gnu::always_inline]] inline void farfld(const double* PC, const double* C, double (*s)[BS]) {
  constexpr int nT = HT.ne[L], nG = L >= 1 ? HT.ne[L - 1] : 0, nH = L >= 2 ? HT.ne[L - 2] : 0;
  const double* T = C;
  const double* G = C + nT;
  const double* H = G + 3 * nG;
  for (int q = 0; q < BS; q += VL) {
    vd w[3], r2, yv{}, rho, u[3];  // (lanes filled one by one start from zero)
    for (int d = 0; d < 3; ++d) __builtin_memcpy(&w[d], PC + d * BS + q, sizeof(vd));
    r2 = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
    for (int k = 0; k < VL; ++k) yv[k] = std::sqrt(r2[k]);
    yv = 1.0 / yv;
    rho = yv * yv;
    for (int d = 0; d < 3; ++d) u[d] = w[d] * rho;
    vd mon[nT];
#pragma GCC unroll 128
    for (int e = 1; e < nT; ++e) mon[e] = HT.p1[e] == 0 ? u[HT.dir[e]] : mon[HT.p1[e]] * u[HT.dir[e]];
    vd S0 = T[0] + 0.0 * rho, S1 = S0, S2 = 3.0 * S0;
    vd Gs[3], Gp[3], Hs[6];
    for (int d = 0; d < 3; ++d) Gs[d] = Gp[d] = 0.0 * rho;
#pragma GCC unroll 8
    for (int l = 1; l <= L; ++l) {
      const double a = 2.0 * l + 1.0;
      vd t = 0.0 * rho;
#pragma GCC unroll 64
      for (int e = HT.ne[l - 1]; e < HT.ne[l]; ++e) t += T[e] * mon[e];
      S0 += t, S1 += a * t, S2 += a * (a + 2.0) * t;
      for (int d = 0; d < 3; ++d) {
        const double* g = G + d * nG;
        vd v = 0.0 * rho;
        if (l == 1)
          v += g[0];
        else
#pragma GCC unroll 64
          for (int e = HT.ne[l - 2]; e < HT.ne[l - 1]; ++e) v += g[e] * mon[e];
        Gs[d] += v, Gp[d] += a * v;
      }
    }
    for (int c = 0; c < 6; ++c) {
      Hs[c] = 0.0 * rho;
      if constexpr (nH > 0) {
        const double* hc = H + c * nH;
        Hs[c] += hc[0];
#pragma GCC unroll 64
        for (int e = 1; e < nH; ++e) Hs[c] += hc[e] * mon[e];
      }
    }
    const vd y3 = yv * rho, yr2 = y3 * rho, ys1 = yv * S1, y3s1 = y3 * S1;
    vd gq[3], pu[3];
    for (int d = 0; d < 3; ++d) gq[d] = y3 * Gp[d], pu[d] = yv * S2 * u[d];
    vd out[10];
    out[0] = yv * S0;
    for (int d = 0; d < 3; ++d) out[3 - d] = y3 * Gs[d] - ys1 * u[d];
    for (int c = 0; c < 6; ++c) {
      const int a = HessD[c][0], b = HessD[c][1];
      out[4 + c] = yr2 * Hs[c] - gq[a] * u[b] - gq[b] * u[a] + pu[a] * u[b];
      if (a == b) out[4 + c] -= y3s1;
    }
    for (int c = 0; c < 10; ++c) {
      vd o;
      __builtin_memcpy(&o, &s[c][q], sizeof(vd));
      o += out[c];
      __builtin_memcpy(&s[c][q], &o, sizeof(vd));
    }
  }
}

// The recursion of hermr unrolled for the order N, at eight points:
// B[n] = R^n_000 (n = 0 .. N), w = P - C; R[e] for e < ne[N].
template <int N>
[[gnu::always_inline]] inline void mdrec(const vd* w, const vd* B, vd* R) {
  constexpr int M = HT.ne[N];
  vd lev[N + 1][M];
  lev[N][0] = B[N];
#pragma GCC unroll 16
  for (int n = N - 1; n >= 0; --n) {
    lev[n][0] = B[n];
#pragma GCC unroll 128
    for (int e = 1; e < HT.ne[N - n]; ++e) {
      lev[n][e] = w[HT.dir[e]] * lev[n + 1][HT.p1[e]];
      if (HT.c[e] != 0.0) lev[n][e] += HT.c[e] * lev[n + 1][HT.p2[e]];
    }
  }
#pragma GCC unroll 128
  for (int e = 0; e < M; ++e) R[e] = lev[0][e];
}

// The R_tuv of p = 1 far away (hermr's Mult) up to order N at eight points
// w = P - C.
template <int N>
[[gnu::always_inline]] inline void farr(const vd* w, vd* R) {
  vd r2, yv{}, rho, B[N + 1];
  r2 = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
  for (int k = 0; k < VL; ++k) yv[k] = std::sqrt(r2[k]);
  yv = 1.0 / yv;
  rho = yv * yv;
  B[0] = 0.5 * std::sqrt(Pi) * yv;
  for (int n = 1; n <= N; ++n) B[n] = B[n - 1] * (-(2.0 * n - 1.0)) * rho;
  mdrec<N>(w, B, R);
}

// The R_tuv of a distribution of exponent p up to order N at eight points
// w = P - C, as hermr makes them (the Boys function from the table of
// boysf, its asymptotic form beyond FarT), the recursion unrolled for N.
template <int N>
[[gnu::always_inline]] inline void nearr(double p, const vd* w, vd* R) {
  const vd T = p * (w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
  vd F[N + 1]{};
  bool allfar = true;
  for (int k = 0; k < VL; ++k) allfar = allfar && T[k] > FarT;
  if (!allfar) {
    const double* tab = boysrow(0);
    const double* et = exptab();
    int g[VL];
    vd t{}, gv{};
    for (int k = 0; k < VL; ++k) {
      t[k] = std::min(T[k], FarT);
      g[k] = static_cast<int>(t[k] * (1.0 / BoysStep) + 0.5), gv[k] = g[k];
    }
    vd pw[BoysNTay + 1];
    pw[0] = 1.0 + 0.0 * t;
    pw[1] = gv * BoysStep - t;
    for (int i = 2; i <= BoysNTay; ++i) pw[i] = pw[i - 1] * pw[1] * (1.0 / i);
    vd v = 0.0 * t, e = 0.0 * t, eg{};
    for (int i = BoysNTay; i >= 0; --i) {
      vd row{};
      for (int k = 0; k < VL; ++k) row[k] = tab[g[k] * BoysNJ + N + i];
      v += row * pw[i], e += pw[i];
    }
    for (int k = 0; k < VL; ++k) eg[k] = et[g[k]];
    F[N] = v;
    const vd ex = eg * e;
    for (int n = N - 1; n >= 0; --n) F[n] = (2.0 * T * F[n + 1] + ex) * (1.0 / (2 * n + 1));
  }
  // Beyond FarT: F_n(T) = Gamma(n + 1/2) / (2 T^(n + 1/2)).
  // (Lane by lane: vector conditionals here stop some compilers.)
  vd ti{}, s{};
  for (int k = 0; k < VL; ++k) ti[k] = 1.0 / std::max(T[k], FarT);
  for (int k = 0; k < VL; ++k) s[k] = std::sqrt(Pi * ti[k]);
  vd A = 0.5 * s;
  for (int n = 0; n <= N; ++n) {
    if (n > 0) A *= (n - 0.5) * ti;
    for (int k = 0; k < VL; ++k)
      if (allfar || T[k] > FarT) F[n][k] = A[k];
  }
  vd B[N + 1];
  double fac = 1.0;
  for (int n = 0; n <= N; ++n, fac *= -2.0 * p) B[n] = fac * F[n];
  mdrec<N>(w, B, R);
}

// A near distribution of order L (exponent p) at a block: pass 202 adds
// the field set of its Hermite density D to s.
template <int L>
[[gnu::always_inline]] inline void nearfld(double p, const double* PC, const double* D, double (*s)[BS]) {
  constexpr int N = L + 2;
  for (int q = 0; q < BS; q += VL) {
    vd w[3], R[HT.ne[N]];
    for (int d = 0; d < 3; ++d) __builtin_memcpy(&w[d], PC + d * BS + q, sizeof(vd));
    nearr<N>(p, w, R);
#pragma GCC unroll 10
    for (int c = 0; c < 10; ++c) {
      vd o;
      __builtin_memcpy(&o, &s[c][q], sizeof(vd));
#pragma GCC unroll 64
      for (int e = 0; e < HT.ne[L]; ++e) o += D[e] * R[HT.sh[c][e]];
      __builtin_memcpy(&s[c][q], &o, sizeof(vd));
    }
  }
}
// Pass 220 at a block: the potential of the block's charges and dipoles
// (cq: q, m_x, m_y, m_z of its BS points) in Hermite form up to order L,
// point by point, added to W (ne[L] x BS): of the far run of a centre, or
// of a near distribution of exponent p.
template <int L, bool Near>
[[gnu::always_inline]] inline void pot(double p, const double* PC, const double* cq, double* W) {
  constexpr int N = L + 1;
  for (int q = 0; q < BS; q += VL) {
    vd w[3], R[HT.ne[N]], c[4];
    for (int d = 0; d < 3; ++d) __builtin_memcpy(&w[d], PC + d * BS + q, sizeof(vd));
    for (int d = 0; d < 4; ++d) __builtin_memcpy(&c[d], cq + d * BS + q, sizeof(vd));
    if constexpr (Near)
      nearr<N>(p, w, R);
    else
      farr<N>(w, R);
#pragma GCC unroll 64
    for (int e = 0; e < HT.ne[L]; ++e) {
      vd o;
      __builtin_memcpy(&o, W + e * BS + q, sizeof(vd));
      o += c[0] * R[e] - c[1] * R[HT.sh[3][e]] - c[2] * R[HT.sh[2][e]] - c[3] * R[HT.sh[1][e]];
      __builtin_memcpy(W + e * BS + q, &o, sizeof(vd));
    }
  }
}

// The kernels above for the order L of a run (far: farfld with farcoef's
// C, pot with the charges and dipoles C) or of a distribution (near:
// nearfld with its density C, pot with the charges and dipoles C),
// made for the vector units the machine has.  The near kernels are made up
// to NearL; false for a higher order (hermr takes it).
enum class Kern { FarFld, FarPot, NearFld, NearPot };
constexpr int NearL = 4;
static_assert(2 * LMax == 6);
#define DENPTS_NEAR(X) X(0) X(1) X(2) X(3) X(4)
#define DENPTS_ALL(X) DENPTS_NEAR(X) X(5) X(6)
__attribute__((target_clones("avx512f", "avx2", "default"))) bool kernel(Kern K, int L, double p, const double* PC,
                                                                          const double* C, double* W,
                                                                          double (*s)[BS]) {
  switch (K) {
#define X(o) case o: farfld<o>(PC, C, s); return true;
    case Kern::FarFld: switch (L) { DENPTS_ALL(X) } return false;
#undef X
#define X(o) case o: pot<o, false>(p, PC, C, W); return true;
    case Kern::FarPot: switch (L) { DENPTS_ALL(X) } return false;
#undef X
#define X(o) case o: nearfld<o>(p, PC, C, s); return true;
    case Kern::NearFld: switch (L) { DENPTS_NEAR(X) } return false;
#undef X
#define X(o) case o: pot<o, true>(p, PC, C, W); return true;
    default: switch (L) { DENPTS_NEAR(X) } return false;
#undef X
  }
}
#undef DENPTS_NEAR
#undef DENPTS_ALL

// The Hermite coefficients E_t of (x - A)^i (x - B)^j for i <= la, j <= lb
// about P (PA = P - A, PB = P - B), without the exp(-mu AB^2) factor:
// E[(i * (LMax + 1) + j) * NH + t].
void hermE(int la, int lb, double p, double PA, double PB, double* E) {
  const int L1 = LMax + 1;
  std::fill(E, E + (la * L1 + lb + 1) * NH, 0.0);  // the rows read below
  const double h = 0.5 / p;
  auto e = [&](int i, int j, int t) -> double& { return E[(i * L1 + j) * NH + t]; };
  e(0, 0, 0) = 1.0;
  for (int i = 0; i <= la; ++i) {
    if (i > 0)
      for (int t = 0; t <= i; ++t)
        e(i, 0, t) = (t > 0 ? h * e(i - 1, 0, t - 1) : 0.0) + PA * e(i - 1, 0, t) + (t + 1) * e(i - 1, 0, t + 1);
    for (int j = 1; j <= lb; ++j)
      for (int t = 0; t <= i + j; ++t)
        e(i, j, t) = (t > 0 ? h * e(i, j - 1, t - 1) : 0.0) + PB * e(i, j - 1, t) + (t + 1) * e(i, j - 1, t + 1);
  }
}

inline double tri(const real8* P, long p, long q) {
  return p >= q ? P[p * (p - 1) / 2 + q - 1] : P[q * (q - 1) / 2 + p - 1];
}

// A primitive pair of shells I and J (primitives ip and jp).
struct Member {
  int I, J, ip, jp;
};
// A Hermite distribution: the primitive pairs of the same two exponents on
// the same two centres.
struct Dist {
  double P[3], p, ex;  // centre, exponent, exp(-x) of the overlap
  int L = 0;           // highest la + lb of its pairs
  std::vector<Member> m;
};

std::vector<Dist> dists() {
  std::vector<Dist> out;
  // Keys equal as numbers hash alike (-0 as 0).
  struct KeyHash {
    std::size_t operator()(const std::array<double, 8>& k) const {
      std::size_t h = 1469598103934665603ull;
      for (double x : k) {
        if (x == 0.0) x = 0.0;
        std::uint64_t b;
        std::memcpy(&b, &x, sizeof b);
        h = (h ^ b) * 1099511628211ull;
      }
      return h;
    }
  };
  std::unordered_map<std::array<double, 8>, int, KeyHash> at;
  for (int I = 1; I <= B.NShell; ++I)
    for (int J = 1; J <= I; ++J) {
      const int la = B.ShellT(I), lb = B.ShellT(J);
      if (la > LMax || lb > LMax) nogshl("The point passes of denbas");
      const double A[3] = {B.ShellX(I), B.ShellY(I), B.ShellZ(I)};
      const double Bc[3] = {B.ShellX(J), B.ShellY(J), B.ShellZ(J)};
      double ab2 = 0.0;
      for (int k = 0; k < 3; ++k) ab2 += (A[k] - Bc[k]) * (A[k] - Bc[k]);
      for (int ip = B.ShellA(I); ip < B.ShellA(I) + B.ShellN(I); ++ip)
        for (int jp = B.ShellA(J); jp < B.ShellA(J) + B.ShellN(J); ++jp) {
          const double al = B.EXX(ip), be = B.EXX(jp), p = al + be;
          const double x = al * be * ab2 / p;
          if (x >= PairCut) continue;
          std::array<double, 8> ka{A[0], A[1], A[2], al, Bc[0], Bc[1], Bc[2], be};
          const std::array<double, 8> kb{Bc[0], Bc[1], Bc[2], be, A[0], A[1], A[2], al};
          if (kb < ka) ka = kb;
          auto [it, added] = at.emplace(ka, static_cast<int>(out.size()));
          if (added) {
            Dist d;
            // From the key's order, so that a pair and its mirror image
            // have the same centre to the last bit.
            // A pair on one atom is centred on the atom itself, so that all
            // the distributions of an atom have the same centre to the bit.
            for (int k = 0; k < 3; ++k) d.P[k] = ab2 == 0.0 ? A[k] : (ka[3] * ka[k] + ka[7] * ka[4 + k]) / p;
            d.p = p;
            d.ex = std::exp(-x);
            out.push_back(d);
          }
          Dist& d = out[it->second];
          d.L = std::max(d.L, la + lb);
          d.m.push_back({I, J, ip, jp});
        }
    }
  return out;
}

// A distribution of a group as the block loop takes it: exponent p, its
// p^(-1/2), highest order L, the Hermite density D (pass 202, nz nonzero
// entries iz) or the sums of the Hermite potential W (pass 220).
struct GMem {
  double p, rp;
  int L, nz;
  const double* D;
  const int* iz;
  double* W;
  double* WL;  // pass 220: W point by point of a block, ne[L] x BS
};

// The points of the distributions of one centre G (gm, largest exponent
// first), in blocks of BS (XB: x, y, z of the block's points, CQ their
// charges and dipoles): pass 202 adds the field set of the Hermite
// densities to Fld, pass 220 (Fock) their Hermite potentials to the W of
// each.  Where a block lies beyond T = FarT of a distribution, its R_tuv
// are p^(-1/2) times those of point multipoles at the centre; the
// distributions far from the block (a leading run of gm) are then one
// multipole: pass 202 takes the running sum Cum of their densities times
// p^(-1/2) (Cum[i]: of the first i + 1, up to order Lc[i]) and adds the
// field set of block b to SB[b] (10 x BS, spread over the points at the
// end of the pass); pass 220 adds the block's multipole potential to the
// run's accumulator at AL + AO[nf - 1], summed back over the distributions
// at the end.  Pass 220's sums are kept point by point (WL, AL: ne x BS)
// and summed over the points after the last block.  Made for the vector
// units the machine has.
__attribute__((target_clones("avx512f", "avx2", "default"))) void grploop(
    const double* G, const GMem* gm, int ng, const double* FC, const int* Lc, bool fock, long nblk, long np,
    const double* XB, const double* CQ, double* SB, double* AL, const int* AO) {
  const HTab& h = htab();
  alignas(64) double PC[3 * BS];
  alignas(64) double R[NE * BS];
  (void)np;
  for (long b = 0; b < nblk; ++b) {
    const double* xb = XB + 3 * BS * b;
    double r2[BS];
    for (int d = 0; d < 3; ++d)
      for (int k = 0; k < BS; ++k) PC[d * BS + k] = G[d] - xb[d * BS + k];
    for (int k = 0; k < BS; ++k) r2[k] = PC[k] * PC[k] + PC[BS + k] * PC[BS + k] + PC[2 * BS + k] * PC[2 * BS + k];
    double r2min = r2[0];
    for (int k = 1; k < BS; ++k) r2min = std::min(r2min, r2[k]);
    int nf = 0;
    while (nf < ng && gm[nf].p * r2min > FarT) ++nf;
    if (!fock) {
      // The field set of the block, summed in place.
      auto s = reinterpret_cast<double(*)[BS]>(SB + 10 * BS * b);
      auto add = [&](const double* D, const int* iz, int nz) {
        for (int z = 0; z < nz; ++z) {
          const int e = iz[z];
          const double d = D[e];
#pragma GCC unroll 10
          for (int c = 0; c < 10; ++c) {
            const double* r = al64(&R[h.sh[c][e] * BS]);
            for (int k = 0; k < BS; ++k) s[c][k] += d * r[k];
          }
        }
      };
      if (nf > 0) {
        kernel(Kern::FarFld, Lc[nf - 1], 1.0, PC, FC + std::size_t(nf - 1) * FarLen, nullptr, s);
      }
      for (int i = nf; i < ng; ++i) {
        if (kernel(Kern::NearFld, gm[i].L, gm[i].p, PC, gm[i].D, nullptr, s)) continue;
        hermr(gm[i].L + 2, gm[i].p, PC, R);
        add(gm[i].D, gm[i].iz, gm[i].nz);
      }
    } else {
      // The potential of the block's charges and dipoles in Hermite form,
      // summed over the block.
      const double* cq = CQ + 4 * BS * b;
      auto add = [&](int ne, double* __restrict W) {
        for (int e = 0; e < ne; ++e) {
          const double *r0 = al64(&R[e * BS]), *rx = al64(&R[h.sh[3][e] * BS]), *ry = al64(&R[h.sh[2][e] * BS]),
                       *rz = al64(&R[h.sh[1][e] * BS]);
          double* w = W + e * BS;
          for (int k = 0; k < BS; ++k)
            w[k] += cq[k] * r0[k] - cq[BS + k] * rx[k] - cq[2 * BS + k] * ry[k] - cq[3 * BS + k] * rz[k];
        }
      };
      if (nf > 0) kernel(Kern::FarPot, Lc[nf - 1], 1.0, PC, cq, AL + AO[nf - 1], nullptr);
      for (int i = nf; i < ng; ++i) {
        if (kernel(Kern::NearPot, gm[i].L, gm[i].p, PC, cq, gm[i].WL, nullptr)) continue;
        hermr(gm[i].L + 1, gm[i].p, PC, R);
        add(h.ne[gm[i].L], gm[i].WL);
      }
    }
  }
}

}  // namespace

void denbas(int4 IOp1, int4 IOp2, int4 NB6, const real8* P, int4 NPts, const real8* XT, const real8* Q, real8* Fld,
            real8) {
  if (IOp1 != 6 || (IOp2 != 202 && IOp2 != 220))
    mrverr("denbas: no point pass " + std::to_string(IOp1) + " " + std::to_string(IOp2) + ".");
  const bool fock = IOp2 == 220;
  const HTab& h = htab();
  const int L1 = LMax + 1;
  const long n = NPts;
  // The points a pass runs over: all of them, or those of the charges and
  // dipoles that are not all zero.
  std::vector<long> pts;
  for (long k = 0; k < n; ++k)
    if (!fock || Q[k] != 0.0 || Q[n + k] != 0.0 || Q[2 * n + k] != 0.0 || Q[3 * n + k] != 0.0) pts.push_back(k);
  const long np = static_cast<long>(pts.size());
  if (np == 0) return;
  // The points in Morton order of cells of BoxH bohr, so that the points
  // of a block lie close together: a block is then far from more of the
  // distributions as a whole, and takes the vector path for them.
  double lo[3] = {XT[3 * pts[0]], XT[3 * pts[0] + 1], XT[3 * pts[0] + 2]};
  for (long q : pts)
    for (int d = 0; d < 3; ++d) lo[d] = std::min(lo[d], XT[3 * q + d]);
  if (np > BS) {
    std::vector<std::pair<std::uint64_t, long>> key(np);
    for (long i = 0; i < np; ++i) {
      std::uint64_t m = 0;
      for (int d = 0; d < 3; ++d) {
        const auto c = static_cast<std::uint64_t>(std::min(1048575.0, (XT[3 * pts[i] + d] - lo[d]) / BoxH));
        for (int b = 0; b < 20; ++b) m |= ((c >> b) & 1u) << (3 * b + d);
      }
      key[i] = {m, pts[i]};
    }
    std::sort(key.begin(), key.end());
    for (long i = 0; i < np; ++i) pts[i] = key[i].second;
  }
  // The blocks' points (and charges and dipoles) side by side, padded to
  // whole blocks by a point far away whose terms are dropped (pass 202)
  // or have no charge (pass 220).
  const long nblk = (np + BS - 1) / BS;
  std::vector<double> XB(3 * BS * nblk), CQ(fock ? 4 * BS * nblk : 0);
  for (long b = 0; b < nblk; ++b)
    for (int k = 0; k < BS; ++k) {
      const long i = b * BS + k;
      for (int d = 0; d < 3; ++d) XB[(3 * b + d) * BS + k] = i < np ? XT[3 * pts[i] + d] : lo[d] - (d == 0 ? 1.0e4 : 0.0);
      if (fock)
        for (int c = 0; c < 4; ++c) CQ[(4 * b + c) * BS + k] = i < np ? Q[c * n + pts[i]] : 0.0;
    }
  const std::vector<Dist> ds = dists();
  // The distributions by centre, largest exponent first.
  std::map<std::array<double, 3>, std::vector<int>> byc;
  for (int i = 0; i < static_cast<int>(ds.size()); ++i) byc[{ds[i].P[0], ds[i].P[1], ds[i].P[2]}].push_back(i);
  std::vector<double> EX(L1 * L1 * NH), EY(L1 * L1 * NH), EZ(L1 * L1 * NH);
  auto ex = [&](const std::vector<double>& E, int i, int j, int t) { return E[(i * L1 + j) * NH + t]; };
  std::vector<double> Dm, Wm, Cum, FC, Acc, WL, AL, SB(fock ? 0 : 10 * BS * nblk, 0.0);
  std::vector<int> Iz, Lc, WO, AO;
  std::vector<GMem> gm;
  for (auto& [cen, mem] : byc) {
    std::stable_sort(mem.begin(), mem.end(), [&](int a, int b) { return ds[a].p > ds[b].p; });
    const int ng = static_cast<int>(mem.size());
    Dm.assign(std::size_t(ng) * NE, 0.0);
    Wm.assign(fock ? std::size_t(ng) * NE : 0, 0.0);
    Iz.assign(std::size_t(ng) * NE, 0);
    gm.clear();
    // Every component pair (a, b) of every primitive pair of distribution
    // g, the Hermite coefficients of its primitive pair in EX, EY, EZ:
    // fn(same shell, its factor, i, j, exponents of a and b).
    auto comps = [&](const Dist& g, auto&& fn) {
      const double pre0 = 2.0 * Pi / g.p * g.ex;
      for (const Member& mb : g.m) {
        const int la = B.ShellT(mb.I), lb = B.ShellT(mb.J);
        hermE(la, lb, g.p, g.P[0] - B.ShellX(mb.I), g.P[0] - B.ShellX(mb.J), EX.data());
        hermE(la, lb, g.p, g.P[1] - B.ShellY(mb.I), g.P[1] - B.ShellY(mb.J), EY.data());
        hermE(la, lb, g.p, g.P[2] - B.ShellZ(mb.I), g.P[2] - B.ShellZ(mb.J), EZ.data());
        const double pre = pre0 * B.CN(mb.ip) * B.CN(mb.jp);
        const Cmp &ca = cmps(la), &cb = cmps(lb);
        const long f0 = B.AOS(MaxShl + mb.I), g0 = B.AOS(MaxShl + mb.J);
        for (int a = 0; a < ca.n; ++a)
          for (int b = 0; b < cb.n; ++b) fn(mb.I == mb.J, pre * ca.f[a] * cb.f[b], f0 + a, g0 + b, ca.e[a], cb.e[b]);
      }
    };
    for (int i = 0; i < ng; ++i) {
      const Dist& g = ds[mem[i]];
      double* D = &Dm[std::size_t(i) * NE];
      int* iz = &Iz[std::size_t(i) * NE];
      // The Hermite density of the distribution.
      if (!fock)
        comps(g, [&](bool same, double fac, long a, long b, const int* ea, const int* eb) {
          const double d = fac * (same ? 1.0 : 2.0) * tri(P, a, b);
          if (d == 0.0) return;
          for (int t = 0; t <= ea[0] + eb[0]; ++t)
            for (int u = 0; u <= ea[1] + eb[1]; ++u) {
              const double dxy = d * ex(EX, ea[0], eb[0], t) * ex(EY, ea[1], eb[1], u);
              for (int v = 0; v <= ea[2] + eb[2]; ++v) D[h.id[t][u][v]] += dxy * ex(EZ, ea[2], eb[2], v);
            }
        });
      int nz = 0;
      for (int e = 0; e < h.ne[g.L]; ++e)
        if (fock || D[e] != 0.0) iz[nz++] = e;
      if (nz == 0) continue;
      gm.push_back({g.p, 1.0 / std::sqrt(g.p), g.L, nz, D, iz, fock ? &Wm[std::size_t(i) * NE] : nullptr, nullptr});
    }
    const int nm = static_cast<int>(gm.size());
    if (nm == 0) continue;
    // The running sums of the densities times p^(-1/2), and their orders.
    Lc.assign(nm, 0);
    Cum.assign(fock ? 0 : std::size_t(nm) * NE, 0.0);
    for (int i = 0; i < nm; ++i) {
      Lc[i] = std::max(gm[i].L, i > 0 ? Lc[i - 1] : 0);
      if (fock) continue;
      double* c = &Cum[std::size_t(i) * NE];
      if (i > 0) std::copy(c - NE, c, c);
      for (int e = 0; e < h.ne[gm[i].L]; ++e) c[e] += gm[i].rp * gm[i].D[e];
    }
    // Pass 220's sums point by point: ne[L] x BS for each distribution and
    // ne[Lc] x BS for each run.
    WO.assign(nm + 1, 0);
    AO.assign(nm + 1, 0);
    if (fock) {
      for (int i = 0; i < nm; ++i) {
        WO[i + 1] = WO[i] + h.ne[gm[i].L] * BS;
        AO[i + 1] = AO[i] + h.ne[Lc[i]] * BS;
      }
      WL.assign(WO[nm], 0.0);
      AL.assign(AO[nm], 0.0);
      for (int i = 0; i < nm; ++i) gm[i].WL = WL.data() + WO[i];
    }
    // Their far forms (pass 202).
    FC.resize(fock ? 0 : std::size_t(nm) * FarLen);
    for (int i = 0; i < nm && !fock; ++i) farcoef(Lc[i], &Cum[std::size_t(i) * NE], &FC[std::size_t(i) * FarLen]);
    grploop(cen.data(), gm.data(), nm, FC.data(), Lc.data(), fock, nblk, np, XB.data(), CQ.data(), SB.data(),
            AL.data(), AO.data());
    if (!fock) continue;
    // The sums over the points of a block.
    Acc.assign(std::size_t(nm) * NE, 0.0);
    auto lanes = [](const double* w) {
      double t = 0.0;
      for (int k = 0; k < BS; ++k) t += w[k];
      return t;
    };
    for (int i = 0; i < nm; ++i) {
      for (int e = 0; e < h.ne[gm[i].L]; ++e) gm[i].W[e] += lanes(&WL[WO[i] + e * BS]);
      for (int e = 0; e < h.ne[Lc[i]]; ++e) Acc[std::size_t(i) * NE + e] = lanes(&AL[AO[i] + e * BS]);
    }
    // Each distribution's potential: its own near blocks, and p^(-1/2)
    // times the multipole sums of the blocks far from it (those of its own
    // run and of the longer ones).
    std::vector<double> far(NE, 0.0);
    for (int i = nm - 1; i >= 0; --i) {
      for (int e = 0; e < NE; ++e) far[e] += Acc[std::size_t(i) * NE + e];
      for (int e = 0; e < h.ne[gm[i].L]; ++e) gm[i].W[e] += gm[i].rp * far[e];
    }
    for (int i = 0; i < ng; ++i) {
      const Dist& g = ds[mem[i]];
      const double* W = &Wm[std::size_t(i) * NE];
      comps(g, [&](bool same, double fac, long a, long b, const int* ea, const int* eb) {
        if (same && b > a) return;
        double sum = 0.0;
        for (int t = 0; t <= ea[0] + eb[0]; ++t)
          for (int u = 0; u <= ea[1] + eb[1]; ++u) {
            const double exy = ex(EX, ea[0], eb[0], t) * ex(EY, ea[1], eb[1], u);
            for (int v = 0; v <= ea[2] + eb[2]; ++v) sum += exy * ex(EZ, ea[2], eb[2], v) * W[h.id[t][u][v]];
          }
        const long at = a >= b ? a * (a - 1) / 2 + b - 1 : b * (b - 1) / 2 + a - 1;
        Fld[at] -= fac * sum;
      });
    }
  }
  // The field sets of the blocks to their points: phi = -s0; E = -grad_C
  // phi = -s(P derivative); dE/dC = +s.
  if (!fock)
    for (long i = 0; i < np; ++i) {
      const long q = pts[i];
      const double* sb = &SB[10 * BS * (i / BS) + i % BS];
      Fld[q] -= sb[0];
      for (int c = 1; c <= 3; ++c) Fld[c * n + q] -= sb[c * BS];
      for (int c = 4; c <= 9; ++c) Fld[c * n + q] += sb[c * BS];
    }
  (void)NB6;
}

}  // namespace mrv
