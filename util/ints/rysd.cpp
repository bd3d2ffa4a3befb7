#include "util/ints/rysd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/purtab.h"
#include "util/ints/rpolx.h"

namespace mrv {

RysCom::RysCom() {
  QInf.Eta.resize(QInfMax);
  QInf.Qx.resize(QInfMax);
  QInf.Qy.resize(QInfMax);
  QInf.Qz.resize(QInfMax);
  QInf.SKL.resize(QInfMax);
  QInf.CKL.resize(QInfMax);
  QInf.Cls.resize(QInfMax);
  Xyzip1.assign(12 * static_cast<size_t>(XyzSec), 0.0);
}

void setord(RysCom& R) {
  R.Order.fill(0);
  // Offsets within the shell of components 1 to 20.
  for (int c = 1; c <= 20; ++c) {
    const int l = ipowx(c) + ipowy(c) + ipowz(c);
    R.Order[c - 1] = c - cmpfst(l);
  }
  // First component by type t and sub-type u (sub-types 0 to 2; the basis
  // of this suite has sub-type 0 alone), last Cartesian component by type.
  for (int u = 0; u < 3; ++u)
    for (int t = 0; t < 4; ++t) R.Order[56 + 4 * u + t] = u == 0 || t > 1 ? cmpfst(t) : 1;
  for (int t = 0; t < 4; ++t) R.Order[68 + t] = cmplst(t);
  R.Order[74] = cmpfst(2) + 4;  // pure d: five functions
  R.Order[75] = cmpfst(3) + 6;  // pure f: seven
}

void rysset(int Mode, int) {
  // Every rule of rpolx is made to full precision when first asked for; the
  // test set of mode 1 is the same rule.  Nothing is kept between passes.
  (void)Mode;
}

void fillcp(RysCom& R, int S, int Typ, int Cur, double& Size) {
  std::array<double, 20>& col = R.CPrim[S - 1];
  const double cn = B.CN(Cur);
  Size = 0.0;
  for (int c = cmpfst(Typ); c <= cmplst(Typ); ++c) {
    col[c - 1] = cn * cmpnrm(c);
    Size = std::max(Size, std::abs(col[c - 1]));
  }
}

void qinf(RysCom& R) {
  RysCom::QInfo& q = R.QInf;
  const double* C = &R.Coordi[7];
  const double* D = &R.Coordi[10];
  const double cd2 = R.Coordi[13];
  const int f3 = R.GcLoop[9], l3 = R.GcLoop[10], f4 = R.GcLoop[13], l4 = R.GcLoop[14];
  const long npair = static_cast<long>(l3 - f3 + 1) * (l4 - f4 + 1);
  if (npair > QInfMax)
    mrverr("qinf: " + std::to_string(npair) + " ket primitive pairs, more than " + std::to_string(QInfMax) + ".");
  const int t3 = R.STypes[2], t4 = R.STypes[3];
  // The largest component factor of a type: the coefficient of every
  // component is CN times at most this.
  static const double fmax[4] = {1.0, 1.0, std::sqrt(3.0), std::sqrt(15.0)};
  int n = 0;
  for (int i = f3; i <= l3; ++i) {
    const double g = B.EXX(i), c3 = std::abs(B.CN(i)) * fmax[t3];
    for (int j = f4; j <= l4; ++j, ++n) {
      const double d = B.EXX(j), e = g + d, c4 = std::abs(B.CN(j)) * fmax[t4];
      const double x = g * d * cd2 / e;
      q.Eta[n] = e;
      q.Qx[n] = (g * C[0] + d * D[0]) / e;
      q.Qy[n] = (g * C[1] + d * D[1]) / e;
      q.Qz[n] = (g * C[2] + d * D[2]) / e;
      q.SKL[n] = x < R.DfCuts[2] ? std::exp(-x) : 0.0;
      q.CKL[n] = B.CN(i) * B.CN(j);
      const double s = q.SKL[n] * c3 * c4;
      q.Cls[n] = x >= R.DfCuts[2] || s < R.DfCuts[1] ? 2 : s < R.DfCuts[0] ? 1 : 0;
    }
  }
  q.N = n;
}

void getcc2(RysCom& R, int Blk, int D, double PA, double PB, double AB) {
  double* c = &R.Ccpq[Blk][0];
  c[3 * D] = PA;
  c[3 * D + 1] = PB;
  c[3 * D + 2] = AB;
}

void geta2(RysCom& R, int NRoots, const double* U) {
  const double p2i = R.IpDrv[0], q2i = R.IpDrv[1];
  const double p = 0.5 / p2i, q = 0.5 / q2i, s = 1.0 / (p + q);
  const double fq = q * s, fp = p * s;  // q/(p+q) = rho/p, p/(p+q) = rho/q
  for (int r = 0; r < NRoots; ++r) {
    const double u = U[r];
    double* a = &R.A[9 * r];
    a[0] = 0.5 * u * s;
    a[1] = p2i * (1.0 - fq * u);
    a[2] = q2i * (1.0 - fp * u);
    for (int d = 0; d < 3; ++d) {
      const double qp = R.IpDrv[6 + d];
      a[3 + d] = R.Ccpq[d][3 * d] + fq * u * qp;
      a[6 + d] = R.Ccpq[3 + d][3 * d] - fp * u * qp;
    }
  }
}

int d2slots(int IPatt) {
  switch (IPatt) {
    case 2:
      return 1 | 4;
    case 3:
    case 5:
    case 6:
      return 1;
    case 4:
      return 1 | 2;
    default:
      return 1 | 2 | 4;
  }
}

namespace {

// The 2D integrals of one primitive quartet for shell types L1..L4 (the
// loops' bounds known at compile time): for each root and direction the
// Rys recurrence G(n, m), n <= L1 + L2 + 1, m <= L3 + L4 + 1 (every bra and
// the ket shell 3 raised by one for the derivatives), the transfer to the
// ket shells, then to the bra shells, then the plain set and the derivative
// sets at e <= l.
template <int L1, int L2, int L3, int L4>
void d2zt(RysCom& R, int Slots, int IPatt, int NRoots, const double* W, double PreF) {
  constexpr int N = L1 + L2 + 1, M = L3 + L4 + 1;
  constexpr int S4 = L4 + 1, S3 = (L3 + 1) * S4, S2 = (L2 + 1) * S3, BLK = (L1 + 1) * S2;
  const double a1 = 2.0 * R.Alpha[0], a2 = 2.0 * R.Alpha[1], a3 = 2.0 * R.Alpha[2];
  const bool s1 = Slots & 1, s2 = Slots & 2, s3 = Slots & 4, p3 = IPatt == 3, p6 = IPatt == 6;
  for (int r = 0; r < NRoots; ++r) {
    for (int d = 0; d < 3; ++d) {
      // t[e1][e2][e3][e4], e1 <= L1 + 1, e2 <= L2 + 1, e3 <= L3 + 1, e4 <= L4.
      double t[L1 + 2][L2 + 2][L3 + 2][L4 + 1];
      rys2d<N, M, L1 + 1, L2 + 1, L3 + 1, L4, 0>(R, r, d, d == 2 ? PreF * W[r] : 1.0, t);
      const size_t o = static_cast<size_t>(r) * BLK;
      double* x0 = &R.Xyzip1[static_cast<size_t>(d) * XyzSec + o];
      double* x1 = &R.Xyzip1[static_cast<size_t>(3 + d) * XyzSec + o];
      double* x2 = &R.Xyzip1[static_cast<size_t>(6 + d) * XyzSec + o];
      double* x3 = &R.Xyzip1[static_cast<size_t>(9 + d) * XyzSec + o];
      for (int e1 = 0; e1 <= L1; ++e1)
        for (int e2 = 0; e2 <= L2; ++e2)
          for (int e3 = 0; e3 <= L3; ++e3)
            for (int e4 = 0; e4 <= L4; ++e4) {
              const int pos = e1 * S2 + e2 * S3 + e3 * S4 + e4;
              x0[pos] = t[e1][e2][e3][e4];
              double v, d2, d3;
              rysder(t, e1, e2, e3, e4, a1, a2, a3, s1, p3, p6, v, d2, d3);
              if (s1) x1[pos] = v;
              if (s2) x2[pos] = d2;
              if (s3) x3[pos] = d3;
            }
    }
  }
}

using D2Fn = void (*)(RysCom&, int, int, int, const double*, double);

template <int... I>
constexpr std::array<D2Fn, 256> d2tab(std::integer_sequence<int, I...>) {
  return {&d2zt<I / 64, (I / 16) % 4, (I / 4) % 4, I % 4>...};
}
constexpr std::array<D2Fn, 256> D2Tab = d2tab(std::make_integer_sequence<int, 256>{});

}  // namespace

void d2zer(RysCom& R, int IPatt, int NRoots, int& Count, const double* U, const double* W, double, double PreF) {
  (void)U;
  const int l1 = R.Max[0] - 1, l2 = R.Max[1] - 1, l3 = R.Max[2] - 1, l4 = R.Max[3] - 1;
  D2Tab[64 * l1 + 16 * l2 + 4 * l3 + l4](R, d2slots(IPatt), IPatt, NRoots, W, PreF);
  Count = NRoots;
}

void dd2sum(int A, int B, int C, int D, const double* FCQ, double* FC) {
  const int at[4] = {A, B, C, D};
  // Coordinate r (0-based) of the block: direction r / 4 of centre r % 4.
  auto coord = [&](int r) { return 3L * (at[r % 4] - 1) + r / 4 + 1; };
  for (int r = 0; r < 12; ++r)
    for (int s = r; s < 12; ++s) {
      const double v = FCQ[fcqw(r + 1, s + 1) - 1];
      const long i = coord(r), j = coord(s);
      if (i == j)
        FC[i * (i - 1) / 2 + i - 1] += r == s ? v : 2.0 * v;
      else
        FC[std::max(i, j) * (std::max(i, j) - 1) / 2 + std::min(i, j) - 1] += v;
    }
}

void dd2sym(double XY, double XZ, double YZ, const double* FCQ, double* Out) {
  const double f[3][3] = {{1.0, XY, XZ}, {XY, 1.0, YZ}, {XZ, YZ, 1.0}};
  for (int r = 0; r < 12; ++r)
    for (int s = r; s < 12; ++s) Out[fcqw(r + 1, s + 1) - 1] = f[r / 4][s / 4] * FCQ[fcqw(r + 1, s + 1) - 1];
}

}  // namespace mrv
