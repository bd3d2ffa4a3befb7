// Integrals over shells up to f: the Obara-Saika vertical recurrence on
// the first centre of each pair for every primitive quartet, the
// contraction, then the horizontal recurrences that move angular momentum
// to the second centres; the Boys function from a table of Taylor expansions.
#include "util/ints/erios.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace mrv {

namespace {

// ---------------------------------------------------------------------------
// The Boys function table: F_j(T_k) for T_k = k h, j = 0 .. MaxM + NTay.
// Between grid points F_m(T_k + d) = sum over i of F_(m+i)(T_k) (-d)^i / i!,
// |d| <= h/2; the first term left out is below 1.0D-17 of F_m.  From TMax on,
// sqrt(pi/T)/2 and its upward recurrence are exact to double precision for
// m <= 8 (the terms left out carry exp(-T)); from TMax12 on for m <= 12
// (at T = 60 they would still be 2.0D-14 of F_12).
constexpr int MaxM = 12, NTay = 8, NJ = MaxM + NTay + 1;
constexpr double BoysH = 0.1, TMax = 60.0, TMax12 = 80.0;
constexpr int NGrid = 801;

#ifdef MRV_RYSTAB
#include "boystab.inc"
#endif

// The table the suite was built with (boystab.inc, made by rysgen), else
// the one made here on first use: the same values to the bit.
const double* boystab() {
#ifdef MRV_RYSTAB
  return BoysTab;
#else
  static const std::vector<double> tab = boysmake();
  return tab.data();
#endif
}
static_assert(NJ == BoysNJ && NTay == BoysNTay && NGrid == BoysNGrid && BoysH == BoysStep);

// F_m(T) times Pf for m = 0 .. L.
inline void boyspf(int L, double T, double Pf, double* F) {
  if (T < (L <= 8 ? TMax : TMax12)) {
    const int g = static_cast<int>(T * (1.0 / BoysH) + 0.5);
    const double d = g * BoysH - T;  // minus the distance from the grid point
    double pw[NTay + 1];
    pw[0] = Pf;
    for (int i = 1; i <= NTay; ++i) pw[i] = pw[i - 1] * d * (1.0 / i);
    const double* row = boystab() + g * NJ;
    for (int m = 0; m <= L; ++m) {
      double v = 0.0;
      for (int i = NTay; i >= 0; --i) v += row[m + i] * pw[i];
      F[m] = v;
    }
    return;
  }
  const double ot = 1.0 / T;
  F[0] = Pf * 0.886226925452758013649 * std::sqrt(ot);  // sqrt(pi)/2
  for (int m = 1; m <= L; ++m) F[m] = F[m - 1] * (m - 0.5) * ot;
}

// boyspf for the two lanes of a pair of doubles at once, the same terms in
// the same order as boyspf lane by lane.
using V2 = double __attribute__((vector_size(16)));
inline void boyspf2(int L, const double* T, const double* Pf, V2* F) {
  const double tmax = L <= 8 ? TMax : TMax12;
  if (T[0] >= tmax || T[1] >= tmax) {
    double f[2][MaxM + 1];
    for (int l = 0; l < 2; ++l) boyspf(L, T[l], Pf[l], f[l]);
    for (int m = 0; m <= L; ++m) F[m] = V2{f[0][m], f[1][m]};
    return;
  }
  const int g0 = static_cast<int>(T[0] * (1.0 / BoysH) + 0.5), g1 = static_cast<int>(T[1] * (1.0 / BoysH) + 0.5);
  const V2 d = {g0 * BoysH - T[0], g1 * BoysH - T[1]};
  V2 pw[NTay + 1];
  pw[0] = V2{Pf[0], Pf[1]};
  for (int i = 1; i <= NTay; ++i) pw[i] = pw[i - 1] * d * (1.0 / i);
  const double* r0 = boystab() + g0 * NJ;
  const double* r1 = boystab() + g1 * NJ;
  for (int m = 0; m <= L; ++m) {
    V2 v = {0.0, 0.0};
    for (int i = NTay; i >= 0; --i) v += V2{r0[m + i], r1[m + i]} * pw[i];
    F[m] = v;
  }
}

// ---------------------------------------------------------------------------
// ---------------------------------------------------------------------------
// Cartesian components of levels 0 to 6 (la + lb of a pair of shells up to
// f), each level in libint2's order (x exponent falling, then y falling).
constexpr int NCmp = 84;
constexpr int ncl(int l) { return (l + 1) * (l + 2) * (l + 3) / 6; }  // components of levels 0 .. l
constexpr int fst(int l) { return l * (l + 1) * (l + 2) / 6; }        // first component of level l

constexpr int cidx(int a, int b, int c) {
  const int l = a + b + c;
  int pos = 0;
  for (int ap = l; ap > a; --ap) pos += l - ap + 1;
  return fst(l) + pos + (l - a) - b;
}

struct CTab {
  int lev[NCmp] = {};
  int ex[NCmp][3] = {};
  int dir[NCmp] = {};     // the recurrence builds a component from one less along dir
  int par[NCmp] = {};     // one less along dir
  int gpr[NCmp] = {};     // two less along dir, -1 if none
  int gc[NCmp] = {};      // exponent along dir less one (the grandparent's factor)
  int dec[NCmp][3] = {};  // one less along x, y, z, -1 if none
  int inc[NCmp][3] = {};  // one more along x, y, z (levels 0 to 5)
};

constexpr CTab mkctab() {
  CTab t;
  for (int l = 0; l <= 6; ++l)
    for (int a = l; a >= 0; --a)
      for (int b = l - a; b >= 0; --b) {
        const int c = l - a - b, g = cidx(a, b, c);
        const int e[3] = {a, b, c};
        t.lev[g] = l;
        for (int i = 0; i < 3; ++i) t.ex[g][i] = e[i];
        const int d = a > 0 ? 0 : (b > 0 ? 1 : 2);
        t.dir[g] = d;
        int m1[3] = {a, b, c}, m2[3] = {a, b, c};
        m1[d] -= 1;
        m2[d] -= 2;
        t.par[g] = l > 0 ? cidx(m1[0], m1[1], m1[2]) : 0;
        t.gpr[g] = l > 0 && e[d] >= 2 ? cidx(m2[0], m2[1], m2[2]) : -1;
        t.gc[g] = l > 0 ? e[d] - 1 : 0;
        for (int i = 0; i < 3; ++i) {
          int dn[3] = {a, b, c}, up[3] = {a, b, c};
          dn[i] -= 1;
          up[i] += 1;
          t.dec[g][i] = e[i] > 0 ? cidx(dn[0], dn[1], dn[2]) : -1;
          t.inc[g][i] = l < 6 ? cidx(up[0], up[1], up[2]) : -1;
        }
      }
  return t;
}
constexpr CTab CT = mkctab();

// The vertical recurrences, one function per component (or pair of
// components) so that every direction, neighbour and factor of the table is
// a constant of the code: no branch and no look-up at run time.  They run
// on two primitive quartets at once (same bra pair, two ket pairs), one in
// each lane of a pair of doubles, which plain x86-64 computes in one
// instruction.  W[m][e][f] holds [e0|f0]^(m).
template <int L, int NE, int NF>
using VrrW = V2[L + 1][NE][NF];

// [c0|00]^(m), m = 0 .. L - lev(c), from one and two less along dir(c).
template <int L, int NE, int NF, int C>
inline void vrrbra(const double* PA, const V2* WP, double o2z, V2 roz, VrrW<L, NE, NF>& W) {
  constexpr int i = CT.dir[C], p = CT.par[C], g = CT.gpr[C];
  const double gf = CT.gc[C] * o2z;
  for (int m = 0; m <= L - CT.lev[C]; ++m) {
    V2 v = PA[i] * W[m][p][0] + WP[i] * W[m + 1][p][0];
    if constexpr (g >= 0) v += gf * (W[m][g][0] - roz * W[m + 1][g][0]);
    W[m][C][0] = v;
  }
}

// [c0|d0]^(m), m = 0 .. L - lev(c) - lev(d), from one and two less along
// dir(d) on the ket and one less along it on the bra.
template <int L, int NE, int NF, int D, int C>
inline void vrrket(const V2* QC, const V2* WQ, V2 o2e, V2 roe, V2 o2s, VrrW<L, NE, NF>& W) {
  constexpr int j = CT.dir[D], p = CT.par[D], g = CT.gpr[D], k = CT.dec[C][j];
  const V2 gf = CT.gc[D] * o2e, xf = CT.ex[C][j] * o2s;
  for (int m = 0; m <= L - CT.lev[C] - CT.lev[D]; ++m) {
    V2 v = QC[j] * W[m][C][p] + WQ[j] * W[m + 1][C][p];
    if constexpr (g >= 0) v += gf * (W[m][C][g] - roe * W[m + 1][C][g]);
    if constexpr (k >= 0) v += xf * W[m + 1][k][p];
    W[m][C][D] = v;
  }
}

// [e0|f0] for all components e up to level LB and f up to LK (m = 0 in
// W[0]) from the scaled Boys values F[m], m = 0 .. LB + LK.
template <int LB, int LK>
inline void vrr(const V2* F, const double* PA, const V2* WP, const V2* QC, const V2* WQ, double o2z, V2 roz, V2 o2e,
                V2 roe, V2 o2s, VrrW<LB + LK, ncl(LB), ncl(LK)>& W) {
  constexpr int L = LB + LK, NE = ncl(LB), NF = ncl(LK);
  for (int m = 0; m <= L; ++m) W[m][0][0] = F[m];
  [&]<int... C>(std::integer_sequence<int, C...>) { (vrrbra<L, NE, NF, C + 1>(PA, WP, o2z, roz, W), ...); }
  (std::make_integer_sequence<int, NE - 1>{});
  // Ket component d (1 .. NF - 1) for every bra component.
  auto row = [&]<int D>(std::integral_constant<int, D>) {
    [&]<int... C>(std::integer_sequence<int, C...>) { (vrrket<L, NE, NF, D, C>(QC, WQ, o2e, roe, o2s, W), ...); }
    (std::make_integer_sequence<int, NE>{});
  };
  [&]<int... D>(std::integer_sequence<int, D...>) { (row(std::integral_constant<int, D + 1>{}), ...); }
  (std::make_integer_sequence<int, NF - 1>{});
}

// Products of bra and ket components up to which vrr is unrolled ((dd|dd),
// 35 x 35); beyond, the unrolled code would be large to compile and to hold
// in the instruction cache, and vrrgen runs the same recurrences with the
// table read at run time.
constexpr int VrrUnroll = 35 * 35;

// The recurrences of vrr with the components' table read at run time: the
// same terms in the same order.
template <int LB, int LK>
void vrrgen(const V2* F, const double* PA, const V2* WP, const V2* QC, const V2* WQ, double o2z, V2 roz, V2 o2e,
            V2 roe, V2 o2s, VrrW<LB + LK, ncl(LB), ncl(LK)>& W) {
  constexpr int L = LB + LK, NE = ncl(LB), NF = ncl(LK);
  for (int m = 0; m <= L; ++m) W[m][0][0] = F[m];
  for (int c = 1; c < NE; ++c) {
    const int i = CT.dir[c], p = CT.par[c], g = CT.gpr[c], mm = L - CT.lev[c];
    const double gf = CT.gc[c] * o2z;
    if (g >= 0) {
      for (int m = 0; m <= mm; ++m) {
        V2 v = PA[i] * W[m][p][0] + WP[i] * W[m + 1][p][0];
        v += gf * (W[m][g][0] - roz * W[m + 1][g][0]);
        W[m][c][0] = v;
      }
    } else {
      for (int m = 0; m <= mm; ++m) W[m][c][0] = PA[i] * W[m][p][0] + WP[i] * W[m + 1][p][0];
    }
  }
  for (int d = 1; d < NF; ++d) {
    const int j = CT.dir[d], p = CT.par[d], g = CT.gpr[d], ld = CT.lev[d];
    const V2 gf = CT.gc[d] * o2e;
    // The bra components by level: those above L - ld have nothing to make.
    for (int c = 0; c < ncl(L - ld) && c < NE; ++c) {
      const int k = CT.dec[c][j], mm = L - CT.lev[c] - ld;
      const V2 xf = CT.ex[c][j] * o2s;
      for (int m = 0; m <= mm; ++m) {
        V2 v = QC[j] * W[m][c][p] + WQ[j] * W[m + 1][c][p];
        if (g >= 0) v += gf * (W[m][c][g] - roe * W[m + 1][c][g]);
        if (k >= 0) v += xf * W[m + 1][k][p];
        W[m][c][d] = v;
      }
    }
  }
}

// The horizontal recurrence (a, b + 1_i| = (a + 1_i, b| + AB_i (a, b|, with
// AB = A - B, in two forms: on rows of a block (bra, each entry a vector of
// the ket components) and on single values (ket).  Both are templates on
// the two angular momenta so that the component loops and the table
// look-ups are known at compile time; a' and b' below count the components
// within their levels.

// The longest row: the ket components of levels 3 to 6 (a pair of f shells).
constexpr int MaxNw = ncl(6) - fst(3);

// One step of the recurrence on rows: (a, b| for the components b of level
// K and NA components a (from fst(La)) from (a, b'| of level K - 1 (b' one
// less along dir(b)), held at In + (a' * MP + b'') * S with MP the
// components of level K - 1; (a', b) to Out + (a' * M + b'') * Nw.
template <int La, int K>
inline void hrrstep(const double* AB, const double* In, long S, int NA, int Nw, double* Out) {
  constexpr int f0 = fst(La), m = (K + 1) * (K + 2) / 2, mp = K * (K + 1) / 2;
  for (int a = 0; a < NA; ++a)
    for (int b = 0; b < m; ++b) {
      const int e = fst(K) + b, i = CT.dir[e], j = CT.par[e] - fst(K - 1);
      const double* hi = In + ((CT.inc[f0 + a][i] - f0) * mp + j) * S;
      const double* lo = In + (a * mp + j) * S;
      double* o = Out + (a * m + b) * Nw;
      for (int w = 0; w < Nw; ++w) o[w] = hi[w] + AB[i] * lo[w];
    }
}

// (a, b| for the components a of level La and b of level Lb from the rows
// [e0| of levels La .. La + Lb: row e at In + (e - fst(La)) * Se, Nw values
// each; (a, b| to Out + (a' * nb + b') * Nw.  Lb is 1 to 3 (for Lb = 0 the
// rows are the result).
// Lb steps, step k for the components a of levels La .. La + Lb - k.
template <int La, int Lb>
void hrrrow(const double* AB, const double* In, int Se, int Nw, double* Out) {
  constexpr int f0 = fst(La);
  double t1[Lb > 1 ? (ncl(La + Lb - 1) - f0) * 3 * MaxNw : 1];
  double t2[Lb > 2 ? (ncl(La + 1) - f0) * 6 * MaxNw : 1];
  hrrstep<La, 1>(AB, In, Se, ncl(La + Lb - 1) - f0, Nw, Lb == 1 ? Out : t1);
  if constexpr (Lb >= 2) hrrstep<La, 2>(AB, t1, Nw, ncl(La + Lb - 2) - f0, Nw, Lb == 2 ? Out : t2);
  if constexpr (Lb == 3) hrrstep<La, 3>(AB, t2, Nw, ncl(La) - f0, Nw, Out);
}

// |c, d) for the components c of level Lc and d of level Ld from one row
// |f0] of levels Lc .. Lc + Ld (component f at Row[f - fst(Lc)]); |c', d')
// to Out[c' * N4 + d'].
template <int Lc, int Ld>
inline void hrrval(const double* AB, const double* Row, double* Out, int N4) {
  constexpr int f0 = fst(Lc), nc = (Lc + 1) * (Lc + 2) / 2, nd = (Ld + 1) * (Ld + 2) / 2;
  if constexpr (Ld == 0) {
    for (int c = 0; c < nc; ++c) Out[c * N4] = Row[c];
  } else if constexpr (Ld == 1) {
    for (int c = 0; c < nc; ++c)
      for (int i = 0; i < 3; ++i) Out[c * N4 + i] = Row[CT.inc[f0 + c][i] - f0] + AB[i] * Row[c];
  } else if constexpr (Ld == 3) {
    constexpr int n1 = ncl(Lc + 2) - f0, n2 = ncl(Lc + 1) - f0;
    double t1[n1][3], t2[n2][6];
    for (int c = 0; c < n1; ++c)
      for (int j = 0; j < 3; ++j) t1[c][j] = Row[CT.inc[f0 + c][j] - f0] + AB[j] * Row[c];
    for (int c = 0; c < n2; ++c)
      for (int b = 0; b < 6; ++b) {
        const int d = fst(2) + b, i = CT.dir[d], j = CT.par[d] - fst(1);
        t2[c][b] = t1[CT.inc[f0 + c][i] - f0][j] + AB[i] * t1[c][j];
      }
    for (int c = 0; c < nc; ++c)
      for (int b = 0; b < nd; ++b) {
        const int f = fst(3) + b, i = CT.dir[f], j = CT.par[f] - fst(2);
        Out[c * N4 + b] = t2[CT.inc[f0 + c][i] - f0][j] + AB[i] * t2[c][j];
      }
  } else {
    constexpr int n1 = ncl(Lc + 1) - f0;
    double t[n1][3];
    for (int c = 0; c < n1; ++c)
      for (int j = 0; j < 3; ++j) t[c][j] = Row[CT.inc[f0 + c][j] - f0] + AB[j] * Row[c];
    for (int c = 0; c < nc; ++c)
      for (int b = 0; b < nd; ++b) {
        const int d = fst(2) + b, i = CT.dir[d], j = CT.par[d] - 1;
        Out[c * N4 + b] = t[CT.inc[f0 + c][i] - f0][j] + AB[i] * t[c][j];
      }
  }
}

// The ket recurrence on Na x Nb rows (row r at Rows + r * Rs), row (a', b')
// into Out + a' * Sa + b' * Sb.
template <int Lc, int Ld>
void hrrket(const double* AB, const double* Rows, int Rs, int Na, int Nb, double* Out, long Sa, long Sb, int N4) {
  for (int a = 0; a < Na; ++a)
    for (int b = 0; b < Nb; ++b) hrrval<Lc, Ld>(AB, Rows + (a * Nb + b) * Rs, Out + a * Sa + b * Sb, N4);
}

using HrrRow = void (*)(const double*, const double*, int, int, double*);
using HrrKet = void (*)(const double*, const double*, int, int, int, double*, long, long, int);
// Indexed [la][lb] (no row recurrence for lb = 0).
constexpr HrrRow HrrRows[4][4] = {{nullptr, hrrrow<0, 1>, hrrrow<0, 2>, hrrrow<0, 3>},
                                  {nullptr, hrrrow<1, 1>, hrrrow<1, 2>, hrrrow<1, 3>},
                                  {nullptr, hrrrow<2, 1>, hrrrow<2, 2>, hrrrow<2, 3>},
                                  {nullptr, hrrrow<3, 1>, hrrrow<3, 2>, hrrrow<3, 3>}};
constexpr HrrKet HrrKets[4][4] = {{hrrket<0, 0>, hrrket<0, 1>, hrrket<0, 2>, hrrket<0, 3>},
                                  {hrrket<1, 0>, hrrket<1, 1>, hrrket<1, 2>, hrrket<1, 3>},
                                  {hrrket<2, 0>, hrrket<2, 1>, hrrket<2, 2>, hrrket<2, 3>},
                                  {hrrket<3, 0>, hrrket<3, 1>, hrrket<3, 2>, hrrket<3, 3>}};

inline int nfun(int l) { return (l + 1) * (l + 2) / 2; }

// Scratch of the contraction, grown on need (a pair of general contractions
// may have many combinations).
template <class T>
T* scratch(std::vector<T>& V, std::size_t N) {
  if (V.size() < N) V.resize(N);
  return V.data();
}

// Y = w X (Add false) or Y += w X over the rows [R0, R1) and the columns
// [C0, C1) of two arrays of NC columns, lane by lane.
template <int NC>
inline void axpyblk2(bool Add, V2 w, const V2* __restrict X, V2* __restrict Y, int R0, int R1, int C0, int C1) {
  if (Add) {
    for (int r = R0; r < R1; ++r)
      for (int c = C0; c < C1; ++c) Y[r * NC + c] += w * X[r * NC + c];
  } else {
    for (int r = R0; r < R1; ++r)
      for (int c = C0; c < C1; ++c) Y[r * NC + c] = w * X[r * NC + c];
  }
}

// The same with the two lanes of X added: Y (+)= w (X_0 + X_1).
template <int NC>
inline void axpyblk(bool Add, double w, const V2* __restrict X, double* __restrict Y, int R0, int R1, int C0, int C1) {
  if (Add) {
    for (int r = R0; r < R1; ++r)
      for (int c = C0; c < C1; ++c) Y[r * NC + c] += w * (X[r * NC + c][0] + X[r * NC + c][1]);
  } else {
    for (int r = R0; r < R1; ++r)
      for (int c = C0; c < C1; ++c) Y[r * NC + c] = w * (X[r * NC + c][0] + X[r * NC + c][1]);
  }
}

template <int LB, int LK>
void quartet(const OSPair& Bra, const OSPair& Ket, double Prec, double* Out) {
  constexpr int L = LB + LK, NE = ncl(LB), NF = ncl(LK);
  const int nbc = static_cast<int>(Bra.La.size()), nkc = static_cast<int>(Ket.La.size());
  // The components of levels la .. la + lb of each combination: [lo, hi).
  int blo[OSMaxSub * OSMaxSub], bhi[OSMaxSub * OSMaxSub], klo[OSMaxSub * OSMaxSub], khi[OSMaxSub * OSMaxSub];
  int e0 = NE;  // the first row any bra combination needs
  for (int b = 0; b < nbc; ++b) {
    blo[b] = fst(Bra.La[b]), bhi[b] = ncl(Bra.La[b] + Bra.Lb[b]);
    e0 = std::min(e0, blo[b]);
  }
  for (int k = 0; k < nkc; ++k) klo[k] = fst(Ket.La[k]), khi[k] = ncl(Ket.La[k] + Ket.Lb[k]);
  // I[b][k][e][f]: the contracted [e0|f0] of bra combination b and ket
  // combination k, for the rows e of b's levels and the columns f of k's.
  // X[k][e][f] sums the ket, lane by lane: with several bra combinations
  // for one bra primitive pair, then added to I with each combination's
  // weight; with one, the weight of the bra pair goes into the prefactor
  // and X sums all the bra pairs too, added to I at the end.  With one ket
  // combination the weight of the ket pair goes into the prefactor too.
  // The first sum into an array assigns (nothing to clear).
  thread_local std::vector<double> ibuf;
  thread_local std::vector<V2> xbuf;
  const int ikb = nkc * NE * NF, ik = NE * NF;
  double* const I = scratch(ibuf, static_cast<std::size_t>(nbc) * ikb);
  V2* const X = scratch(xbuf, static_cast<std::size_t>(ikb));
  const bool b1 = nbc == 1, k1 = nkc == 1;
  bool addi = false;
  // The recurrences' values: on the stack for the unrolled classes, in
  // scratch of the thread for the larger ones ((ff|ff) takes 1.5 MB).
  constexpr bool unr = NE * NF <= VrrUnroll;
  using WT = VrrW<L, NE, NF>;
  std::conditional_t<unr, WT, char> wloc;
  WT* wp = nullptr;
  if constexpr (unr) {
    wp = &wloc;
  } else {
    thread_local std::vector<V2> wbuf;
    wp = reinterpret_cast<WT*>(scratch(wbuf, sizeof(WT) / sizeof(V2)));
  }
  WT& W = *wp;
  V2 F[L + 1];
  // 1 / (2 eta) of each ket pair.
  thread_local std::vector<double> oebuf;
  double* const oe = scratch(oebuf, static_cast<std::size_t>(Ket.NP));
  for (int q = 0; q < Ket.NP; ++q) oe[q] = 0.5 / Ket.Zeta[q];
  for (int p = 0; p < Bra.NP; ++p) {
    const double zeta = Bra.Zeta[p], kb = Bra.K[p] * (b1 ? Bra.W[0][p] : 1.0), kwb = Bra.KW[p], o2z = 0.5 / zeta;
    const double* P = &Bra.P[3 * p];
    const double* PA = &Bra.PA[3 * p];
    bool adds = b1 && addi;
    // The ket pairs that survive the screening with p, two at a time (lane
    // l of the recurrences holds ket pair ql[l], 1 / (zeta + eta) in ol[l]);
    // an odd one out goes with a lane of zeros.
    int ql[2], nl = 0;
    double ol[2], rl[2];
    auto run = [&]() {
      V2 wp[3], qc[3], wq[3], roz, o2e, roe, o2s, wk[OSMaxSub * OSMaxSub];
      double tl[2], pf[2];
      for (int l = 0; l < 2; ++l) {
        const int q = ql[l < nl ? l : 0];
        const double eta = Ket.Zeta[q], os = ol[l < nl ? l : 0], rs = rl[l < nl ? l : 0];
        const double* Q = &Ket.P[3 * q];
        const double pq[3] = {P[0] - Q[0], P[1] - Q[1], P[2] - Q[2]};
        tl[l] = zeta * eta * os * (pq[0] * pq[0] + pq[1] * pq[1] + pq[2] * pq[2]);
        pf[l] = l < nl ? kb * Ket.K[q] * (k1 ? Ket.W[0][q] : 1.0) * rs : 0.0;
        for (int x = 0; x < 3; ++x) {
          wp[x][l] = -eta * os * pq[x];
          qc[x][l] = Ket.PA[3 * q + x];
          wq[x][l] = zeta * os * pq[x];
        }
        roz[l] = eta * os, o2e[l] = oe[q], roe[l] = zeta * os, o2s[l] = 0.5 * os;
        for (int k = 0; k < nkc; ++k) wk[k][l] = l < nl ? (k1 ? 1.0 : Ket.W[k][q]) : 0.0;
      }
      boyspf2(L, tl, pf, F);
      if constexpr (unr)
        vrr<LB, LK>(F, PA, wp, qc, wq, o2z, roz, o2e, roe, o2s, W);
      else
        vrrgen<LB, LK>(F, PA, wp, qc, wq, o2z, roz, o2e, roe, o2s, W);
      for (int k = 0; k < nkc; ++k) axpyblk2<NF>(adds, wk[k], &W[0][0][0], X + k * ik, e0, NE, klo[k], khi[k]);
      adds = true;
      nl = 0;
    };
    for (int q = 0; q < Ket.NP; ++q) {
      const double os = 1.0 / (zeta + Ket.Zeta[q]), rs = std::sqrt(os);
      if (kwb * Ket.KW[q] * rs < Prec) continue;
      ql[nl] = q, ol[nl] = os, rl[nl] = rs, ++nl;
      if (nl == 2) run();
    }
    if (nl > 0) run();
    if (!adds) continue;  // every primitive quartet of p screened out
    if (!b1)
      for (int b = 0; b < nbc; ++b)
        for (int k = 0; k < nkc; ++k)
          axpyblk<NF>(addi, Bra.W[b][p], X + k * ik, I + b * ikb + k * ik, blo[b], bhi[b], klo[k], khi[k]);
    addi = true;
  }
  if (b1 && addi)
    for (int k = 0; k < nkc; ++k) axpyblk<NF>(false, 1.0, X + k * ik, I + k * ik, e0, NE, klo[k], khi[k]);
  if (!addi) std::fill(I, I + nbc * ikb, 0.0);

  // Horizontal recurrences on the bra (rows of ket components), then on the
  // ket of each row, into the block.
  const int n2 = Bra.NF2, n3 = Ket.NF1, n4 = Ket.NF2;
  const long n34 = static_cast<long>(n3) * n4;
  double bt[100 * MaxNw];
  for (int b = 0; b < nbc; ++b) {
    const int la = Bra.La[b], lb = Bra.Lb[b];
    const int o1 = Bra.Oa[b], o2 = Bra.Ob[b];
    const int na = nfun(la), nb = nfun(lb);
    for (int k = 0; k < nkc; ++k) {
      const int lc = Ket.La[k], ld = Ket.Lb[k];
      const int o3 = Ket.Oa[k], o4 = Ket.Ob[k];
      const int nw = khi[k] - klo[k];
      // Rows (a, b| of the ket components of levels lc .. lc + ld.
      const double* rows = I + b * ikb + k * ik + blo[b] * NF + klo[k];
      int rs = NF;
      if (lb > 0) {
        HrrRows[la][lb](Bra.AB, rows, NF, nw, bt);
        rows = bt, rs = nw;
      }
      HrrKets[lc][ld](Ket.AB, rows, rs, na, nb, Out + ((o1 * n2 + o2) * n34 + o3 * n4 + o4), n2 * n34, n34, n4);
    }
  }
}

using QFun = void (*)(const OSPair&, const OSPair&, double, double*);
// The classes by the levels of bra and ket, [LB][LK]: where either reaches 5
// (a pair of f with d or f) only those with the higher level on the bra
// (erios turns the others round).
template <int LB, int LK>
constexpr QFun qent() {
  if constexpr (LK > LB && LK >= 5)
    return nullptr;
  else
    return quartet<LB, LK>;
}
template <int... I>
constexpr std::array<QFun, 49> qtab(std::integer_sequence<int, I...>) {
  return {qent<I / 7, I % 7>()...};
}
constexpr std::array<QFun, 49> QTab = qtab(std::make_integer_sequence<int, 49>{});

}  // namespace

