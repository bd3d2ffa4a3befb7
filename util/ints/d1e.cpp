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
#include "util/ints/d1efac.h"
#include "util/ints/rpolx.h"
#include "util/ints/stvshp.h"

namespace mrv {

namespace {

constexpr int LMax = 3;
constexpr int ND = LMax + 4;  // 1-D indices 0 .. L + 3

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

namespace {

// The derivatives of one shell pair (I, J), I >= J, summed over the
// primitives, element (a, b) at [a * 10 + b] times the components'
// normalisation: S and T by the centre A of shell I (by the centre of J
// they are the negatives); for the attraction sum over c of Z_c <a|1/r_c|b>
// its derivatives VA, VB by the centres of I and J, and VC[3c + d] by
// nucleus c (each nucleus' term depends on the differences of the three
// centres, so its VC is minus the sum of its parts of VA and VB).
struct D1Blk {
  int na = 0, nb = 0;
  bool st = false, at = false;
  double S[3][100], T[3][100], VA[3][100], VB[3][100];
  std::vector<double> VC;  // 3 NAtoms x 100
};

void d1epair(int I, int J, bool DoST, bool DoV, int NAtoms, const real8* Z, const real8* C, D1Blk& R) {
  const double pi = std::acos(-1.0);
  const D1Pair pr = d1pair(I, J, "d1epair");
  const int la = pr.la, lb = pr.lb, aI = pr.aI, aJ = pr.aJ;
  const Cmp &ca = *pr.ca, &cb = *pr.cb;
  const double *A = pr.A, *Bc = pr.B, *ab = pr.ab, ab2 = pr.ab2;
  R.na = ca.n, R.nb = cb.n;
  // Same atom: the two-centre terms vanish (d/dA + d/dB = 0).
  R.st = aI != aJ && DoST;
  R.at = DoV;
  for (int d = 0; d < 3; ++d)
    for (int e = 0; e < 100; ++e) R.S[d][e] = R.T[d][e] = R.VA[d][e] = R.VB[d][e] = 0.0;
  if (DoV) R.VC.assign(300L * NAtoms, 0.0);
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
      if (R.st) {
        // O(i, j): i <= la + 1, j <= lb + 2; kinetic K(i, j) from O.
        double O[3][ND][ND], K[3][ND][ND];
        for (int k = 0; k < 3; ++k) {
          ovl1d(la + 1, lb + 2, p, PA[k], PB[k], &O[k][0][0], ND);
          kin1d(la + 1, lb, be, &O[k][0][0], &K[k][0][0], ND);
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
            const double f = cc * ca.f[a] * cb.f[b];
            for (int d = 0; d < 3; ++d) {
              const int d1 = (d + 1) % 3, d2 = (d + 2) % 3;
              R.S[d][a * 10 + b] += f * ds[d] * s[d1] * s[d2];
              R.T[d][a * 10 + b] += f * (dt[d] * s[d1] * s[d2] + ds[d] * (t[d1] * s[d2] + s[d1] * t[d2]));
            }
          }
      }
      if (!DoV) continue;
      // Attraction to each nucleus by Rys quadrature.
      const double pre = 2.0 * pi / p * cc;
      for (int c = 0; c < NAtoms; ++c) {
        if (Z[c] == 0.0) continue;
        double I2r[RysMax][3][ND][ND];
        const int nr = ryfacs(la + 1, lb + 1, la + lb + 1, p, pre, Pp, PA, ab, &C[3 * c], &I2r[0][0][0][0], ND);
        for (int r = 0; r < nr; ++r) {
          const auto& I2 = I2r[r];
          for (int a = 0; a < ca.n; ++a)
            for (int b = 0; b < cb.n; ++b) {
              const int* ea = ca.e[a];
              const int* eb = cb.e[b];
              const double v[3] = {I2[0][ea[0]][eb[0]], I2[1][ea[1]][eb[1]], I2[2][ea[2]][eb[2]]};
              const double f = Z[c] * ca.f[a] * cb.f[b];
              for (int d = 0; d < 3; ++d) {
                const int d1 = (d + 1) % 3, d2 = (d + 2) % 3;
                const int i = ea[d], j = eb[d];
                const double da = 2.0 * al * I2[d][i + 1][j] - (i ? i * I2[d][i - 1][j] : 0.0);
                const double db = 2.0 * be * I2[d][i][j + 1] - (j ? j * I2[d][i][j - 1] : 0.0);
                const double dA = f * da * v[d1] * v[d2], dB = f * db * v[d1] * v[d2];
                R.VA[d][a * 10 + b] += dA;
                R.VB[d][a * 10 + b] += dB;
                R.VC[(3L * c + d) * 100 + a * 10 + b] -= dA + dB;
              }
            }
        }
      }
    }
}

}  // namespace

void d1eint(const real8* P, const real8* W, int NAtoms, const real8* Z, const real8* C, real8* GS, real8* GT,
            real8* GV) {
  for (real8* g : {GS, GT, GV})
    if (g) std::fill(g, g + 3L * NAtoms, 0.0);
  D1Blk R;
  for (int I = 1; I <= B.NShell; ++I)
    for (int J = 1; J <= I; ++J) {
      d1epair(I, J, GS || GT, GV != nullptr, NAtoms, Z, C, R);
      const int aI = B.JAn(I) - 1, aJ = B.JAn(J) - 1;
      const double fac = I == J ? 1.0 : 2.0;
      const int f0 = B.AOS(MaxShl + I), g0 = B.AOS(MaxShl + J);
      for (int a = 0; a < R.na; ++a)
        for (int b = 0; b < R.nb; ++b) {
          const int e = a * 10 + b;
          const double pp = P ? fac * pktri(P, f0 + a, g0 + b) : 0.0;
          const double ww = W ? fac * pktri(W, f0 + a, g0 + b) : 0.0;
          for (int d = 0; d < 3; ++d) {
            if (R.st && GS) GS[3 * aI + d] -= ww * R.S[d][e], GS[3 * aJ + d] += ww * R.S[d][e];
            if (R.st && GT) GT[3 * aI + d] += pp * R.T[d][e], GT[3 * aJ + d] -= pp * R.T[d][e];
            if (R.at && pp != 0.0) {
              GV[3 * aI + d] -= pp * R.VA[d][e];
              GV[3 * aJ + d] -= pp * R.VB[d][e];
              for (int c = 0; c < NAtoms; ++c) GV[3 * c + d] -= pp * R.VC[(3L * c + d) * 100 + e];
            }
          }
        }
    }
}

void d1emat(int NAtoms, const real8* Z, const real8* C, real8* SX, real8* HX) {
  const int nb6 = getnb6();
  const long ntt = static_cast<long>(nb6) * (nb6 + 1) / 2, n3 = 3L * NAtoms;
  for (real8* m : {SX, HX})
    if (m) std::fill(m, m + n3 * ntt, 0.0);
  D1Blk R;
  for (int I = 1; I <= B.NShell; ++I)
    for (int J = 1; J <= I; ++J) {
      d1epair(I, J, true, HX != nullptr, NAtoms, Z, C, R);
      const long aI = B.JAn(I) - 1, aJ = B.JAn(J) - 1;
      const long f0 = B.AOS(MaxShl + I), g0 = B.AOS(MaxShl + J);
      for (int a = 0; a < R.na; ++a)
        for (int b = 0; b < R.nb; ++b) {
          const long p = f0 + a, q = g0 + b;
          if (q > p) continue;  // a diagonal shell pair: its upper half repeats the lower
          const long k = p * (p - 1) / 2 + q - 1;
          const int e = a * 10 + b;
          for (int d = 0; d < 3; ++d) {
            if (R.st) {
              if (SX) SX[(3 * aI + d) * ntt + k] += R.S[d][e], SX[(3 * aJ + d) * ntt + k] -= R.S[d][e];
              if (HX) HX[(3 * aI + d) * ntt + k] += R.T[d][e], HX[(3 * aJ + d) * ntt + k] -= R.T[d][e];
            }
            if (HX) {
              HX[(3 * aI + d) * ntt + k] -= R.VA[d][e];
              HX[(3 * aJ + d) * ntt + k] -= R.VB[d][e];
              for (long c = 0; c < NAtoms; ++c) HX[(3 * c + d) * ntt + k] -= R.VC[(3 * c + d) * 100 + e];
            }
          }
        }
    }
}

void d1edip(const real8* P, int NAtoms, real8* DD) {
  std::fill(DD, DD + 9L * NAtoms, 0.0);
  for (int I = 1; I <= B.NShell; ++I)
    for (int J = 1; J <= I; ++J) {
      const D1Pair pr = d1pair(I, J, "d1edip");
      const int la = pr.la, lb = pr.lb, aI = pr.aI, aJ = pr.aJ;
      const Cmp &ca = *pr.ca, &cb = *pr.cb;
      const double fac = I == J ? 1.0 : 2.0;
      const int f0 = B.AOS(MaxShl + I), g0 = B.AOS(MaxShl + J);
      // The pair's derivatives by the centre of I (dA) and of J (dB),
      // element (a, b) at [(d * 3 + k) * 100 + a * 10 + b].
      std::vector<double> dA(900, 0.0), dB(900, 0.0);
      for (int ip = B.ShellA(I); ip < B.ShellA(I) + B.ShellN(I); ++ip)
        for (int jp = B.ShellA(J); jp < B.ShellA(J) + B.ShellN(J); ++jp) {
          const double al = B.EXX(ip), be = B.EXX(jp), p = al + be;
          const double x = al * be * pr.ab2 / p;
          if (x >= ShpExpCut) continue;
          const double cc = B.CN(ip) * B.CN(jp) * std::exp(-x);
          // Overlap factors O(i, j), i <= la + 1, j <= lb + 2, and the
          // dipole factors M(i, j) = O(i, j + 1) + B_k O(i, j) (x = (x - B_x) + B_x).
          double O[3][ND][ND], M[3][ND][ND];
          for (int k = 0; k < 3; ++k) {
            const double Pk = (al * pr.A[k] + be * pr.B[k]) / p;
            ovl1d(la + 1, lb + 2, p, Pk - pr.A[k], Pk - pr.B[k], &O[k][0][0], ND);
            for (int i = 0; i <= la + 1; ++i)
              for (int j = 0; j <= lb + 1; ++j) M[k][i][j] = O[k][i][j + 1] + pr.B[k] * O[k][i][j];
          }
          for (int a = 0; a < ca.n; ++a)
            for (int b = 0; b < cb.n; ++b) {
              const int* ea = ca.e[a];
              const int* eb = cb.e[b];
              const double f = cc * ca.f[a] * cb.f[b];
              double s[3], m[3], ds[3], dm[3];
              for (int k = 0; k < 3; ++k) {
                const int i = ea[k], j = eb[k];
                s[k] = O[k][i][j];
                m[k] = M[k][i][j];
                ds[k] = 2.0 * al * O[k][i + 1][j] - (i ? i * O[k][i - 1][j] : 0.0);
                dm[k] = 2.0 * al * M[k][i + 1][j] - (i ? i * M[k][i - 1][j] : 0.0);
              }
              const double sab = f * s[0] * s[1] * s[2];
              for (int d = 0; d < 3; ++d)
                for (int k = 0; k < 3; ++k) {
                  double v = f;
                  for (int q = 0; q < 3; ++q) v *= q == d ? (q == k ? dm[q] : ds[q]) : (q == k ? m[q] : s[q]);
                  const int e = (d * 3 + k) * 100 + a * 10 + b;
                  dA[e] += v;
                  dB[e] += (d == k ? sab : 0.0) - v;
                }
            }
        }
      for (int a = 0; a < ca.n; ++a)
        for (int b = 0; b < cb.n; ++b) {
          const double pp = fac * pktri(P, f0 + a, g0 + b);
          if (pp == 0.0) continue;
          for (int d = 0; d < 3; ++d)
            for (int k = 0; k < 3; ++k) {
              const int e = (d * 3 + k) * 100 + a * 10 + b;
              DD[3 * (3 * aI + d) + k] += pp * dA[e];
              DD[3 * (3 * aJ + d) + k] += pp * dB[e];
            }
        }
    }
}

}  // namespace mrv
