// The general path's first-derivative sums of one primitive quartet in one
// step (DFuse1): the 2D integrals of every root, the density contracted
// with them per root before the derivative tables, and the derivative sums.
//
// The sums of DAsm1 are, for the derivative along x of slot s,
//   F(s, x) = sum_r sum_n w_n X_s[ex_n] Y[ey_n] Z[ez_n]
// over the component quartets n (positions ex, ey, ez in the 2D sets) and
// the roots r.  The walk over n is the costly part: DAsm1 loads and
// multiplies up to nine derivative values per component quartet and root.
// Here each root's plain sets are contracted with the weights first,
//   V_x[e] = sum_{n: ex_n = e} w_n Y[ey_n] Z[ez_n]   (and V_y, V_z alike),
// three products a component quartet and root, and the derivative sets
// then meet V over the distinct positions alone (a few dozen, against
// hundreds of component quartets for the d shells).  The roots of a
// position lie side by side, so the walk handles a component quartet's
// roots together.  The number of roots and the tables' sizes follow from
// the four shell types, so one body is compiled for each class.
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "intderiv.h"
#include "util/base/errend.h"
#include "util/ints/rysd.h"

namespace mrv {

namespace {

template <int L1, int L2, int L3, int L4>
void dfuse(RysCom& R, int IPatt, int NRoots, const double* W, double PreF, real8* FXYZ) {
  // The roots of a first-derivative quartet: (sum of the types + 1)/2 + 1.
  constexpr int NR = (L1 + L2 + L3 + L4 + 1) / 2 + 1;
  constexpr int N = L1 + L2 + 1, M = L3 + L4 + 1;
  constexpr int S4 = L4 + 1, S3 = (L3 + 1) * S4, S2 = (L2 + 1) * S3, BLK = (L1 + 1) * S2;
  if (NRoots != NR) mrverr("DFuse1: a quartet of this class has another number of roots.");
  const double a1 = 2.0 * R.Alpha[0], a2 = 2.0 * R.Alpha[1], a3 = 2.0 * R.Alpha[2];
  const int slots = d2slots(IPatt);
  const bool s1 = slots & 1, s2 = slots & 2, s3 = slots & 4, p3 = IPatt == 3, p6 = IPatt == 6;
  // Plain sets P[d][pos][r] and derivative sets D[s][d][pos][r].
  double P[3][BLK][NR];
  double D[3][3][BLK][NR];
  for (int r = 0; r < NR; ++r)
    for (int d = 0; d < 3; ++d) {
      double t[L1 + 2][L2 + 2][L3 + 2][L4 + 1];
      rys2d<N, M, L1 + 1, L2 + 1, L3 + 1, L4, 0>(R, r, d, d == 2 ? PreF * W[r] : 1.0, t);
      for (int e1 = 0; e1 <= L1; ++e1)
        for (int e2 = 0; e2 <= L2; ++e2)
          for (int e3 = 0; e3 <= L3; ++e3)
            for (int e4 = 0; e4 <= L4; ++e4) {
              const int pos = e1 * S2 + e2 * S3 + e3 * S4 + e4;
              P[d][pos][r] = t[e1][e2][e3][e4];
              double v, d2, d3;
              rysder(t, e1, e2, e3, e4, a1, a2, a3, s1, p3, p6, v, d2, d3);
              if (s1) D[0][d][pos][r] = v;
              if (s2) D[1][d][pos][r] = d2;
              if (s3) D[2][d][pos][r] = d3;
            }
    }
  // The weights contracted with the plain sets, root by root; with sp
  // slots each weight takes its group's factor as it is read (RysCom ElGF).
  double V[3][BLK][NR] = {};
  auto vsum = [&](auto grp) {
    const int* pos = R.ElPos.data();
    const double* w = R.ElW.data();
    const double* gf = R.ElGF;
    const unsigned char* eg = R.ElG.data();
    for (int n = 0; n < R.NEl; ++n, pos += 3) {
      const int ex = pos[0], ey = pos[1], ez = pos[2];
      double q = w[n];
      if constexpr (decltype(grp)::value) q *= gf[eg[n]];
      for (int r = 0; r < NR; ++r) {
        const double x = P[0][ex][r], y = P[1][ey][r], z = P[2][ez][r];
        V[0][ex][r] += q * (y * z);
        V[1][ey][r] += q * (x * z);
        V[2][ez][r] += q * (x * y);
      }
    }
  };
  if (R.ElGF)
    vsum(std::true_type{});
  else
    vsum(std::false_type{});
  // The derivative sets against them, a sum per root added at the end: one
  // running sum made each product wait for the addition before it.
  for (int s = 0; s < 3; ++s) {
    if (!(slots & (1 << s))) continue;
    for (int d = 0; d < 3; ++d) {
      double f[NR] = {};
      for (int e = 0; e < BLK; ++e)
        for (int r = 0; r < NR; ++r) f[r] += D[s][d][e][r] * V[d][e][r];
      double t = 0.0;
      for (int r = 0; r < NR; ++r) t += f[r];
      FXYZ[s + 3 * d] += t;
    }
  }
}

using DFn = void (*)(RysCom&, int, int, const double*, double, real8*);

template <int... I>
constexpr std::array<DFn, 256> dftab(std::integer_sequence<int, I...>) {
  return {&dfuse<I / 64, (I / 16) % 4, (I / 4) % 4, I % 4>...};
}
constexpr std::array<DFn, 256> DFTab = dftab(std::make_integer_sequence<int, 256>{});

}  // namespace

void DFuse1(RysCom& R, int IPatt, int NRoots, const double* W, double PreF, real8* FXYZ) {
  const int l1 = R.Max[0] - 1, l2 = R.Max[1] - 1, l3 = R.Max[2] - 1, l4 = R.Max[3] - 1;
  DFTab[64 * l1 + 16 * l2 + 4 * l3 + l4](R, IPatt, NRoots, W, PreF, FXYZ);
}

}  // namespace mrv