int osnf(const OSShl& S) {
  int n = 0;
  for (int l : S.L) n += nfun(l);
  return n;
}

void boysf(int MMax, double T, double* F) { boyspf(std::min(MMax, MaxM), T, 1.0, F); }

const double* boysrow(int g) { return boystab() + g * NJ; }

int oskey(const OSPair& P) { return P.Made ? 2 * P.NP + (P.La.size() > 1 ? 1 : 0) : -1; }

bool osown(const OSPair& Bra, const OSPair& Ket) { return osown(oskey(Bra), oskey(Ket)); }

void ospair(const OSShl& S1, const OSShl& S2, OSPair& Out) {
  Out = OSPair{};
  Out.Made = true;
  double ab2 = 0.0;
  for (int x = 0; x < 3; ++x) {
    Out.AB[x] = S1.O[x] - S2.O[x];
    ab2 += Out.AB[x] * Out.AB[x];
  }
  const int n1 = static_cast<int>(S1.L.size()), n2 = static_cast<int>(S2.L.size());
  for (int i = 0, oa = 0; i < n1; oa += nfun(S1.L[i]), ++i)
    for (int j = 0, ob = 0; j < n2; ob += nfun(S2.L[j]), ++j) {
      Out.La.push_back(S1.L[i]);
      Out.Lb.push_back(S2.L[j]);
      Out.Oa.push_back(oa);
      Out.Ob.push_back(ob);
    }
  for (int l : S1.L) Out.LMax1 = std::max(Out.LMax1, l);
  for (int l : S2.L) Out.LMax2 = std::max(Out.LMax2, l);
  Out.NF1 = osnf(S1), Out.NF2 = osnf(S2);
  const int nc = n1 * n2;
  Out.W.assign(nc, {});
  const double lneps = std::log(std::numeric_limits<double>::epsilon());
  const double kfac = 5.91496717279561287782;  // sqrt(2) pi^(5/4)
  auto cmax = [](const OSShl& S, std::size_t i) {
    double m = 0.0;
    for (const std::vector<double>& c : S.C) m = std::max(m, std::abs(c[i]));
    return m;
  };
  for (size_t i = 0; i < S1.Alpha.size(); ++i)
    for (size_t j = 0; j < S2.Alpha.size(); ++j) {
      const double a = S1.Alpha[i], b = S2.Alpha[j], z = a + b, r = a * b / z;
      const double c1 = cmax(S1, i), c2 = cmax(S2, j);
      if (c1 == 0.0 || c2 == 0.0) continue;
      // The product of the two primitives is negligible (as libint2 drops it).
      if (-r * ab2 + std::log(c1) + std::log(c2) < lneps) continue;
      Out.Zeta.push_back(z);
      for (int x = 0; x < 3; ++x) {
        const double P = ab2 == 0.0 ? S1.O[x] : (a * S1.O[x] + b * S2.O[x]) / z;
        Out.P.push_back(P);
        Out.PA.push_back(P - S1.O[x]);
      }
      const double k = kfac * std::exp(-r * ab2) / z;
      Out.K.push_back(k);
      double wm = 0.0;
      for (int c = 0; c < nc; ++c) {
        const double w = S1.C[c / n2][i] * S2.C[c % n2][j];
        Out.W[c].push_back(w);
        wm = std::max(wm, std::abs(w));
      }
      Out.KW.push_back(std::abs(k) * wm);
      ++Out.NP;
    }
}

