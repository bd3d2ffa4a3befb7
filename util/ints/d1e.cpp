// The one-electron derivative terms.  For a shell pair (I, J), I >= J, the
// derivative by the centre A of shell I of each integral comes from the
// integrals with its component raised and lowered,
//   d/dA_x (x - A_x)^i exp(-a (x - A)^2) = 2a (x - A_x)^(i+1) ... - i (x - A_x)^(i-1) ...,
// and likewise by the centre B of shell J; the overlap and kinetic energy
// depend on A - B alone (d/dB = -d/dA), the attraction to a nucleus C on
// A - C and B - C (d/dC = -(d/dA + d/dB)).  The 1-D factors: overlap and
// kinetic energy by Gauss-Hermite quadrature, attraction by Rys quadrature
// (rpolx), as link 302 computes the integrals themselves.
#include "util/ints/d1e.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/purtab.h"
#include "util/ints/cmpnrm.h"
#include "util/ints/rpolx.h"
#include "util/ints/stvshp.h"

namespace mrv {

namespace {

constexpr int LMax = 3;
constexpr int ND = LMax + 4;  // 1-D indices 0 .. L + 3

inline double tri(const real8* P, long p, long q) {
  return p >= q ? P[p * (p - 1) / 2 + q - 1] : P[q * (q - 1) / 2 + p - 1];
}

}  // namespace

void d1enuc(int NAtoms, const real8* Z, const real8* C, real8* G) {
  std::fill(G, G + 3L * NAtoms, 0.0);
  for (int a = 0; a < NAtoms; ++a)
    for (int b = 0; b < a; ++b) {
      double d[3], r2 = 0.0;
      for (int k = 0; k < 3; ++k) d[k] = C[3 * a + k] - C[3 * b + k], r2 += d[k] * d[k];
      const double f = Z[a] * Z[b] / (r2 * std::sqrt(r2));
      for (int k = 0; k < 3; ++k) {
        G[3 * a + k] -= f * d[k];
        G[3 * b + k] += f * d[k];
      }
    }
}

void d1eint(const real8* P, const real8* W, int NAtoms, const real8* Z, const real8* C, real8* GS, real8* GT,
            real8* GV) {
  for (real8* g : {GS, GT, GV})
    if (g) std::fill(g, g + 3L * NAtoms, 0.0);
  const double pi = std::acos(-1.0);
  for (int I = 1; I <= B.NShell; ++I)
    for (int J = 1; J <= I; ++J) {
      const int la = B.ShellT(I), lb = B.ShellT(J);
      if (la > LMax || lb > LMax)
        mrverr("d1eint: shell of type " + std::to_string(std::max(la, lb)) + " above f.");
      const Cmp &ca = cmps(la), &cb = cmps(lb);
      const int aI = B.JAn(I) - 1, aJ = B.JAn(J) - 1;
      const double A[3] = {B.ShellX(I), B.ShellY(I), B.ShellZ(I)};
      const double Bc[3] = {B.ShellX(J), B.ShellY(J), B.ShellZ(J)};
      double ab[3], ab2 = 0.0;
      for (int k = 0; k < 3; ++k) ab[k] = A[k] - Bc[k], ab2 += ab[k] * ab[k];
      const double fac = I == J ? 1.0 : 2.0;
      const int f0 = B.AOS(MaxShl + I), g0 = B.AOS(MaxShl + J);
      // The densities of the block, times the symmetry factor and the
      // components' normalisation.
      double pd[10][10], wd[10][10];
      for (int a = 0; a < ca.n; ++a)
        for (int b = 0; b < cb.n; ++b) {
          const double f = fac * ca.f[a] * cb.f[b];
          pd[a][b] = P ? f * tri(P, f0 + a, g0 + b) : 0.0;
          wd[a][b] = W ? f * tri(W, f0 + a, g0 + b) : 0.0;
        }
      // Same atom: the two-centre terms vanish (d/dA + d/dB = 0).
      const bool st = aI != aJ && (GS || GT);
      double gs[3] = {0, 0, 0}, gt[3] = {0, 0, 0};
      std::vector<double> gvA(3, 0.0), gvB(3, 0.0), gvC(3L * NAtoms, 0.0);
      for (int ip = B.ShellA(I); ip < B.ShellA(I) + B.ShellN(I); ++ip)
        for (int jp = B.ShellA(J); jp < B.ShellA(J) + B.ShellN(J); ++jp) {
          const double al = B.EXX(ip), be = B.EXX(jp), p = al + be;
          const double x = al * be * ab2 / p;
          if (x >= ShpExpCut) continue;
          const double e = std::exp(-x), cc = B.CN(ip) * B.CN(jp) * e;
          double Pp[3], PA[3], PB[3];
          for (int k = 0; k < 3; ++k) {
            Pp[k] = (al * A[k] + be * Bc[k]) / p;
            PA[k] = Pp[k] - A[k];
            PB[k] = Pp[k] - Bc[k];
          }
          if (st) {
            // O(i, j): i <= la + 1, j <= lb + 2; kinetic K(i, j) from O.
            double O[3][ND][ND], K[3][ND][ND];
            for (int k = 0; k < 3; ++k) {
              ovl1d(la + 1, lb + 2, p, PA[k], PB[k], &O[k][0][0], ND);
              for (int i = 0; i <= la + 1; ++i)
                for (int j = 0; j <= lb; ++j)
                  K[k][i][j] = -0.5 * ((j >= 2 ? j * (j - 1) * O[k][i][j - 2] : 0.0) -
                                       2.0 * be * (2 * j + 1) * O[k][i][j] + 4.0 * be * be * O[k][i][j + 2]);
            }
            for (int a = 0; a < ca.n; ++a)
              for (int b = 0; b < cb.n; ++b) {
                const int* ea = ca.e[a];
                const int* eb = cb.e[b];
                double s[3], t[3], ds[3], dt[3];
                for (int k = 0; k < 3; ++k) {
                  const int i = ea[k], j = eb[k];
                  s[k] = O[k][i][j];
                  t[k] = K[k][i][j];
                  ds[k] = 2.0 * al * O[k][i + 1][j] - (i ? i * O[k][i - 1][j] : 0.0);
                  dt[k] = 2.0 * al * K[k][i + 1][j] - (i ? i * K[k][i - 1][j] : 0.0);
                }
                const double w = wd[a][b] * cc, pp = pd[a][b] * cc;
                for (int d = 0; d < 3; ++d) {
                  const int d1 = (d + 1) % 3, d2 = (d + 2) % 3;
                  const double dS = ds[d] * s[d1] * s[d2];
                  const double dT = dt[d] * s[d1] * s[d2] + ds[d] * (t[d1] * s[d2] + s[d1] * t[d2]);
                  gs[d] -= w * dS;
                  gt[d] += pp * dT;
                }
              }
          }
          if (!GV) continue;
          // Attraction to each nucleus by Rys quadrature.
          const int nr = (la + lb + 1) / 2 + 1, nmax = la + lb + 1;
          const double pre = 2.0 * pi / p * cc;
          for (int c = 0; c < NAtoms; ++c) {
            if (Z[c] == 0.0) continue;
            double pc[3], t2 = 0.0;
            for (int k = 0; k < 3; ++k) pc[k] = Pp[k] - C[3 * c + k], t2 += pc[k] * pc[k];
            double u[RysMax], wr[RysMax];
            rpolx(nr, p * t2, u, wr);
            double dA[3] = {0, 0, 0}, dB[3] = {0, 0, 0};
            for (int r = 0; r < nr; ++r) {
              double I2[3][ND][ND];
              for (int k = 0; k < 3; ++k) {
                const double c00 = PA[k] - u[r] * pc[k], b00 = (1.0 - u[r]) / (2.0 * p);
                double g[2 * ND];
                g[0] = k == 2 ? pre * wr[r] : 1.0;
                if (nmax > 0) g[1] = c00 * g[0];
                for (int n = 1; n < nmax; ++n) g[n + 1] = c00 * g[n] + n * b00 * g[n - 1];
                double h[2 * ND][ND];
                for (int n = 0; n <= nmax; ++n) h[n][0] = g[n];
                for (int j = 1; j <= lb + 1; ++j)
                  for (int i = 0; i <= nmax - j; ++i) h[i][j] = h[i + 1][j - 1] + ab[k] * h[i][j - 1];
                for (int i = 0; i <= la + 1; ++i)
                  for (int j = 0; j <= lb + 1 && i + j <= nmax; ++j) I2[k][i][j] = h[i][j];
              }
              for (int a = 0; a < ca.n; ++a)
                for (int b = 0; b < cb.n; ++b) {
                  const double pp = pd[a][b];
                  if (pp == 0.0) continue;
                  const int* ea = ca.e[a];
                  const int* eb = cb.e[b];
                  const double v0 = I2[0][ea[0]][eb[0]], v1 = I2[1][ea[1]][eb[1]], v2 = I2[2][ea[2]][eb[2]];
                  const double v[3] = {v0, v1, v2};
                  for (int d = 0; d < 3; ++d) {
                    const int d1 = (d + 1) % 3, d2 = (d + 2) % 3;
                    const int i = ea[d], j = eb[d];
                    const double da = 2.0 * al * I2[d][i + 1][j] - (i ? i * I2[d][i - 1][j] : 0.0);
                    const double db = 2.0 * be * I2[d][i][j + 1] - (j ? j * I2[d][i][j - 1] : 0.0);
                    dA[d] += pp * da * v[d1] * v[d2];
                    dB[d] += pp * db * v[d1] * v[d2];
                  }
                }
            }
            for (int d = 0; d < 3; ++d) {
              gvA[d] -= Z[c] * dA[d];
              gvB[d] -= Z[c] * dB[d];
              gvC[3 * c + d] += Z[c] * (dA[d] + dB[d]);
            }
          }
        }
      for (int d = 0; d < 3; ++d) {
        if (GS && st) GS[3 * aI + d] += gs[d], GS[3 * aJ + d] -= gs[d];
        if (GT && st) GT[3 * aI + d] += gt[d], GT[3 * aJ + d] -= gt[d];
        if (GV) GV[3 * aI + d] += gvA[d], GV[3 * aJ + d] += gvB[d];
      }
      if (GV)
        for (long k = 0; k < 3L * NAtoms; ++k) GV[k] += gvC[k];
    }
}

}  // namespace mrv
