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

// The lowering table of the packed layout of the quartet's Max words 1-4
// (kept while the shell types stay the same).
void lowtab(const RysCom& R, DDWork& W) {
  const int L[4] = {R.Max[0], R.Max[1], R.Max[2], R.Max[3]};
  const int key = ((L[0] * 8 + L[1]) * 8 + L[2]) * 8 + L[3];
  if (W.Key == key) return;
  const int o = L[0] * L[1] * L[2] * L[3], sp[4] = {L[1] * L[2] * L[3], L[2] * L[3], L[3], 1};
  W.Nb.assign(4 * static_cast<size_t>(o), o);
  W.Ne.assign(4 * static_cast<size_t>(o), 0.0);
  int q = 0;
  for (int i = 0; i < L[0]; ++i)
    for (int j = 0; j < L[1]; ++j)
      for (int k = 0; k < L[2]; ++k)
        for (int l = 0; l < L[3]; ++l, ++q) {
          const int e[4] = {i, j, k, l};
          for (int s = 0; s < 4; ++s)
            if (e[s]) W.Nb[4 * q + s] = q - sp[s], W.Ne[4 * q + s] = e[s];
        }
  W.NbO = o;
  W.Key = key;
}

// The kernel of every pattern.  Cent: bit 0 centre A (shell 1), bit 1 B
// (shell 2), bit 2 C (shell 3).  With Comb the second centre lies on A's
// atom: D_A gets D_A + D_Y and S_AA gets S_AA + 2 S_AY + S_YY.
//
// The derivative operator of centre X on an array F is C_X F plus the
// lowering terms sum_s kappa_Xs e_s F(e - 1_s).  The kappas of a centre
// share their structure: with L_s = e_s F(e - 1_s),
//   op_A = Uab + lambda_A T,  op_B = -Uab + lambda_B T,  op_C = Uc - lambda_C T,
//   Uab = w3 L2 - w4 L1,  Uc = w5 L4 - w6 L3,  T = w2 (L3 + L4) - w1 (L1 + L2),
// so the four lowerings of an array are formed once and serve every centre.
// The work is done in the packed layout; the slot O of an array the
// lowering table reads stays zero (the table points there for a power 0).
void d2xyz(const RysCom& R, double U, DDWork& W, int S, int Cent, bool Comb) {
  const double* w = R.IpDrv.data() - 1;  // w[n]: word n
  const int L[4] = {R.Max[0], R.Max[1], R.Max[2], R.Max[3]};
  const int s0 = S - 1;
  const double lam[3] = {w[3] * U, w[4] * U, w[5] * U};
  // op_X = sa Uab + sc Uc + st T.
  const double sa[3] = {1.0, -1.0, 0.0}, sc[3] = {0.0, 0.0, 1.0}, st[3] = {lam[0], lam[1], -lam[2]};
  double C[3][3];
  for (int m = 0; m < 3; ++m) {
    C[0][m] = w[10 + m] + lam[0] * w[7 + m];
    C[1][m] = lam[1] * w[7 + m] - w[10 + m];
    C[2][m] = w[13 + m] - lam[2] * w[7 + m];
  }
  // d C_X / d Y = 2 zeta_X kappa_YX, kappa_YX the kappa of centre Y at the
  // shell of X (shells 1, 2, 3 carry A, B, C).
  const double kap[3][3] = {{-w[4] - lam[0] * w[1], w[3] - lam[0] * w[1], lam[0] * w[2]},
                            {w[4] - lam[1] * w[1], -w[3] - lam[1] * w[1], lam[1] * w[2]},
                            {lam[2] * w[1], lam[2] * w[1], -w[6] - lam[2] * w[2]}};
  auto cross = [&](int X, int Y) { return w[16 + X] * kap[Y][X]; };
  int cs[3], nc = 0;
  for (int c = 0; c < 3; ++c)
    if (Cent & (1 << c)) cs[nc++] = c;
  lowtab(R, W);
  const int O = W.NbO;
  const int* nb = W.Nb.data();
  const double* ne = W.Ne.data();
  const double w1 = w[1], w2 = w[2], w3 = w[3], w4 = w[4], w5 = w[5], w6 = w[6];
  // The lowering sums of F.
  struct Low {
    double Uab[256], Uc[256], T[256];
  };
  auto lower = [&](const double* F, Low& Lw) {
    for (int q = 0; q < O; ++q) {
      const int* n = nb + 4 * q;
      const double* e = ne + 4 * q;
      const double l1 = e[0] * F[n[0]], l2 = e[1] * F[n[1]], l3 = e[2] * F[n[2]], l4 = e[3] * F[n[3]];
      Lw.Uab[q] = w3 * l2 - w4 * l1;
      Lw.Uc[q] = w5 * l4 - w6 * l3;
      Lw.T[q] = w2 * (l3 + l4) - w1 * (l1 + l2);
    }
  };
  // Pair index of (X, Y), X <= Y: AA AB AC BB BC CC.
  auto pix = [](int X, int Y) { return X == 0 ? Y : X == 1 ? 2 + Y : 5; };
  double Ib[257];
  Low li, ld[3];
  for (int m = 0; m < 3; ++m) {
    // The factors packed, in place and into Ib.
    double* I = W.A[m].data() + s0;
    {
      int q = 0;
      for (int i = 0; i < L[0]; ++i)
        for (int j = 0; j < L[1]; ++j)
          for (int k = 0; k < L[2]; ++k)
            for (int l = 0; l < L[3]; ++l, ++q) Ib[q] = I[q] = I[64 * i + 16 * j + 4 * k + l];
      Ib[O] = 0.0;
    }
    lower(Ib, li);
    // First derivatives, into their arrays (slot O zeroed for the lowering:
    // it is the next root's, written after this one).
    double* D[3];
    for (int c = 0; c < nc; ++c) {
      const int X = cs[c];
      D[X] = W.A[3 + 3 * X + m].data() + s0;
      const double cx = C[X][m], a = sa[X], b = sc[X], t = st[X];
      for (int q = 0; q < O; ++q) D[X][q] = cx * Ib[q] + (a * li.Uab[q] + b * li.Uc[q] + t * li.T[q]);
      D[X][O] = 0.0;
      lower(D[X], ld[X]);
    }
    // Second derivatives.  With Comb only the shared atom's pair (into S_AA).
    for (int a = 0; a < (Comb ? 1 : nc); ++a)
      for (int b = a; b < (Comb ? 1 : nc); ++b) {
        const int X = cs[a], Y = cs[b];
        const double* DY = D[Y];
        const Low& lw = ld[Y];
        double* SXY = W.A[12 + 6 * m + pix(X, Y)].data() + s0;
        const double cxy = cross(X, Y), cx = C[X][m], ua = sa[X], uc = sc[X], ut = st[X];
        for (int q = 0; q < O; ++q)
          SXY[q] = cx * DY[q] + cxy * Ib[q] + (ua * lw.Uab[q] + uc * lw.Uc[q] + ut * lw.T[q]);
        if (Comb) {
          // The shared atom: S_AA + 2 S_AY + S_YY.
          const int Y2 = cs[1];
          const double* D2 = D[Y2];
          const Low& l2 = ld[Y2];
          const double c0y = cross(0, Y2), cyy = cross(Y2, Y2), cy = C[Y2][m];
          const double va = sa[Y2], vc = sc[Y2], vt = st[Y2];
          for (int q = 0; q < O; ++q) {
            const double say = cx * D2[q] + c0y * Ib[q] + (ua * l2.Uab[q] + uc * l2.Uc[q] + ut * l2.T[q]);
            const double syy = cy * D2[q] + cyy * Ib[q] + (va * l2.Uab[q] + vc * l2.Uc[q] + vt * l2.T[q]);
            SXY[q] += 2.0 * say + syy;
          }
        }
      }
    if (Comb)
      for (int q = 0; q < O; ++q) D[0][q] += D[cs[1]][q];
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
  const int O = R.Max[0] * R.Max[1] * R.Max[2] * R.Max[3], on = O * NR;
  const double* I[3] = {W.A[0].data(), W.A[1].data(), W.A[2].data()};
  const double* D[3][3];
  for (int c = 0; c < 3; ++c)
    for (int m = 0; m < 3; ++m) D[c][m] = W.A[3 + 3 * c + m].data();
  auto pix = [](int X, int Y) { return X == 0 ? Y : X == 1 ? 2 + Y : 5; };
  // G[d] at d on; K[p][Y] (p: 0 x by y, 1 x by z, 2 y by z) at (3 + 3 p + Y) on.
  double* g = W.G.data();
  std::fill(g, g + 12 * on, 0.0);
  double* G[3] = {g, g + on, g + 2 * on};
  double* K[3][3];
  for (int p = 0; p < 3; ++p)
    for (int Y = 0; Y < 3; ++Y) K[p][Y] = g + (3 + 3 * p + Y) * on;
  const double cut = R.DfCuts[3];
  const int* pos = R.ElPos.data();
  for (int n = 0; n < R.NEl; ++n, pos += 3) {
    const double dc = R.ElW[n];
    const double t = PreF * dc;
    if (t > -cut && t < cut) continue;
    const int ex = pos[0], ey = pos[1], ez = pos[2];
    for (int r = 0; r < NR; ++r) {
      const int o = r * O;
      const double x = I[0][ex + o], y = I[1][ey + o], z = I[2][ez + o];
      const double a = dc * z, b = dc * y, c = dc * x;
      G[0][ex + o] += a * y;
      G[1][ey + o] += a * x;
      G[2][ez + o] += b * x;
      for (int Y = 0; Y < 3; ++Y)
        if (CS & (1 << Y)) {
          const double dy = D[Y][1][ey + o], dz = D[Y][2][ez + o];
          K[0][Y][ex + o] += a * dy;
          K[1][Y][ex + o] += b * dz;
          K[2][Y][ey + o] += c * dz;
        }
    }
  }
  double acc[12][12] = {};
  for (int i = 0; i < on; ++i) {
    for (int d = 0; d < 3; ++d) {
      const double gd = G[d][i];
      for (int X = 0; X < 3; ++X)
        for (int Y = X; Y < 3; ++Y)
          if ((CS & (1 << X)) && (CS & (1 << Y))) acc[4 * d + X][4 * d + Y] += W.A[12 + 6 * d + pix(X, Y)][i] * gd;
    }
    for (int X = 0; X < 3; ++X)
      if (CS & (1 << X)) {
        const double dx = D[X][0][i], dy = D[X][1][i];
        for (int Y = 0; Y < 3; ++Y)
          if (CS & (1 << Y)) {
            acc[X][4 + Y] += dx * K[0][Y][i];
            acc[X][8 + Y] += dx * K[1][Y][i];
            acc[4 + X][8 + Y] += dy * K[2][Y][i];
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