void erios(const OSPair& Bra, const OSPair& Ket, double Prec, double* Out) {
  // The recurrences run once per bra primitive pair and two ket pairs: with
  // the pairs the other way round (Ket|Bra) fewer runs may do, the lanes
  // less often half empty; the block is then transposed.
  auto runs = [](const OSPair& X, const OSPair& Y) { return X.NP * ((Y.NP + 1) / 2); };
  const int lb = Bra.LMax1 + Bra.LMax2, lk = Ket.LMax1 + Ket.LMax2;
  const bool turn = std::max(lb, lk) >= 5 && lb != lk ? lk > lb : runs(Ket, Bra) < runs(Bra, Ket);
  if (turn) {
    const long n12 = static_cast<long>(Bra.NF1) * Bra.NF2, n34 = static_cast<long>(Ket.NF1) * Ket.NF2;
    thread_local std::vector<double> tb;
    double* const t = scratch(tb, static_cast<std::size_t>(n12 * n34));
    QTab[lk * 7 + lb](Ket, Bra, Prec, t);
    for (long i = 0; i < n12; ++i)
      for (long j = 0; j < n34; ++j) Out[i * n34 + j] = t[j * n12 + i];
    return;
  }
  QTab[lb * 7 + lk](Bra, Ket, Prec, Out);
}

}  // namespace mrv
