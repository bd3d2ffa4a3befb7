// The second-derivative work of a primitive quartet: the kernel that
// turns the Rys recurrence of each root into the 2D integrals and their
// first and second derivatives by the centres of shells 1 to 3 (DDPrim,
// compiled for every combination of the four shell types) and the
// assembly into the quartet's 78 second derivatives (DDAsm).
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>

#include "intderiv.h"
#include "util/ints/rysd.h"

namespace mrv {

namespace {

// The sets of one primitive quartet for shell types L1..L4 (the loops'
// bounds known at compile time).  For each root and direction: the Rys
// recurrence G(n, m), n <= L1 + L2 + 2, m <= L3 + L4 + 2 (the bra shells
// and ket shell 3 raised by two for the second derivatives), the transfer
// to the ket shells, then to the bra shells, then at e <= l the plain set,
// the first derivatives by the centres of the pattern (d/dA of
// (x - A)^e exp(-a (x - A)^2) is 2a e+1 - e e-1) and the second
// derivatives (d2/dA2: 4a^2 e+2 - 2a(2e + 1) e + e(e - 1) e-2; d2/dAdB the
// product of the two first-derivative operators).  Cent: bit 0 A, 1 B,
// 2 C; Fold 1 or 2: B or C lies on A's atom, its derivatives are folded
// into A's (D_A + D_Y, S_AA + 2 S_AY + S_YY) and A's arrays alone written.
template <int L1, int L2, int L3, int L4>
void ddzt(const RysCom& R, int Cent, int Fold, int NRoots, const double* WRoot, double PreF, DDWork& W) {
  constexpr int N = L1 + L2 + 2, M = L3 + L4 + 2;
  constexpr int S4 = L4 + 1, S3 = (L3 + 1) * S4, S2 = (L2 + 1) * S3, BLK = (L1 + 1) * S2;
  const double a1 = 2.0 * R.Alpha[0], a2 = 2.0 * R.Alpha[1], a3 = 2.0 * R.Alpha[2];
  const bool hb = (Cent & 2) || Fold == 1, hc = (Cent & 4) || Fold == 2;
  // t[e1 + 2][e2 + 2][e3 + 2][e4], e1 <= L1 + 2, e2 <= L2 + 2, e1 + e2 <= N,
  // e3 <= L3 + 2, e4 <= L4; the two planes below power 0 of shells 1 to 3
  // are never written and stay zero, so the lowering terms need no test.
  // Each thread makes the set of these shell types at its first quartet of
  // them (zeroed): a static array of all 256 combinations (1.4 MB) would be
  // cleared at the start of every process that loads this code.
  struct TSet {
    double v[L1 + 5][L2 + 5][L3 + 5][L4 + 1];
  };
  static thread_local std::unique_ptr<TSet> ts;
  if (!ts) ts = std::make_unique<TSet>();
  auto& t = ts->v;
  for (int r = 0; r < NRoots; ++r) {
    for (int d = 0; d < 3; ++d) {
      rys2d<N, M, L1 + 2, L2 + 2, L3 + 2, L4, 2>(R, r, d, d == 2 ? PreF * WRoot[r] : 1.0, t);
      const size_t o = static_cast<size_t>(r) * BLK;
      double* x0 = W.A(d) + o;
      double* dA = W.A(3 + d) + o;
      double* dB = W.A(6 + d) + o;
      double* dC = W.A(9 + d) + o;
      double* sv[6];
      for (int p = 0; p < 6; ++p) sv[p] = W.A(12 + 6 * d + p) + o;
      for (int e1 = 0; e1 <= L1; ++e1)
        for (int e2 = 0; e2 <= L2; ++e2)
          for (int e3 = 0; e3 <= L3; ++e3)
            for (int e4 = 0; e4 <= L4; ++e4) {
              const int pos = e1 * S2 + e2 * S3 + e3 * S4 + e4;
              // t at e + (i, j, l) on shells 1, 2, 3 (0 below power 0).
              auto T = [&](int i, int j, int l) { return t[e1 + 2 + i][e2 + 2 + j][e3 + 2 + l][e4]; };
              const double t0 = T(0, 0, 0);
              x0[pos] = t0;
              // The first-derivative operator of shell 1, 2 or 3 on t at an
              // offset of the other shells.
              auto d1 = [&](int j, int l) { return a1 * T(1, j, l) - e1 * T(-1, j, l); };
              auto d2 = [&](int i, int l) { return a2 * T(i, 1, l) - e2 * T(i, -1, l); };
              auto d3 = [&](int i, int j) { return a3 * T(i, j, 1) - e3 * T(i, j, -1); };
              const double vA = d1(0, 0);
              const double sAA = a1 * a1 * T(2, 0, 0) - a1 * (2 * e1 + 1) * t0 + e1 * (e1 - 1) * T(-2, 0, 0);
              if (Fold == 1) {
                const double vB = d2(0, 0);
                const double sAB = a1 * d2(1, 0) - e1 * d2(-1, 0);
                const double sBB = a2 * a2 * T(0, 2, 0) - a2 * (2 * e2 + 1) * t0 + e2 * (e2 - 1) * T(0, -2, 0);
                dA[pos] = vA + vB;
                sv[0][pos] = sAA + 2.0 * sAB + sBB;
                continue;
              }
              if (Fold == 2) {
                const double vC = d3(0, 0);
                const double sAC = a1 * d3(1, 0) - e1 * d3(-1, 0);
                const double sCC = a3 * a3 * T(0, 0, 2) - a3 * (2 * e3 + 1) * t0 + e3 * (e3 - 1) * T(0, 0, -2);
                dA[pos] = vA + vC;
                sv[0][pos] = sAA + 2.0 * sAC + sCC;
                continue;
              }
              dA[pos] = vA;
              sv[0][pos] = sAA;
              if (hb) {
                dB[pos] = d2(0, 0);
                sv[1][pos] = a1 * d2(1, 0) - e1 * d2(-1, 0);
                sv[3][pos] = a2 * a2 * T(0, 2, 0) - a2 * (2 * e2 + 1) * t0 + e2 * (e2 - 1) * T(0, -2, 0);
              }
              if (hc) {
                dC[pos] = d3(0, 0);
                sv[2][pos] = a1 * d3(1, 0) - e1 * d3(-1, 0);
                sv[5][pos] = a3 * a3 * T(0, 0, 2) - a3 * (2 * e3 + 1) * t0 + e3 * (e3 - 1) * T(0, 0, -2);
              }
              if (hb && hc) sv[4][pos] = a2 * d3(0, 1) - e2 * d3(0, -1);
            }
    }
  }
}

using DDFn = void (*)(const RysCom&, int, int, int, const double*, double, DDWork&);

template <int... I>
constexpr std::array<DDFn, 256> ddtab(std::integer_sequence<int, I...>) {
  return {&ddzt<I / 64, (I / 16) % 4, (I / 4) % 4, I % 4>...};
}
constexpr std::array<DDFn, 256> DDTab = ddtab(std::make_integer_sequence<int, 256>{});

}  // namespace

void DDPrim(RysCom& R, int IPatt, int NRoots, int& NRDone, const double* WRoot, double PreF, DDWork& W) {
  const int cent = IPatt == 2 ? 5 : IPatt == 4 ? 3 : IPatt == 5 ? 1 : IPatt == 3 ? 5 : IPatt == 6 ? 3 : 7;
  const int fold = IPatt == 6 ? 1 : IPatt == 3 ? 2 : 0;
  const int l1 = R.Max[0] - 1, l2 = R.Max[1] - 1, l3 = R.Max[2] - 1, l4 = R.Max[3] - 1;
  DDTab[64 * l1 + 16 * l2 + 4 * l3 + l4](R, cent, fold, NRoots, WRoot, PreF, W);
  NRDone = NRoots;
}

namespace {

// The assembly for the centres of the mask CS (bit 0 A, 1 B, 2 C), NR
// roots.  An element (component quartet) n of weight w_n at the packed
// positions (ex, ey, ez) adds, over the roots, S_XY along d times the
// factors of the other two directions to the pair's same-direction
// element, and D_X along d times D_Y along f times the factor of the third
// direction to the mixed element.  The sums are taken in two steps: the
// elements are spread by their weights over the packed positions of one
// direction (G_d: w I I at the position along d; K_dfY: w I_g D_Y along f
// at the position along d), then each array of the derivatives is
// contracted with them position by position.  The first step costs a few
// operations an element and root whatever the number of centres' pairs.
template <int NR, int CS>
void ddasm(const RysCom& R, DDWork& W, double PreF, double* FCQ) {
  constexpr int St = DDWork::Stride;
  const int O = R.Max[0] * R.Max[1] * R.Max[2] * R.Max[3], on = O * NR;
  // W.A(k) at k St from a: I x y z 0-2, D_c along m 3 + 3c + m, S along m
  // of pair p 12 + 6m + p.  The sums at k St from g: G_d at d (0-2), K by
  // pair (0 x by y, 1 x by z, 2 y by z) of centre Y at 3 + 3 pair + Y.
  const double* a = W.A(0);
  double* g = W.G(0);
  for (int k = 0; k < 12; ++k) std::fill(g + k * St, g + k * St + on, 0.0);
  const double cut = R.DfCuts[3];
  const int* pos = R.ElPos.data();
  for (int n = 0; n < R.NEl; ++n, pos += 3) {
    const double dc = R.ElW[n];
    const double t = PreF * dc;
    if (t > -cut && t < cut) continue;
    const int ex = pos[0], ey = pos[1], ez = pos[2];
    for (int r = 0; r < NR; ++r) {
      const int o = r * O, px = ex + o, py = ey + o, pz = ez + o;
      const double x = a[px], y = a[St + py], z = a[2 * St + pz];
      const double u = dc * z, v = dc * y, w = dc * x;
      g[px] += u * y;
      g[St + py] += u * x;
      g[2 * St + pz] += v * x;
      for (int Y = 0; Y < 3; ++Y)
        if (CS & (1 << Y)) {
          const double dy = a[(4 + 3 * Y) * St + py], dz = a[(5 + 3 * Y) * St + pz];
          g[(3 + Y) * St + px] += u * dy;
          g[(6 + Y) * St + px] += v * dz;
          g[(9 + Y) * St + py] += w * dz;
        }
    }
  }
  auto pix = [](int X, int Y) { return X == 0 ? Y : X == 1 ? 2 + Y : 5; };
  double acc[12][12] = {};
  for (int i = 0; i < on; ++i) {
    for (int d = 0; d < 3; ++d) {
      const double gd = g[d * St + i];
      for (int X = 0; X < 3; ++X)
        for (int Y = X; Y < 3; ++Y)
          if ((CS & (1 << X)) && (CS & (1 << Y))) acc[4 * d + X][4 * d + Y] += a[(12 + 6 * d + pix(X, Y)) * St + i] * gd;
    }
    for (int X = 0; X < 3; ++X)
      if (CS & (1 << X)) {
        const double dx = a[(3 + 3 * X) * St + i], dy = a[(4 + 3 * X) * St + i];
        for (int Y = 0; Y < 3; ++Y)
          if (CS & (1 << Y)) {
            acc[X][4 + Y] += dx * g[(3 + Y) * St + i];
            acc[X][8 + Y] += dx * g[(6 + Y) * St + i];
            acc[4 + X][8 + Y] += dy * g[(9 + Y) * St + i];
          }
      }
  }
  for (int r = 0; r < 12; ++r)
    for (int s = r; s < 12; ++s)
      if (acc[r][s] != 0.0) FCQ[fcqw(r + 1, s + 1) - 1] += acc[r][s];
}

template <int CS>
void ddasmr(const RysCom& R, int NRDone, DDWork& W, double PreF, double* FCQ) {
  switch (NRDone) {
#define DDCASE(n) \
  case n:         \
    return ddasm<n, CS>(R, W, PreF, FCQ);
    DDCASE(1)
    DDCASE(2)
    DDCASE(3)
    DDCASE(4)
    DDCASE(5)
    DDCASE(6)
    DDCASE(7)
    DDCASE(8)
#undef DDCASE
    default:
      return;
  }
}

}  // namespace

void DDAsm(const RysCom& R, int IPatt, int NRDone, DDWork& W, double PreF, double* FCQ) {
  switch (IPatt) {
    case 2:
      return ddasmr<5>(R, NRDone, W, PreF, FCQ);
    case 4:
      return ddasmr<3>(R, NRDone, W, PreF, FCQ);
    case 3:
    case 5:
    case 6:
      return ddasmr<1>(R, NRDone, W, PreF, FCQ);
    default:
      return ddasmr<7>(R, NRDone, W, PreF, FCQ);
  }
}

}  // namespace mrv
