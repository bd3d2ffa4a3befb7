// First-derivative assembly from the 2D Rys integrals (DAsm1, DAsmN) and
// the scratch lengths of the second-derivative pass (DDLen, DDPtr).
#include <algorithm>

#include "intderiv.h"
#include "util/basis/purtab.h"

namespace mrv {

namespace {

// Exponents of components 1 to 20.
struct Pow {
  int x[21], y[21], z[21];
  Pow() {
    for (int c = 1; c <= 20; ++c) x[c] = ipowx(c), y[c] = ipowy(c), z[c] = ipowz(c);
  }
};
const Pow& pw() {
  static const Pow p;
  return p;
}

// The canonical loop over the component quartets of the quartet in
// R.Limit: Fn(n, i, j, k, l) for element n of the block.
template <class F>
void canon(RysCom& R, F&& Fn) {
  int* lim = R.Limit.data();
  const int last4 = R.Order[68 + R.Max[3] - 1];
  long n = 0;
  for (int i = lim[5]; i <= lim[9]; ++i) {
    if (lim[0] == 0) lim[10] = i;
    if (lim[4] == 0) lim[11] = i;
    for (int j = lim[6]; j <= lim[10]; ++j)
      for (int k = lim[7]; k <= lim[11]; ++k) {
        lim[12] = last4;
        if (lim[3] == 0) lim[12] = k;
        if (lim[4] == 0 && k == i) lim[12] = j;
        for (int l = lim[8]; l <= lim[12]; ++l, ++n) Fn(n, i, j, k, l);
      }
  }
}

// The root sums of one component quartet for the slots SL (bit s - 1 for
// slot s): S[s][d] = sum over the roots of the derivative set of slot s
// along d times the plain sets along the other two directions.
template <int SL>
inline void rsums(const double* const* X, int ex, int ey, int ez, int blk, int NRoots, double (&S)[3][3]) {
  for (auto& r : S) r[0] = r[1] = r[2] = 0.0;
  for (int r = 0; r < NRoots; ++r) {
    const int o = r * blk;
    const double x = X[0][ex + o], y = X[1][ey + o], z = X[2][ez + o];
    const double yz = y * z, xz = x * z, xy = x * y;
    if (SL & 1) {
      S[0][0] += X[3][ex + o] * yz;
      S[0][1] += X[4][ey + o] * xz;
      S[0][2] += X[5][ez + o] * xy;
    }
    if (SL & 2) {
      S[1][0] += X[6][ex + o] * yz;
      S[1][1] += X[7][ey + o] * xz;
      S[1][2] += X[8][ez + o] * xy;
    }
    if (SL & 4) {
      S[2][0] += X[9][ex + o] * yz;
      S[2][1] += X[10][ey + o] * xz;
      S[2][2] += X[11][ez + o] * xy;
    }
  }
}

template <int SL>
void dasm(RysCom& R, int NC, int NRoots, const real8* DQ, real8* FXYZ) {
  const Pow& p = pw();
  const int m2 = R.Max[1], m3 = R.Max[2], m4 = R.Max[3];
  const int s4 = m4, s3 = m3 * m4, s2 = m2 * m3 * m4, blk = R.Max[0] * s2;
  const double* X[12];
  for (int k = 0; k < 12; ++k) X[k] = &R.Xyzip1[static_cast<size_t>(k) * XyzSec];
  const std::array<double, 20>*cp = R.CPrim.data();
  const long lend = R.Limit[17];
  canon(R, [&](long n, int i, int j, int k, int l) {
    const int ex = p.x[i] * s2 + p.x[j] * s3 + p.x[k] * s4 + p.x[l];
    const int ey = p.y[i] * s2 + p.y[j] * s3 + p.y[k] * s4 + p.y[l];
    const int ez = p.z[i] * s2 + p.z[j] * s3 + p.z[k] * s4 + p.z[l];
    const double q = cp[0][i - 1] * cp[1][j - 1] * cp[2][k - 1] * cp[3][l - 1];
    double s[3][3];
    rsums<SL>(X, ex, ey, ez, blk, NRoots, s);
    if (NC == 1) {
      const double f = q * DQ[n];
      for (int sl = 0; sl < 3; ++sl)
        if (SL & (1 << sl))
          for (int d = 0; d < 3; ++d) FXYZ[sl + 3 * d] += f * s[sl][d];
      return;
    }
    double t[3][3];
    for (int sl = 0; sl < 3; ++sl)
      for (int d = 0; d < 3; ++d) t[sl][d] = SL & (1 << sl) ? q * s[sl][d] : 0.0;
    for (int f = 0; f < NC; ++f) {
      const double dq = DQ[n + f * lend];
      real8* fx = FXYZ + 9 * f;
      for (int sl = 0; sl < 3; ++sl)
        for (int d = 0; d < 3; ++d) fx[sl + 3 * d] += dq * t[sl][d];
    }
  });
}

void dasmx(RysCom& R, int NC, int IPatt, int NRoots, const real8* DQ, real8* FXYZ) {
  if (NRoots <= 0) return;
  switch (IPatt) {
    case 2:
      dasm<5>(R, NC, NRoots, DQ, FXYZ);
      break;
    case 3:
    case 5:
    case 6:
      dasm<1>(R, NC, NRoots, DQ, FXYZ);
      break;
    case 4:
      dasm<3>(R, NC, NRoots, DQ, FXYZ);
      break;
    default:
      dasm<7>(R, NC, NRoots, DQ, FXYZ);
  }
}

}  // namespace

void DAsm1(RysCom& R, int IPatt, int NRoots, const real8* DQ, real8* FXYZ) { dasmx(R, 1, IPatt, NRoots, DQ, FXYZ); }

void DAsmN(RysCom& R, int NC, int IPatt, int NRoots, const real8* DQ, real8* FXYZ) {
  dasmx(R, NC, IPatt, NRoots, DQ, FXYZ);
}

int DDLen(int MaxTyp, int& LenW1, int& LenW2, int& LenW3) {
  static const int tab[5] = {4, 4, 6, 8, 10};
  const int n = MaxTyp + 1, t = tab[std::clamp(n, 1, 5) - 1];
  const int n4 = n * n * n * n;
  LenW1 = LenW2 = (t - 1) * n4 + 256;
  LenW3 = t * n4;
  return 12 * LenW1 + 18 * LenW3;
}

void DDPtr(int& Next, int LenW1, int LenW2, int LenW3, int (&IPtr)[30], int Len) {
  IPtr[0] = Next + 1;
  for (int k = 1; k <= 3; ++k) IPtr[k] = IPtr[k - 1] + LenW1;
  for (int k = 4; k <= 12; ++k) IPtr[k] = IPtr[k - 1] + LenW2;
  for (int k = 13; k <= 29; ++k) IPtr[k] = IPtr[k - 1] + LenW3;
  Next = IPtr[0] + Len - 1;
}

}  // namespace mrv
