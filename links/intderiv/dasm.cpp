// First-derivative assembly from the 2D Rys integrals (DAsm1, DAsmN) and
// the scratch lengths of the second-derivative pass (DDLen, DDPtr).
//
// The assembly walks the component quartets of the shell quartet in the
// canonical order once per shell quartet (DAsmPrep), keeping the positions
// of each in the 2D sets and its density element times the four
// components' normalisation factors; the primitives' coefficients (CN of
// /B/) travel in the prefactor of the z sets, so that a primitive quartet
// costs only the root sums.
#include <algorithm>
#include <cmath>
#include <vector>

#include "intderiv.h"
#include "util/basis/basisset.h"
#include "util/basis/purtab.h"

namespace mrv {

namespace {

// Exponents of components 1 to 20 and the factor that normalises each on
// its own relative to x^l.
struct Pow {
  int x[21], y[21], z[21];
  double f[21];
  Pow() {
    for (int c = 1; c <= 20; ++c) {
      x[c] = ipowx(c), y[c] = ipowy(c), z[c] = ipowz(c);
      f[c] = cmpnrm(c);
    }
  }
};
const Pow& pw() {
  static const Pow p;
  return p;
}

// The sums of the component quartets of the list for NR roots and the
// slots SL (bit s - 1 for slot s): for each, over the roots, the derivative
// set of slot s along d times the plain sets along the other two
// directions, times the quartet's weight of each density set.
// With PerEl (NC = 1) each component quartet's nine sums go to its own
// nine words of FXYZ (element n at 9n) instead of into one total: the
// derivative integrals themselves, the weight being the normalisation.
template <int NR, int SL, bool PerEl = false>
void dasm(RysCom& R, int NC, real8* FXYZ) {
  const int blk = R.Max[0] * R.Max[1] * R.Max[2] * R.Max[3];
  const double* X[12];
  for (int k = 0; k < 12; ++k) X[k] = &R.Xyzip1[static_cast<size_t>(k) * XyzSec];
  const int* pos = R.ElPos.data();
  const double* w = R.ElW.data();
  if (NC == 1) {
    double f[3][3] = {};
    for (int n = 0; n < R.NEl; ++n, pos += 3) {
      const int ex = pos[0], ey = pos[1], ez = pos[2];
      double s[3][3] = {};
      for (int r = 0; r < NR; ++r) {
        const int o = r * blk;
        const double x = X[0][ex + o], y = X[1][ey + o], z = X[2][ez + o];
        const double yz = y * z, xz = x * z, xy = x * y;
        if (SL & 1) {
          s[0][0] += X[3][ex + o] * yz;
          s[0][1] += X[4][ey + o] * xz;
          s[0][2] += X[5][ez + o] * xy;
        }
        if (SL & 2) {
          s[1][0] += X[6][ex + o] * yz;
          s[1][1] += X[7][ey + o] * xz;
          s[1][2] += X[8][ez + o] * xy;
        }
        if (SL & 4) {
          s[2][0] += X[9][ex + o] * yz;
          s[2][1] += X[10][ey + o] * xz;
          s[2][2] += X[11][ez + o] * xy;
        }
      }
      const double q = w[n];
      if constexpr (PerEl) {
        real8* fx = FXYZ + 9L * n;
        for (int sl = 0; sl < 3; ++sl)
          if (SL & (1 << sl))
            for (int d = 0; d < 3; ++d) fx[sl + 3 * d] += q * s[sl][d];
        continue;
      }
      for (int sl = 0; sl < 3; ++sl)
        if (SL & (1 << sl))
          for (int d = 0; d < 3; ++d) f[sl][d] += q * s[sl][d];
    }
    if constexpr (PerEl) return;
    for (int sl = 0; sl < 3; ++sl)
      if (SL & (1 << sl))
        for (int d = 0; d < 3; ++d) FXYZ[sl + 3 * d] += f[sl][d];
    return;
  }
  for (int n = 0; n < R.NEl; ++n, pos += 3) {
    const int ex = pos[0], ey = pos[1], ez = pos[2];
    double s[3][3] = {};
    for (int r = 0; r < NR; ++r) {
      const int o = r * blk;
      const double x = X[0][ex + o], y = X[1][ey + o], z = X[2][ez + o];
      const double yz = y * z, xz = x * z, xy = x * y;
      for (int sl = 0; sl < 3; ++sl)
        if (SL & (1 << sl)) {
          s[sl][0] += X[3 + 3 * sl][ex + o] * yz;
          s[sl][1] += X[4 + 3 * sl][ey + o] * xz;
          s[sl][2] += X[5 + 3 * sl][ez + o] * xy;
        }
    }
    // Every set gets all nine words (zero for the slots left out).
    for (int f = 0; f < NC; ++f) {
      const double q = w[static_cast<size_t>(n) * NC + f];
      real8* fx = FXYZ + 9 * f;
      for (int sl = 0; sl < 3; ++sl)
        for (int d = 0; d < 3; ++d) fx[sl + 3 * d] += SL & (1 << sl) ? q * s[sl][d] : 0.0;
    }
  }
}

template <int SL, bool PerEl>
void dasmr(RysCom& R, int NC, int NRoots, real8* FXYZ) {
  switch (NRoots) {
    case 1:
      return dasm<1, SL, PerEl>(R, NC, FXYZ);
    case 2:
      return dasm<2, SL, PerEl>(R, NC, FXYZ);
    case 3:
      return dasm<3, SL, PerEl>(R, NC, FXYZ);
    case 4:
      return dasm<4, SL, PerEl>(R, NC, FXYZ);
    case 5:
      return dasm<5, SL, PerEl>(R, NC, FXYZ);
    case 6:
      return dasm<6, SL, PerEl>(R, NC, FXYZ);
    case 7:
      return dasm<7, SL, PerEl>(R, NC, FXYZ);
    default:
      return;
  }
}

template <bool PerEl = false>
void dasmx(RysCom& R, int NC, int IPatt, int NRoots, real8* FXYZ) {
  switch (IPatt) {
    case 2:
      return dasmr<5, PerEl>(R, NC, NRoots, FXYZ);
    case 3:
    case 5:
    case 6:
      return dasmr<1, PerEl>(R, NC, NRoots, FXYZ);
    case 4:
      return dasmr<3, PerEl>(R, NC, NRoots, FXYZ);
    default:
      return dasmr<7, PerEl>(R, NC, NRoots, FXYZ);
  }
}

}  // namespace

namespace {

// The walk of DAsmPrep for one kind of shell quartet: the positions and
// normalisation factors of its component quartets and the loop bounds the
// walk leaves in Limit words 11-13.  They depend only on the four shell
// types, their first components and which shells are the same (Limit words
// 1, 4 and 5 zero), so each kind is walked once and kept.
struct PrepSet {
  bool Made = false;
  int First[4] = {};
  int End[3] = {};
  std::vector<int> Pos;
  std::vector<double> F;
  // The group of each (RysCom ElG).
  std::vector<unsigned char> G;
};

void walk(RysCom& R, PrepSet& P) {
  const Pow& p = pw();
  int* lim = R.Limit.data();
  const int m2 = R.Max[1], m3 = R.Max[2], m4 = R.Max[3];
  const int s4 = m4, s3 = m3 * m4, s2 = m2 * m3 * m4;
  const int last4 = R.Order[68 + m4 - 1];
  const long lend = lim[17];
  P.Pos.resize(3 * static_cast<size_t>(lend));
  P.F.resize(static_cast<size_t>(lend));
  P.G.resize(static_cast<size_t>(lend));
  const int* sp = R.SPMrg.data();
  int n = 0;
  // The canonical loop: the order in which the density block is stored.
  for (int i = lim[5]; i <= lim[9]; ++i) {
    if (lim[0] == 0) lim[10] = i;
    if (lim[4] == 0) lim[11] = i;
    for (int j = lim[6]; j <= lim[10]; ++j)
      for (int k = lim[7]; k <= lim[11]; ++k) {
        lim[12] = last4;
        if (lim[3] == 0) lim[12] = k;
        if (lim[4] == 0 && k == i) lim[12] = j;
        for (int l = lim[8]; l <= lim[12]; ++l, ++n) {
          int* e = &P.Pos[3 * static_cast<size_t>(n)];
          e[0] = p.x[i] * s2 + p.x[j] * s3 + p.x[k] * s4 + p.x[l];
          e[1] = p.y[i] * s2 + p.y[j] * s3 + p.y[k] * s4 + p.y[l];
          e[2] = p.z[i] * s2 + p.z[j] * s3 + p.z[k] * s4 + p.z[l];
          P.F[n] = p.f[i] * p.f[j] * p.f[k] * p.f[l];
          P.G[n] = static_cast<unsigned char>((sp[0] && i > 1 ? 1 : 0) | (sp[1] && j > 1 ? 2 : 0) |
                                              (sp[2] && k > 1 ? 4 : 0) | (sp[3] && l > 1 ? 8 : 0));
        }
      }
  }
  P.Pos.resize(3 * static_cast<size_t>(n));
  P.F.resize(static_cast<size_t>(n));
  P.G.resize(static_cast<size_t>(n));
  for (int s = 0; s < 4; ++s) P.First[s] = lim[5 + s];
  for (int w = 0; w < 3; ++w) P.End[w] = lim[10 + w];
  P.Made = true;
}

// The kept walks, by kind: 4^4 type classes times the three sameness
// flags times the sp slots (RysCom SPMrg); made on first use.
PrepSet* prepset(const RysCom& R) {
  static thread_local std::vector<PrepSet> sets;
  const int* lim = R.Limit.data();
  for (int s = 0; s < 4; ++s)
    if (R.Max[s] < 1 || R.Max[s] > 4) return nullptr;
  if (sets.empty()) sets.resize(256 * 8 * 16);
  const int cls = 64 * (R.Max[0] - 1) + 16 * (R.Max[1] - 1) + 4 * (R.Max[2] - 1) + (R.Max[3] - 1);
  const int same = (lim[0] == 0 ? 1 : 0) | (lim[3] == 0 ? 2 : 0) | (lim[4] == 0 ? 4 : 0);
  const int sp = (R.SPMrg[0] ? 1 : 0) | (R.SPMrg[1] ? 2 : 0) | (R.SPMrg[2] ? 4 : 0) | (R.SPMrg[3] ? 8 : 0);
  return &sets[16 * (8 * static_cast<size_t>(cls) + same) + sp];
}

}  // namespace

void DAsmPrep(RysCom& R, int NC, const real8* DQ) {
  int* lim = R.Limit.data();
  const long lend = lim[17];
  PrepSet one;
  PrepSet* ps = prepset(R);
  if (ps == nullptr) ps = &one;
  if (!ps->Made || !std::equal(ps->First, ps->First + 4, lim + 5)) walk(R, *ps);
  for (int w = 0; w < 3; ++w) lim[10 + w] = ps->End[w];
  const int n = static_cast<int>(ps->F.size());
  R.ElPos.assign(ps->Pos.begin(), ps->Pos.end());
  R.ElG.assign(ps->G.begin(), ps->G.end());
  R.ElW.resize(static_cast<size_t>(n) * NC);
  const double* f = ps->F.data();
  double* w = R.ElW.data();
  if (NC == 1) {
    for (int e = 0; e < n; ++e) w[e] = f[e] * DQ[e];
  } else {
    for (int e = 0; e < n; ++e)
      for (int c = 0; c < NC; ++c) w[static_cast<size_t>(e) * NC + c] = f[e] * DQ[e + c * lend];
  }
  R.NEl = n;
}

void DAsm1(RysCom& R, int IPatt, int NRoots, real8* FXYZ) { dasmx(R, 1, IPatt, NRoots, FXYZ); }

void DAsmN(RysCom& R, int NC, int IPatt, int NRoots, real8* FXYZ) { dasmx(R, NC, IPatt, NRoots, FXYZ); }

void DAsmE(RysCom& R, int IPatt, int NRoots, real8* FE) { dasmx<true>(R, 1, IPatt, NRoots, FE); }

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
