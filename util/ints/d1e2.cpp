// The one-electron second-derivative terms.  For a shell pair (I, J) and a
// primitive pair the 1-D factors of each direction are differentiated
// up to twice by the centre A of shell I and the centre B of shell J with
// the raising and lowering of their powers,
//   d/dA (x - A)^i e^(-a (x-A)^2) = 2a (x - A)^(i+1) ... - i (x - A)^(i-1) ...,
// a product of three such factors gives each element of the 6 x 6 block
// over (A, B); the attraction to a nucleus C depends on A - C and B - C, so
// its derivatives by C are minus the sums of those by A and B.  Overlap and
// kinetic factors by Gauss-Hermite quadrature, attraction by Rys quadrature,
// as d1e.cpp takes the first derivatives.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/ints/cmpnrm.h"
#include "util/ints/d1e.h"
#include "util/ints/d1efac.h"
#include "util/ints/rpolx.h"
#include "util/ints/stvshp.h"

namespace mrv {

namespace {

constexpr int D2LMax = 3;
constexpr int D2ND = D2LMax + 5;  // 1-D powers 0 .. L + 4

// The derivatives of a 1-D factor F(i, j) (leading dimension D2ND): the
// table G[p][q] of d^p/dA^p d^q/dB^q F at the powers (i, j), p + q <= 2.
template <class F>
void dtab(const F& f, int i, int j, double al, double be, double (&G)[3][3]) {
  auto ra = [&](auto&& g, int ii, int jj) { return 2.0 * al * g(ii + 1, jj) - (ii ? ii * g(ii - 1, jj) : 0.0); };
  auto rb = [&](auto&& g, int ii, int jj) { return 2.0 * be * g(ii, jj + 1) - (jj ? jj * g(ii, jj - 1) : 0.0); };
  auto fa = [&](int ii, int jj) { return ra(f, ii, jj); };
  auto fb = [&](int ii, int jj) { return rb(f, ii, jj); };
  G[0][0] = f(i, j);
  G[1][0] = fa(i, j);
  G[0][1] = fb(i, j);
  G[2][0] = ra(fa, i, j);
  G[1][1] = rb(fa, i, j);
  G[0][2] = rb(fb, i, j);
}

// The 6 x 6 second derivatives over (A_x, A_y, A_z, B_x, B_y, B_z) of the
// product of the three directions' factors whose derivative tables are D.
void prod66(const double (&D)[3][3][3], double F, double (&M)[6][6]) {
  for (int X = 0; X < 6; ++X)
    for (int Y = 0; Y <= X; ++Y) {
      int pa[3] = {0, 0, 0}, pb[3] = {0, 0, 0};
      if (X < 3)
        ++pa[X];
      else
        ++pb[X - 3];
      if (Y < 3)
        ++pa[Y];
      else
        ++pb[Y - 3];
      const double v = F * D[0][pa[0]][pb[0]] * D[1][pa[1]][pb[1]] * D[2][pa[2]][pb[2]];
      M[X][Y] += v;
      if (Y != X) M[Y][X] += v;
    }
}

}  // namespace

void d2enuc(int NAtoms, const real8* Z, const real8* C, real8* FC) {
  auto at = [&](long i, long j) -> real8& { return i >= j ? FC[i * (i + 1) / 2 + j] : FC[j * (j + 1) / 2 + i]; };
  for (int a = 0; a < NAtoms; ++a)
    for (int b = 0; b < a; ++b) {
      double d[3], r2 = 0.0;
      for (int k = 0; k < 3; ++k) d[k] = C[3 * a + k] - C[3 * b + k], r2 += d[k] * d[k];
      const double r = std::sqrt(r2), f = Z[a] * Z[b] / (r2 * r2 * r);
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) {
          const double h = f * (3.0 * d[k] * d[l] - (k == l ? r2 : 0.0));
          if (l <= k) {
            at(3 * a + k, 3 * a + l) += h;
            at(3 * b + k, 3 * b + l) += h;
          }
          at(3 * a + k, 3 * b + l) -= h;
        }
    }
}

