// The gradient and r x grad matrices from the suite's own kernel: each
// primitive pair as a product of one-dimensional overlaps by the
// Obara-Saika recurrence, differentiated on the ket side and multiplied by
// the coordinate there, over libint2's Cartesian components of cvbas and
// taken to the basis as used with cvout.
#include "util/ints/intvel.h"

#include <cmath>
#include <cstring>

#include "util/ints/cvbas.h"

namespace mrv {

namespace {

// Highest shell type of a Cartesian shell (g) and the one-dimensional
// tables of a primitive pair: S(i, j) for i <= L, j <= L + 1.
constexpr int VlMax = 4;
constexpr int VlDim = VlMax + 2;

struct Dim1 {
  double s[VlDim][VlDim];  // overlap of (x-A)^i e^{-a(x-A)^2} and (x-B)^j e^{-b(x-B)^2}
  double d[VlDim][VlDim];  // the same with d/dx acting on the ket
  double m[VlDim][VlDim];  // the same with x (about the origin) on the ket
};

void dim1(double a, double b, double A, double Bx, int La, int Lb, Dim1& t) {
  const double p = a + b, pp = (a * A + b * Bx) / p, pa = pp - A, pb = pp - Bx, h = 0.5 / p;
  double(&s)[VlDim][VlDim] = t.s;
  s[0][0] = std::sqrt(M_PI / p) * std::exp(-a * b / p * (A - Bx) * (A - Bx));
  for (int j = 0; j <= Lb; ++j) s[0][j + 1] = pb * s[0][j] + (j > 0 ? j * h * s[0][j - 1] : 0.0);
  for (int i = 0; i < La; ++i)
    for (int j = 0; j <= Lb + 1; ++j)
      s[i + 1][j] = pa * s[i][j] + (i > 0 ? i * h * s[i - 1][j] : 0.0) + (j > 0 ? j * h * s[i][j - 1] : 0.0);
  for (int i = 0; i <= La; ++i)
    for (int j = 0; j <= Lb; ++j) {
      t.d[i][j] = (j > 0 ? j * s[i][j - 1] : 0.0) - 2.0 * b * s[i][j + 1];
      t.m[i][j] = s[i][j + 1] + Bx * s[i][j];
    }
}

// The exponents of x, y, z of the Cartesian components of type L in
// libint2's order (xx, xy, xz, yy, yz, zz, ...).
int comps(int L, int (*E)[3]) {
  int n = 0;
  for (int i = L; i >= 0; --i)
    for (int j = L - i; j >= 0; --j) {
      E[n][0] = i;
      E[n][1] = j;
      E[n][2] = L - i - j;
      ++n;
    }
  return n;
}

}  // namespace

void intvel(int IPurD, int IPurF, real8* V) {
  const CvBas& cb = cvbas(IPurD, IPurF);
  const long ntt = long(cb.N) * (cb.N + 1) / 2;
  std::memset(V, 0, sizeof(real8) * 6 * ntt);
  int e1[CvMax][3], e2[CvMax][3];
  double blk[6][CvMax * CvMax], u[CvMax * CvMax];
  Dim1 t[3];
  for (int s1 = 0; s1 < cb.NSh; ++s1)
    for (int s2 = 0; s2 <= s1; ++s2) {
      const int l1 = cb.L[s1], l2 = cb.L[s2];
      const int n1 = comps(l1, e1), n2 = comps(l2, e2);
      std::memset(blk, 0, sizeof blk);
      for (std::size_t p = 0; p < cb.Alpha[s1].size(); ++p)
        for (std::size_t q = 0; q < cb.Alpha[s2].size(); ++q) {
          const double c = cb.Coef[s1][p] * cb.Coef[s2][q];
          for (int x = 0; x < 3; ++x) dim1(cb.Alpha[s1][p], cb.Alpha[s2][q], cb.O[s1][x], cb.O[s2][x], l1, l2, t[x]);
          for (int i = 0; i < n1; ++i)
            for (int j = 0; j < n2; ++j) {
              const int ix = e1[i][0], iy = e1[i][1], iz = e1[i][2], jx = e2[j][0], jy = e2[j][1], jz = e2[j][2];
              const double sx = t[0].s[ix][jx], sy = t[1].s[iy][jy], sz = t[2].s[iz][jz];
              const double dx = t[0].d[ix][jx], dy = t[1].d[iy][jy], dz = t[2].d[iz][jz];
              const double mx = t[0].m[ix][jx], my = t[1].m[iy][jy], mz = t[2].m[iz][jz];
              double* b = &blk[0][i * n2 + j];
              const long k = CvMax * CvMax;
              b[0] += c * dx * sy * sz;
              b[k] += c * sx * dy * sz;
              b[2 * k] += c * sx * sy * dz;
              b[3 * k] += c * sx * (my * dz - mz * dy);
              b[4 * k] += c * sy * (mz * dx - mx * dz);
              b[5 * k] += c * sz * (mx * dy - my * dx);
            }
        }
      const int f1 = cb.NF[s1], f2 = cb.NF[s2];
      for (int op = 0; op < 6; ++op) {
        cvout(cb, s1, s2, blk[op], n2, 1, u);
        real8* M = V + op * ntt;
        for (int i = 0; i < f1; ++i) {
          const long gi = cb.Off[s1] + i;
          for (int j = 0; j < f2; ++j) {
            const long gj = cb.Off[s2] + j;
            if (gj < gi) M[gi * (gi + 1) / 2 + gj] = u[i * f2 + j];
          }
        }
      }
    }
}

}  // namespace mrv
