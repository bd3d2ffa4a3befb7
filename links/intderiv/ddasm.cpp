// The second-derivative work of a primitive quartet: the kernels that turn
// a root's 2D integrals into their first and second derivatives by the
// centres of shells 1 to 3 (D2XYZA, D2XYZAB, D2XYZAC, D2XYZABC), the
// per-primitive driver (DDPrim) and the assembly into the quartet's 78
// second derivatives (DDAsm).
//
// A derivative is never formed by raising a power: by the Rys recurrence,
// 2 zeta_X I(power of X + 1) - n I(power of X - 1) is a shift term times I
// plus lowering terms, so every array keeps the shape of the plain quartet.
#include <algorithm>
#include <cmath>

#include "intderiv.h"
#include "util/ints/rysd.h"

namespace mrv {

namespace {

// The kernel of every pattern.  Cent: bit 0 centre A (shell 1), bit 1 B
// (shell 2), bit 2 C (shell 3).  With Comb the second centre lies on A's
// atom: D_A gets D_A + D_Y and S_AA gets S_AA + 2 S_AY + S_YY.
void d2xyz(const RysCom& R, double U, DDWork& W, int S, int Cent, bool Comb) {
  const double* w = R.IpDrv.data() - 1;  // w[n]: word n
  const int L[4] = {R.Max[0], R.Max[1], R.Max[2], R.Max[3]};
  const int st[4] = {64, 16, 4, 1};
  const int s0 = S - 1;
  const double lam[3] = {w[3] * U, w[4] * U, w[5] * U};
  const double kap[3][4] = {{-w[4] - lam[0] * w[1], w[3] - lam[0] * w[1], lam[0] * w[2], lam[0] * w[2]},
                            {w[4] - lam[1] * w[1], -w[3] - lam[1] * w[1], lam[1] * w[2], lam[1] * w[2]},
                            {lam[2] * w[1], lam[2] * w[1], -w[6] - lam[2] * w[2], w[5] - lam[2] * w[2]}};
  double C[3][3];
  for (int m = 0; m < 3; ++m) {
    C[0][m] = w[10 + m] + lam[0] * w[7 + m];
    C[1][m] = lam[1] * w[7 + m] - w[10 + m];
    C[2][m] = w[13 + m] - lam[2] * w[7 + m];
  }
  // d C_X / d Y = 2 zeta_X kappa_Y at the shell of X (shells 1, 2, 3 carry
  // A, B, C).
  auto cross = [&](int X, int Y) { return w[16 + X] * kap[Y][X]; };
  int cs[3], nc = 0;
  for (int c = 0; c < 3; ++c)
    if (Cent & (1 << c)) cs[nc++] = c;
  // The operator of centre X applied to F at the padded position p of the
  // powers e.
  auto op = [&](int X, const double* F, int p, const int (&e)[4]) {
    double v = 0.0;
    for (int s = 0; s < 4; ++s)
      if (e[s]) v += e[s] * kap[X][s] * F[p - st[s]];
    return v;
  };
  // Pair index of (X, Y), X <= Y: AA AB AC BB BC CC.
  auto pix = [](int X, int Y) { return X == 0 ? Y : X == 1 ? 2 + Y : 5; };
  for (int m = 0; m < 3; ++m) {
    double* I = W.A[m].data() + s0;
    // Step 1: first derivatives, padded.
    for (int c = 0; c < nc; ++c) {
      const int X = cs[c];
      double* D = W.A[3 + 3 * X + m].data() + s0;
      for (int i = 0; i < L[0]; ++i)
        for (int j = 0; j < L[1]; ++j)
          for (int k = 0; k < L[2]; ++k)
            for (int l = 0; l < L[3]; ++l) {
              const int e[4] = {i, j, k, l}, p = 64 * i + 16 * j + 4 * k + l;
              D[p] = C[X][m] * I[p] + op(X, I, p, e);
            }
    }
    // Step 2: second derivatives, packed.
    // With Comb only the shared atom's pair (into S_AA).
    for (int a = 0; a < (Comb ? 1 : nc); ++a)
      for (int b = a; b < (Comb ? 1 : nc); ++b) {
        const int X = cs[a], Y = cs[b];
        const double* DY = W.A[3 + 3 * Y + m].data() + s0;
        double* SXY = W.A[12 + 6 * m + pix(X, Y)].data() + s0;
        const double cxy = cross(X, Y);
        int q = 0;
        for (int i = 0; i < L[0]; ++i)
          for (int j = 0; j < L[1]; ++j)
            for (int k = 0; k < L[2]; ++k)
              for (int l = 0; l < L[3]; ++l, ++q) {
                const int e[4] = {i, j, k, l}, p = 64 * i + 16 * j + 4 * k + l;
                SXY[q] = C[X][m] * DY[p] + cxy * I[p] + op(X, DY, p, e);
                if (Comb && X == 0) {
                  // The shared atom: S_AA + 2 S_AY + S_YY.
                  const int Y2 = cs[1];
                  const double* D2 = W.A[3 + 3 * Y2 + m].data() + s0;
                  const double say = C[0][m] * D2[p] + cross(0, Y2) * I[p] + op(0, D2, p, e);
                  const double syy = C[Y2][m] * D2[p] + cross(Y2, Y2) * I[p] + op(Y2, D2, p, e);
                  SXY[q] += 2.0 * say + syy;
                }
              }
      }
    // Step 3: compaction in place, in increasing order.
    auto pack = [&](double* F, const double* Add) {
      int q = 0;
      for (int i = 0; i < L[0]; ++i)
        for (int j = 0; j < L[1]; ++j)
          for (int k = 0; k < L[2]; ++k)
            for (int l = 0; l < L[3]; ++l, ++q) {
              const double v = F[64 * i + 16 * j + 4 * k + l];
              F[q] = Add ? v + Add[q] : v;
            }
    };
    pack(I, nullptr);
    if (Comb) {
      double* DY = W.A[3 + 3 * cs[1] + m].data() + s0;
      pack(DY, nullptr);
      pack(W.A[3 + m].data() + s0, DY);
    } else {
      for (int c = 0; c < nc; ++c) pack(W.A[3 + 3 * cs[c] + m].data() + s0, nullptr);
    }
  }
}

}  // namespace

void D2XYZA(const RysCom& R, double RhoT2, DDWork& W, int S) { d2xyz(R, RhoT2, W, S, 1, false); }
void D2XYZAB(const RysCom& R, double RhoT2, DDWork& W, int S, int Comb) { d2xyz(R, RhoT2, W, S, 3, Comb != 0); }
void D2XYZAC(const RysCom& R, double RhoT2, DDWork& W, int S, int Comb) { d2xyz(R, RhoT2, W, S, 5, Comb != 0); }
void D2XYZABC(const RysCom& R, double RhoT2, DDWork& W, int S) { d2xyz(R, RhoT2, W, S, 7, false); }

void DDPrim(RysCom& R, int IPatt, int NRoots, int& NRDone, const double* URoot, const double* WRoot, double TwoRho,
            double PreF, DDWork& W) {
  NRDone = 0;
  const int O = R.Max[0] * R.Max[1] * R.Max[2] * R.Max[3];
  int S = 1 - O;
  for (int r = 0; r < NRoots; ++r) {
    const double u = URoot[r] * TwoRho, wf = WRoot[r] * PreF;
    ++NRDone;
    S += O;
    getip2(R, r, 0, 1.0, W.A[0].data() + S - 1);
    getip2(R, r, 1, 1.0, W.A[1].data() + S - 1);
    getip2(R, r, 2, wf, W.A[2].data() + S - 1);
    switch (IPatt) {
      case 2:
        D2XYZAC(R, u, W, S, 0);
        break;
      case 3:
        D2XYZAC(R, u, W, S, 1);
        break;
      case 4:
        D2XYZAB(R, u, W, S, 0);
        break;
      case 5:
        D2XYZA(R, u, W, S);
        break;
      case 6:
        D2XYZAB(R, u, W, S, 1);
        break;
      default:
        D2XYZABC(R, u, W, S);
        break;
    }
  }
}

namespace {

// The assembly for the centres Cs (0 A, 1 B, 2 C), NR roots.
template <int NR>
void ddasm(const RysCom& R, const int* Cs, int NCs, const DDWork& W, double PreF, double* FCQ) {
  const int O = R.Max[0] * R.Max[1] * R.Max[2] * R.Max[3];
  const double* I[3] = {W.A[0].data(), W.A[1].data(), W.A[2].data()};
  const double* D[3][3];
  for (int c = 0; c < 3; ++c)
    for (int m = 0; m < 3; ++m) D[c][m] = W.A[3 + 3 * c + m].data();
  auto pix = [](int X, int Y) { return X == 0 ? Y : X == 1 ? 2 + Y : 5; };
  const double cut = R.DfCuts[3];
  double acc[12][12] = {};
  const int* pos = R.ElPos.data();
  for (int n = 0; n < R.NEl; ++n, pos += 3) {
    const double dc = R.ElW[n];
    const double t = PreF * dc;
    if (t > -cut && t < cut) continue;
    const int e[3] = {pos[0], pos[1], pos[2]};
    for (int a = 0; a < NCs; ++a) {
      const int X = Cs[a];
      for (int b = 0; b < NCs; ++b) {
        const int Y = Cs[b];
        // Same direction, X <= Y.
        if (X <= Y)
          for (int d = 0; d < 3; ++d) {
            const int d1 = (d + 1) % 3, d2 = (d + 2) % 3;
            const double* Sd = W.A[12 + 6 * d + pix(X, Y)].data();
            double s = 0.0;
            for (int r = 0; r < NR; ++r) {
              const int o = r * O;
              s += Sd[e[d] + o] * I[d1][e[d1] + o] * I[d2][e[d2] + o];
            }
            acc[4 * d + X][4 * d + Y] += dc * s;
          }
        // Two directions d < f.
        for (int d = 0; d < 3; ++d)
          for (int f = d + 1; f < 3; ++f) {
            const int g = 3 - d - f;
            double s = 0.0;
            for (int r = 0; r < NR; ++r) {
              const int o = r * O;
              s += D[X][d][e[d] + o] * D[Y][f][e[f] + o] * I[g][e[g] + o];
            }
            acc[4 * d + X][4 * f + Y] += dc * s;
          }
      }
    }
  }
  for (int r = 0; r < 12; ++r)
    for (int s = r; s < 12; ++s)
      if (acc[r][s] != 0.0) FCQ[fcqw(r + 1, s + 1) - 1] += acc[r][s];
}

}  // namespace

void DDAsm(const RysCom& R, int IPatt, int NRDone, const DDWork& W, double PreF, double* FCQ) {
  static const int abc[3] = {0, 1, 2}, ac[2] = {0, 2}, ab[2] = {0, 1}, a[1] = {0};
  const int* cs = abc;
  int ncs = 3;
  switch (IPatt) {
    case 2:
      cs = ac, ncs = 2;
      break;
    case 4:
      cs = ab, ncs = 2;
      break;
    case 3:
    case 5:
    case 6:
      cs = a, ncs = 1;
      break;
    default:
      break;
  }
  switch (NRDone) {
#define DDCASE(n) \
  case n:         \
    return ddasm<n>(R, cs, ncs, W, PreF, FCQ);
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

}  // namespace mrv