void d1e2nd(const real8* P, const real8* W, int NAtoms, const real8* Z, const real8* C, real8* FC) {
  const double pi = std::acos(-1.0);
  const int n3 = 3 * NAtoms;
  // The full matrix, folded into FC at the end.
  std::vector<double> H(static_cast<size_t>(n3) * n3, 0.0);
  auto add = [&](int X, int Y, double v) { H[static_cast<size_t>(X) * n3 + Y] += v; };
  for (int I = 1; I <= B.NShell; ++I)
    for (int J = 1; J <= I; ++J) {
      const D1Pair pr = d1pair(I, J, "d1e2nd");
      const int la = pr.la, lb = pr.lb, aI = pr.aI, aJ = pr.aJ;
      const Cmp &ca = *pr.ca, &cb = *pr.cb;
      const double *A = pr.A, *Bc = pr.B, *ab = pr.ab, ab2 = pr.ab2;
      const double fac = I == J ? 1.0 : 2.0;
      const int f0 = B.AOS(MaxShl + I), g0 = B.AOS(MaxShl + J);
      // The densities of the block's elements, with the pair's factor.
      std::vector<double> pp(static_cast<size_t>(ca.n) * cb.n), ww(pp.size());
      for (int a = 0; a < ca.n; ++a)
        for (int b = 0; b < cb.n; ++b) {
          pp[a * cb.n + b] = P ? fac * pktri(P, f0 + a, g0 + b) : 0.0;
          ww[a * cb.n + b] = W ? fac * pktri(W, f0 + a, g0 + b) : 0.0;
        }
      // The (A, B) block of -W S + P T, and of P (-V) per nucleus.
      double mst[6][6] = {};
      std::vector<double> mv(36L * NAtoms, 0.0);
      for (int ip = B.ShellA(I); ip < B.ShellA(I) + B.ShellN(I); ++ip)
        for (int jp = B.ShellA(J); jp < B.ShellA(J) + B.ShellN(J); ++jp) {
          const double al = B.EXX(ip), be = B.EXX(jp), p = al + be;
          const double x = al * be * ab2 / p;
          if (x >= ShpExpCut) continue;
          const double cc = B.CN(ip) * B.CN(jp) * std::exp(-x);
          double Pp[3], PA[3], PB[3];
          for (int k = 0; k < 3; ++k) {
            Pp[k] = (al * A[k] + be * Bc[k]) / p;
            PA[k] = Pp[k] - A[k];
            PB[k] = Pp[k] - Bc[k];
          }
          if (aI != aJ) {
            // O(i, j) for i <= la + 2, j <= lb + 4; K(i, j) for j <= lb + 2.
            double O[3][D2ND][D2ND], K[3][D2ND][D2ND];
            for (int k = 0; k < 3; ++k) {
              ovl1d(la + 2, lb + 4, p, PA[k], PB[k], &O[k][0][0], D2ND);
              kin1d(la + 2, lb + 2, be, &O[k][0][0], &K[k][0][0], D2ND);
            }
            for (int a = 0; a < ca.n; ++a)
              for (int b = 0; b < cb.n; ++b) {
                const double wv = ww[a * cb.n + b], pv = pp[a * cb.n + b];
                if (wv == 0.0 && pv == 0.0) continue;
                const double f = cc * ca.f[a] * cb.f[b];
                double DS[3][3][3], DT[3][3][3];
                for (int k = 0; k < 3; ++k) {
                  const int i = ca.e[a][k], j = cb.e[b][k];
                  dtab([&](int ii, int jj) { return O[k][ii][jj]; }, i, j, al, be, DS[k]);
                  dtab([&](int ii, int jj) { return K[k][ii][jj]; }, i, j, al, be, DT[k]);
                }
                prod66(DS, -wv * f, mst);
                // T = t_x s_y s_z + s_x t_y s_z + s_x s_y t_z.
                for (int m = 0; m < 3; ++m) {
                  double D[3][3][3];
                  for (int k = 0; k < 3; ++k)
                    for (int u = 0; u < 3; ++u)
                      for (int v = 0; v < 3; ++v) D[k][u][v] = k == m ? DT[k][u][v] : DS[k][u][v];
                  prod66(D, pv * f, mst);
                }
              }
          }
          if (P == nullptr) continue;
          // Attraction to each nucleus by Rys quadrature: powers to
          // la + 2 and lb + 2, la + lb + 2 together.
          const double pre = 2.0 * pi / p * cc;
          for (int c = 0; c < NAtoms; ++c) {
            if (Z[c] == 0.0) continue;
            double* mc = &mv[36L * c];
            double I2r[RysMax][3][D2ND][D2ND];
            const int nr = ryfacs(la + 2, lb + 2, la + lb + 2, p, pre, Pp, PA, ab, &C[3 * c], &I2r[0][0][0][0], D2ND);
            for (int r = 0; r < nr; ++r) {
              const auto& I2 = I2r[r];
              for (int a = 0; a < ca.n; ++a)
                for (int b = 0; b < cb.n; ++b) {
                  const double pv = pp[a * cb.n + b];
                  if (pv == 0.0) continue;
                  double D[3][3][3];
                  for (int k = 0; k < 3; ++k)
                    dtab([&](int ii, int jj) { return I2[k][ii][jj]; }, ca.e[a][k], cb.e[b][k], al, be, D[k]);
                  double m[6][6] = {};
                  prod66(D, -pv * Z[c] * ca.f[a] * cb.f[b], m);
                  for (int X = 0; X < 6; ++X)
                    for (int Y = 0; Y < 6; ++Y) mc[6 * X + Y] += m[X][Y];
                }
            }
          }
        }
      // The (A, B) block of the two-centre terms into the atoms.
      const int at2[2] = {aI, aJ};
      if (aI != aJ)
        for (int X = 0; X < 6; ++X)
          for (int Y = 0; Y < 6; ++Y) add(3 * at2[X / 3] + X % 3, 3 * at2[Y / 3] + Y % 3, mst[X][Y]);
      // Each nucleus' attraction: the (A, B, C) block, d/dC = -(d/dA + d/dB).
      for (int c = 0; c < NAtoms; ++c) {
        const double* m = &mv[36L * c];
        double m9[9][9];
        for (int X = 0; X < 6; ++X)
          for (int Y = 0; Y < 6; ++Y) m9[X][Y] = m[6 * X + Y];
        for (int X = 0; X < 6; ++X)
          for (int e = 0; e < 3; ++e) m9[X][6 + e] = m9[6 + e][X] = -(m[6 * X + e] + m[6 * X + 3 + e]);
        for (int d = 0; d < 3; ++d)
          for (int e = 0; e < 3; ++e)
            m9[6 + d][6 + e] = m[6 * d + e] + m[6 * d + 3 + e] + m[6 * (3 + d) + e] + m[6 * (3 + d) + 3 + e];
        const int at3[3] = {aI, aJ, c};
        for (int X = 0; X < 9; ++X)
          for (int Y = 0; Y < 9; ++Y) add(3 * at3[X / 3] + X % 3, 3 * at3[Y / 3] + Y % 3, m9[X][Y]);
      }
    }
  for (int i = 0; i < n3; ++i)
    for (int j = 0; j <= i; ++j)
      FC[static_cast<size_t>(i) * (i + 1) / 2 + j] +=
          0.5 * (H[static_cast<size_t>(i) * n3 + j] + H[static_cast<size_t>(j) * n3 + i]);
  d2enuc(NAtoms, Z, C, FC);
}

}  // namespace mrv
