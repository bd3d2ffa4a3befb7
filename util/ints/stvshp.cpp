#include "util/ints/stvshp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/purtab.h"
#include "util/ints/rpolx.h"

namespace mrv {

namespace {

constexpr int LMax = 3;             // highest shell type taken
constexpr int NDim = LMax + 3;      // 1-D indices 0 .. LMax + 2 (kinetic raises A by 2)
constexpr int NRec = 2 * LMax + 1;  // 1-D Rys recurrence 0 .. LA + LB

// The components of one shell: their x, y, z exponents and the factor that
// normalises each on its own relative to x^L.
struct Comp {
  int n = 0;
  int e[ShpMax][3]{};
  double f[ShpMax]{};
};
Comp fillc(int L) {
  Comp c;
  for (int k = cmpfst(L); k <= cmplst(L); ++k, ++c.n) {
    c.e[c.n][0] = ipowx(k), c.e[c.n][1] = ipowy(k), c.e[c.n][2] = ipowz(k);
    c.f[c.n] = std::sqrt(dfact(2 * L - 1) /
                         (dfact(2 * c.e[c.n][0] - 1) * dfact(2 * c.e[c.n][1] - 1) * dfact(2 * c.e[c.n][2] - 1)));
  }
  return c;
}

// 1-D Rys factors of one root u: G(k) by the recurrence
// G(k+1) = C00 G(k) + k B00 G(k-1), C00 = (P - A) - u (P - C),
// B00 = (1 - u) / (2p), then I(i, j) by the transfer
// I(i, j+1) = I(i+1, j) + (A - B) I(i, j).
void get2c(int LA, int LB, double C00, double B00, double AB, double I[NRec][LMax + 1]) {
  double g[NRec + 1][LMax + 1] = {};
  const int lt = LA + LB;
  g[0][0] = 1.0;
  if (lt > 0) g[1][0] = C00;
  for (int k = 1; k < lt; ++k) g[k + 1][0] = C00 * g[k][0] + k * B00 * g[k - 1][0];
  for (int j = 1; j <= LB; ++j)
    for (int i = 0; i <= lt - j; ++i) g[i][j] = g[i + 1][j - 1] + AB * g[i][j - 1];
  for (int i = 0; i <= LA; ++i)
    for (int j = 0; j <= LB; ++j) I[i][j] = g[i][j];
}

bool pure(int L, int IPurD, int IPurF) { return (L == 2 && IPurD == 0) || (L == 3 && IPurF == 0); }

// Takes the Cartesian block C (NA x NB components, row by row) to the
// functions as used: Y = TA^T C TB with the pure tables of pure shells.
int topure(int LA, int LB, int IPurD, int IPurF, const double* C, double* Y) {
  const int ca = (LA + 1) * (LA + 2) / 2, cb = (LB + 1) * (LB + 2) / 2;
  const bool pa = pure(LA, IPurD, IPurF), pb = pure(LB, IPurD, IPurF);
  const int fa = pa ? 2 * LA + 1 : ca, fb = pb ? 2 * LB + 1 : cb;
  double h[ShpMax * ShpMax];
  // h = C TB (ca x fb)
  for (int i = 0; i < ca; ++i)
    for (int n = 0; n < fb; ++n) {
      if (!pb) {
        h[i * fb + n] = C[i * cb + n];
        continue;
      }
      const double* t = purtab(LB);
      double s = 0.0;
      for (int m = 0; m < cb; ++m) s += C[i * cb + m] * t[m + cb * n];
      h[i * fb + n] = s;
    }
  for (int k = 0; k < fa; ++k)
    for (int n = 0; n < fb; ++n) {
      if (!pa) {
        Y[k * fb + n] = h[k * fb + n];
        continue;
      }
      const double* t = purtab(LA);
      double s = 0.0;
      for (int m = 0; m < ca; ++m) s += t[m + ca * k] * h[m * fb + n];
      Y[k * fb + n] = s;
    }
  return fa * fb;
}

}  // namespace

int stvshp(int I, int J, int IPurD, int IPurF, int NCen, const real8* Q, const real8* XYZ, real8* S, real8* T,
           real8* V) {
  const int LA = B.ShellT(I), LB = B.ShellT(J);
  if (LA > LMax || LB > LMax) mrverr("stvshp: shell type " + std::to_string(std::max(LA, LB)) + " is above f.");
  const Comp ca = fillc(LA), cb = fillc(LB);
  const double A[3] = {B.ShellX(I), B.ShellY(I), B.ShellZ(I)}, Bc[3] = {B.ShellX(J), B.ShellY(J), B.ShellZ(J)};
  const double AB[3] = {A[0] - Bc[0], A[1] - Bc[1], A[2] - Bc[2]};
  const double r2 = AB[0] * AB[0] + AB[1] * AB[1] + AB[2] * AB[2];
  const double pi = std::acos(-1.0);
  double cs[ShpMax * ShpMax] = {}, ct[ShpMax * ShpMax] = {}, cv[ShpMax * ShpMax] = {};
  const int nroot = (LA + LB) / 2 + 1;

  for (int pa = B.ShellA(I); pa < B.ShellA(I) + B.ShellN(I); ++pa)
    for (int pb = B.ShellA(J); pb < B.ShellA(J) + B.ShellN(J); ++pb) {
      const double a = B.EXX(pa), b = B.EXX(pb), p = a + b, arg = a * b / p * r2;
      if (arg >= ShpExpCut) continue;
      const double K = std::exp(-arg) * B.CN(pa) * B.CN(pb);
      double P[3], PA[3], PB[3];
      for (int d = 0; d < 3; ++d) {
        P[d] = (a * A[d] + b * Bc[d]) / p;
        PA[d] = P[d] - A[d];
        PB[d] = P[d] - Bc[d];
      }
      if (S) {
        double O[3][NDim][NDim];
        for (int d = 0; d < 3; ++d) ovl1d(LA + 2, LB, p, PA[d], PB[d], &O[d][0][0], NDim);
        for (int i = 0; i < ca.n; ++i) {
          const int* ei = ca.e[i];
          const int li = ei[0] + ei[1] + ei[2];
          for (int j = 0; j < cb.n; ++j) {
            const int* ej = cb.e[j];
            const double ox = O[0][ei[0]][ej[0]], oy = O[1][ei[1]][ej[1]], oz = O[2][ei[2]][ej[2]];
            cs[i * cb.n + j] += K * ox * oy * oz;
            if (!T) continue;
            // The kinetic energy on the A side: a(2Li+3) S(i,j) - 2a^2 sum
            // S(i+2x,j) - 1/2 sum lx(lx-1) S(i-2x,j).
            double t = a * (2 * li + 3) * ox * oy * oz;
            t -= 2.0 * a * a *
                 (O[0][ei[0] + 2][ej[0]] * oy * oz + ox * O[1][ei[1] + 2][ej[1]] * oz +
                  ox * oy * O[2][ei[2] + 2][ej[2]]);
            if (ei[0] >= 2) t -= 0.5 * ei[0] * (ei[0] - 1) * O[0][ei[0] - 2][ej[0]] * oy * oz;
            if (ei[1] >= 2) t -= 0.5 * ei[1] * (ei[1] - 1) * ox * O[1][ei[1] - 2][ej[1]] * oz;
            if (ei[2] >= 2) t -= 0.5 * ei[2] * (ei[2] - 1) * ox * oy * O[2][ei[2] - 2][ej[2]];
            ct[i * cb.n + j] += K * t;
          }
        }
      }
      if (V) {
        const double pre = 2.0 * pi / p * K;
        for (int c = 0; c < NCen; ++c) {
          if (Q[c] == 0.0) continue;
          const double* C = XYZ + 3 * c;
          const double PC[3] = {P[0] - C[0], P[1] - C[1], P[2] - C[2]};
          double u[RysMax], w[RysMax];
          rpolx(nroot, p * (PC[0] * PC[0] + PC[1] * PC[1] + PC[2] * PC[2]), u, w);
          for (int r = 0; r < nroot; ++r) {
            double G[3][NRec][LMax + 1];
            const double b00 = (1.0 - u[r]) / (2.0 * p);
            for (int d = 0; d < 3; ++d) get2c(LA, LB, PA[d] - u[r] * PC[d], b00, AB[d], G[d]);
            const double f = pre * Q[c] * w[r];
            for (int i = 0; i < ca.n; ++i) {
              const int* ei = ca.e[i];
              for (int j = 0; j < cb.n; ++j) {
                const int* ej = cb.e[j];
                cv[i * cb.n + j] += f * G[0][ei[0]][ej[0]] * G[1][ei[1]][ej[1]] * G[2][ei[2]][ej[2]];
              }
            }
          }
        }
      }
    }
  // The factors that normalise each component on its own, once per pair.
  for (int i = 0; i < ca.n; ++i)
    for (int j = 0; j < cb.n; ++j) {
      const double f = ca.f[i] * cb.f[j];
      cs[i * cb.n + j] *= f;
      ct[i * cb.n + j] *= f;
      cv[i * cb.n + j] *= f;
    }
  int n = 0;
  if (S) n = topure(LA, LB, IPurD, IPurF, cs, S);
  if (T) topure(LA, LB, IPurD, IPurF, ct, T);
  if (V) n = topure(LA, LB, IPurD, IPurF, cv, V);
  return n;
}

void scatr(int I, int J, int IPurD, int IPurF, const real8* Blk, real8* M) {
  const int fa = shlfun(B.ShellT(I), IPurD, IPurF), fb = shlfun(B.ShellT(J), IPurD, IPurF);
  const long oa = B.AOS(I) - 1, ob = B.AOS(J) - 1;
  for (int i = 0; i < fa; ++i)
    for (int j = 0; j < fb; ++j) {
      long mu = oa + i, nu = ob + j;
      if (I == J && nu > mu) continue;
      if (nu > mu) std::swap(mu, nu);
      M[mu * (mu + 1) / 2 + nu] += Blk[i * fb + j];
    }
}

}  // namespace mrv
