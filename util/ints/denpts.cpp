// The point passes of denbas: the electrostatics of a density at points and
// the one-electron matrix of point charges and dipoles.  A primitive pair
// a, b of exponents al, be about P is expanded in Hermite Gaussians,
//   G_a G_b = sum over t, u, v of E^x_t E^y_u E^z_v Lambda_tuv,
// and <a| 1/|r - C| |b> = 2 pi / p sum E_t E_u E_v R_tuv(P - C), R_tuv the
// derivatives of the Boys function F_0(p |P - C|^2) by P_x, P_y, P_z; a
// derivative by C is a derivative by P with the sign reversed.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/purtab.h"
#include "util/ints/denbas.h"
#include "util/ints/cmpnrm.h"
#include "util/ints/rpolx.h"

namespace mrv {

namespace {

constexpr int LMax = 3;
constexpr int NH = 2 * LMax + 3;  // Hermite orders 0 .. 2 LMax + 2

// Primitive pairs whose overlap factor exp(-x) is below exp(-40) (4e-18,
// times contraction coefficients of at most about 1e3 each) are left out:
// no potential, field or matrix element moves by 1e-11.
constexpr double PairCut = 40.0;
// Beyond T = 45 the Boys function is its asymptotic form to 1e-20.
constexpr double FarT = 45.0;
const double Pi = std::acos(-1.0);

inline int hix(int t, int u, int v) { return (t * NH + u) * NH + v; }

// R_tuv(PC) for t + u + v <= N (N <= 2 LMax + 2) at R[hix(t, u, v)].
void hermr(int N, double p, const double* PC, double* R) {
  const double T = p * (PC[0] * PC[0] + PC[1] * PC[1] + PC[2] * PC[2]);
  double F[NH];
  if (T > FarT) {
    // Far from the pair: F_n(T) = Gamma(n + 1/2) / (2 T^(n + 1/2)), the
    // rest below exp(-T) of it.
    F[0] = 0.5 * std::sqrt(Pi / T);
    for (int n = 0; n < N; ++n) F[n + 1] = F[n] * (n + 0.5) / T;
  } else {
    const int nr = N / 2 + 1;
    double u[RysMax], w[RysMax], wu[RysMax];
    rpolx(nr, T, u, w);
    for (int i = 0; i < nr; ++i) wu[i] = w[i];
    for (int n = 0; n <= N; ++n) {
      F[n] = 0.0;
      for (int i = 0; i < nr; ++i) F[n] += wu[i], wu[i] *= u[i];
    }
  }
  // R^n_000 = (-2p)^n F_n, then raise t, u, v with n lowered:
  // R^n_(t+1)uv = t R^(n+1)_(t-1)uv + X R^(n+1)_tuv, and likewise.  Level
  // n holds the orders up to N - n; every entry read is written before.
  static thread_local double Rn[NH][NH * NH * NH];
  double f = 1.0;
  for (int n = 0; n <= N; ++n, f *= -2.0 * p) Rn[n][0] = f * F[n];
  for (int n = N - 1; n >= 0; --n) {
    const int m = N - n;
    const double* a = Rn[n + 1];
    double* r = n == 0 ? R : Rn[n];
    if (n == 0) r[0] = Rn[0][0];
    for (int t = 0; t <= m; ++t)
      for (int uu = 0; uu <= m - t; ++uu)
        for (int v = 0; v <= m - t - uu; ++v) {
          if (t + uu + v == 0) continue;
          double x;
          if (t > 0)
            x = PC[0] * a[hix(t - 1, uu, v)] + (t > 1 ? (t - 1) * a[hix(t - 2, uu, v)] : 0.0);
          else if (uu > 0)
            x = PC[1] * a[hix(t, uu - 1, v)] + (uu > 1 ? (uu - 1) * a[hix(t, uu - 2, v)] : 0.0);
          else
            x = PC[2] * a[hix(t, uu, v - 1)] + (v > 1 ? (v - 1) * a[hix(t, uu, v - 2)] : 0.0);
          r[hix(t, uu, v)] = x;
        }
  }
  if (N == 0) R[0] = Rn[0][0];
}

// The Hermite coefficients E_t of (x - A)^i (x - B)^j for i <= la, j <= lb
// about P (PA = P - A, PB = P - B), without the exp(-mu AB^2) factor:
// E[(i * (LMax + 1) + j) * NH + t].
void hermE(int la, int lb, double p, double PA, double PB, double* E) {
  const int L1 = LMax + 1;
  std::fill(E, E + L1 * L1 * NH, 0.0);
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

}  // namespace

void denbas(int4 IOp1, int4 IOp2, int4 NB6, const real8* P, int4 NPts, const real8* XT, const real8* Q, real8* Fld,
            real8) {
  if (IOp1 != 6 || (IOp2 != 202 && IOp2 != 220))
    mrverr("denbas: no point pass " + std::to_string(IOp1) + " " + std::to_string(IOp2) + ".");
  const bool fock = IOp2 == 220;
  const double pi = std::acos(-1.0);
  const int L1 = LMax + 1;
  const long n = NPts;
  std::vector<double> EX(L1 * L1 * NH), EY(L1 * L1 * NH), EZ(L1 * L1 * NH), R(NH * NH * NH), D(NH * NH * NH),
      W(NH * NH * NH);
  for (int I = 1; I <= B.NShell; ++I)
    for (int J = 1; J <= I; ++J) {
      const int la = B.ShellT(I), lb = B.ShellT(J);
      if (la > LMax || lb > LMax) mrverr("denbas: shell of type " + std::to_string(std::max(la, lb)) + " above f.");
      const int L = la + lb, N = L + (fock ? 1 : 2);
      const Cmp &ca = cmps(la), &cb = cmps(lb);
      const double A[3] = {B.ShellX(I), B.ShellY(I), B.ShellZ(I)};
      const double Bc[3] = {B.ShellX(J), B.ShellY(J), B.ShellZ(J)};
      double ab2 = 0.0;
      for (int k = 0; k < 3; ++k) ab2 += (A[k] - Bc[k]) * (A[k] - Bc[k]);
      const int f0 = B.AOS(MaxShl + I), g0 = B.AOS(MaxShl + J);
      // The density of the block times the symmetry factor and the
      // components' normalisation; or the matrix block to be made.
      double pd[10][10], blk[10][10] = {};
      for (int a = 0; a < ca.n; ++a)
        for (int b = 0; b < cb.n; ++b)
          pd[a][b] = fock ? 0.0 : (I == J ? 1.0 : 2.0) * ca.f[a] * cb.f[b] * tri(P, f0 + a, g0 + b);
      for (int ip = B.ShellA(I); ip < B.ShellA(I) + B.ShellN(I); ++ip)
        for (int jp = B.ShellA(J); jp < B.ShellA(J) + B.ShellN(J); ++jp) {
          const double al = B.EXX(ip), be = B.EXX(jp), p = al + be;
          const double x = al * be * ab2 / p;
          if (x >= PairCut) continue;
          const double pre = 2.0 * pi / p * B.CN(ip) * B.CN(jp) * std::exp(-x);
          double Pp[3];
          for (int k = 0; k < 3; ++k) Pp[k] = (al * A[k] + be * Bc[k]) / p;
          hermE(la, lb, p, Pp[0] - A[0], Pp[0] - Bc[0], EX.data());
          hermE(la, lb, p, Pp[1] - A[1], Pp[1] - Bc[1], EY.data());
          hermE(la, lb, p, Pp[2] - A[2], Pp[2] - Bc[2], EZ.data());
          auto ex = [&](const std::vector<double>& E, int i, int j, int t) { return E[(i * L1 + j) * NH + t]; };
          if (!fock) {
            // The Hermite density of the pair.
            std::fill(D.begin(), D.end(), 0.0);
            for (int a = 0; a < ca.n; ++a)
              for (int b = 0; b < cb.n; ++b) {
                const double d = pre * pd[a][b];
                if (d == 0.0) continue;
                const int *ea = ca.e[a], *eb = cb.e[b];
                for (int t = 0; t <= ea[0] + eb[0]; ++t)
                  for (int u = 0; u <= ea[1] + eb[1]; ++u) {
                    const double dxy = d * ex(EX, ea[0], eb[0], t) * ex(EY, ea[1], eb[1], u);
                    for (int v = 0; v <= ea[2] + eb[2]; ++v) D[hix(t, u, v)] += dxy * ex(EZ, ea[2], eb[2], v);
                  }
              }
            for (long k = 0; k < n; ++k) {
              const double PC[3] = {Pp[0] - XT[3 * k], Pp[1] - XT[3 * k + 1], Pp[2] - XT[3 * k + 2]};
              hermr(N, p, PC, R.data());
              double s[10] = {};
              for (int t = 0; t <= L; ++t)
                for (int u = 0; u <= L - t; ++u)
                  for (int v = 0; v <= L - t - u; ++v) {
                    const double d = D[hix(t, u, v)];
                    if (d == 0.0) continue;
                    s[0] += d * R[hix(t, u, v)];
                    s[1] += d * R[hix(t, u, v + 1)];
                    s[2] += d * R[hix(t, u + 1, v)];
                    s[3] += d * R[hix(t + 1, u, v)];
                    s[4] += d * R[hix(t, u, v + 2)];
                    s[5] += d * R[hix(t, u + 1, v + 1)];
                    s[6] += d * R[hix(t, u + 2, v)];
                    s[7] += d * R[hix(t + 1, u, v + 1)];
                    s[8] += d * R[hix(t + 1, u + 1, v)];
                    s[9] += d * R[hix(t + 2, u, v)];
                  }
              // phi = -s0; E = -grad_C phi = -s(P derivative); dE/dC = +s.
              Fld[k] -= s[0];
              for (int c = 1; c <= 3; ++c) Fld[c * n + k] -= s[c];
              for (int c = 4; c <= 9; ++c) Fld[c * n + k] += s[c];
            }
          } else {
            // The potential of the charges and dipoles in Hermite form.
            std::fill(W.begin(), W.end(), 0.0);
            for (long k = 0; k < n; ++k) {
              const double q = Q[k], mx = Q[n + k], my = Q[2 * n + k], mz = Q[3 * n + k];
              if (q == 0.0 && mx == 0.0 && my == 0.0 && mz == 0.0) continue;
              const double PC[3] = {Pp[0] - XT[3 * k], Pp[1] - XT[3 * k + 1], Pp[2] - XT[3 * k + 2]};
              hermr(N, p, PC, R.data());
              for (int t = 0; t <= L; ++t)
                for (int u = 0; u <= L - t; ++u)
                  for (int v = 0; v <= L - t - u; ++v)
                    W[hix(t, u, v)] += q * R[hix(t, u, v)] - mx * R[hix(t + 1, u, v)] - my * R[hix(t, u + 1, v)] -
                                       mz * R[hix(t, u, v + 1)];
            }
            for (int a = 0; a < ca.n; ++a)
              for (int b = 0; b < cb.n; ++b) {
                const int *ea = ca.e[a], *eb = cb.e[b];
                double s = 0.0;
                for (int t = 0; t <= ea[0] + eb[0]; ++t)
                  for (int u = 0; u <= ea[1] + eb[1]; ++u) {
                    const double exy = ex(EX, ea[0], eb[0], t) * ex(EY, ea[1], eb[1], u);
                    for (int v = 0; v <= ea[2] + eb[2]; ++v) s += exy * ex(EZ, ea[2], eb[2], v) * W[hix(t, u, v)];
                  }
                blk[a][b] += pre * s;
              }
          }
        }
      if (fock)
        for (int a = 0; a < ca.n; ++a)
          for (int b = 0; b < cb.n; ++b) {
            const long i = f0 + a, j = g0 + b;
            if (I == J && j > i) continue;
            const long at = i >= j ? i * (i - 1) / 2 + j - 1 : j * (j - 1) / 2 + i - 1;
            Fld[at] -= ca.f[a] * cb.f[b] * blk[a][b];
          }
    }
  (void)NB6;
}

}  // namespace mrv
