#include "util/ints/fstd.h"

#include <cmath>

#include "util/basis/purtab.h"

namespace mrv {

namespace {

// Hermite coefficients of a pair: E[a][b][t] for a <= NA, b <= NB from the
// distances PA, PB and h = 1/(2p).
template <int D1, int D2, int D3>
void hermite(double (&E)[D1][D2][D3], int NA, int NB, double PA, double PB, double H) {
  for (int a = 0; a <= NA; ++a)
    for (int b = 0; b <= NB; ++b)
      for (int t = 0; t < D3; ++t) E[a][b][t] = 0.0;
  E[0][0][0] = 1.0;
  for (int a = 0; a < NA; ++a)
    for (int t = 0; t <= a + 1; ++t)
      E[a + 1][0][t] = (t ? H * E[a][0][t - 1] : 0.0) + PA * E[a][0][t] + (t + 1 <= a ? (t + 1) * E[a][0][t + 1] : 0.0);
  for (int a = 0; a <= NA; ++a)
    for (int b = 0; b < NB; ++b)
      for (int t = 0; t <= a + b + 1; ++t)
        E[a][b + 1][t] = (t ? H * E[a][b][t - 1] : 0.0) + PB * E[a][b][t] +
                         (t + 1 <= a + b ? (t + 1) * E[a][b][t + 1] : 0.0);
}

// One table of root r along d: sum over t, u of Bra(e1, e2, t) (-1)^u
// G(t + u) Ket(e3, e4, u) at e1 g2 + e2 g3 + e3 g4 + e4 of Out.
void table(const RysCom& R, const double* G, const double (&Bra)[5][5][9], const double (&Ket)[5][4][8], double* Out,
           bool Add) {
  const int t1 = R.Max[0] - 1, t2 = R.Max[1] - 1, t3 = R.Max[2] - 1, t4 = R.Max[3] - 1;
  const int s4 = t4 + 1, s3 = (t3 + 1) * s4, s2 = (t2 + 1) * s3;
  const int umax = t3 + t4 + 1;  // a derivative raises the ket by one
  for (int e1 = 0; e1 <= t1; ++e1)
    for (int e2 = 0; e2 <= t2; ++e2) {
      double b[8];
      const int tm = e1 + e2 + 1;
      for (int u = 0; u <= umax; ++u) {
        double s = 0.0;
        for (int t = 0; t <= tm && t < 9; ++t) s += Bra[e1][e2][t] * G[t + u];
        b[u] = u % 2 ? -s : s;
      }
      for (int e3 = 0; e3 <= t3; ++e3)
        for (int e4 = 0; e4 <= t4; ++e4) {
          double s = 0.0;
          for (int u = 0; u <= e3 + e4 + 1 && u <= umax; ++u) s += b[u] * Ket[e3][e4][u];
          double& o = Out[e1 * s2 + e2 * s3 + e3 * s4 + e4];
          o = Add ? o + s : s;
        }
    }
}

// The differentiated tables of the slots (bit 0 A, 1 B, 2 C); Fold: the
// second centre's derivative added into slot 1 (C for pattern 3, B for 6).
void f1dgen(RysCom& R, FstCom& F, double Rho, int NRoots, const double* URoot, int Slots, int Fold) {
  const int t1 = R.Max[0] - 1, t2 = R.Max[1] - 1, t3 = R.Max[2] - 1, t4 = R.Max[3] - 1;
  const int nmax = R.Max[6], g = R.Max[0] * R.Max[1] * R.Max[2] * R.Max[3];
  const double a2 = 2.0 * R.Alpha[0], b2 = 2.0 * R.Alpha[1], c2 = 2.0 * R.Alpha[2];
  for (int d = 0; d < 3; ++d) {
    // The derivatives of the coefficients by A, B (bra) and C (ket).
    double DA[5][5][9] = {}, DB[5][5][9] = {}, DC[5][4][8] = {};
    const auto& E = F.EB[d];
    const auto& K = F.EK[d];
    for (int e1 = 0; e1 <= t1; ++e1)
      for (int e2 = 0; e2 <= t2; ++e2)
        for (int t = 0; t <= e1 + e2 + 1; ++t) {
          DA[e1][e2][t] = a2 * E[e1 + 1][e2][t] - (e1 ? e1 * E[e1 - 1][e2][t] : 0.0);
          DB[e1][e2][t] = b2 * E[e1][e2 + 1][t] - (e2 ? e2 * E[e1][e2 - 1][t] : 0.0);
        }
    for (int e3 = 0; e3 <= t3; ++e3)
      for (int e4 = 0; e4 <= t4; ++e4)
        for (int u = 0; u <= e3 + e4 + 1; ++u) DC[e3][e4][u] = c2 * K[e3 + 1][e4][u] - (e3 ? e3 * K[e3 - 1][e4][u] : 0.0);
    double KP[5][4][8] = {};
    for (int e3 = 0; e3 <= t3; ++e3)
      for (int e4 = 0; e4 <= t4; ++e4)
        for (int u = 0; u < 8; ++u) KP[e3][e4][u] = K[e3][e4][u];
    for (int r = 0; r < NRoots; ++r) {
      double* G = F.G1D[d][r];
      // One order past the driver's, for the raised index.
      const double t = 2.0 * Rho * URoot[r], pq = R.IpDrv[6 + d];
      G[nmax] = nmax >= 2 ? t * (pq * G[nmax - 1] - (nmax - 1) * G[nmax - 2]) : t * pq * G[nmax - 1];
      const size_t o = static_cast<size_t>(r) * g;
      double* s1 = &R.Xyzip1[static_cast<size_t>(3 + d) * XyzSec + o];
      double* s2 = &R.Xyzip1[static_cast<size_t>(6 + d) * XyzSec + o];
      double* s3 = &R.Xyzip1[static_cast<size_t>(9 + d) * XyzSec + o];
      if (Slots & 1) {
        table(R, G, DA, KP, s1, false);
        if (Fold == 3) table(R, G, E, DC, s1, true);
        if (Fold == 6) table(R, G, DB, KP, s1, true);
      }
      if (Slots & 2) table(R, G, DB, KP, s2, false);
      if (Slots & 4) table(R, G, E, DC, s3, false);
    }
  }
}

}  // namespace

bool f0init(RysCom& R, FstCom& F) {
  const int* lim = R.Limit.data();
  const int nroots = R.Max[6] / 2 + 1, nmax = R.Max[6];
  const int g = R.Max[0] * R.Max[1] * R.Max[2] * R.Max[3];
  if (nroots > 5 || nmax * nroots > 45 || g * nroots > 405) return false;
  const int s4 = R.Max[3], s3 = R.Max[2] * s4, s2 = R.Max[1] * s3;
  // The inner list: the component pairs of shells 3 and 4 in the order of
  // the canonical loop.
  int n = 0;
  const int last3 = R.Order[68 + R.Max[2] - 1], last4 = R.Order[68 + R.Max[3] - 1];
  for (int k = lim[7]; k <= last3; ++k)
    for (int l = lim[8]; l <= (lim[3] == 0 ? k : last4); ++l) {
      if (n >= 100) return false;
      F.IXIn[n] = ipowx(k) * s4 + ipowx(l);
      F.IYIn[n] = ipowy(k) * s4 + ipowy(l);
      F.IZIn[n] = ipowz(k) * s4 + ipowz(l);
      F.CIn[n] = cmpnrm(k) * cmpnrm(l);
      ++n;
    }
  F.NInn = n;
  // The outer list; the inner entries of an outer entry of the same pair
  // of shells twice end at its own pair.
  const int last1 = R.Order[68 + R.Max[0] - 1], last2 = R.Order[68 + R.Max[1] - 1];
  int m = 0;
  for (int i = lim[5]; i <= last1; ++i)
    for (int j = lim[6]; j <= (lim[0] == 0 ? i : last2); ++j) {
      if (m >= 100) return false;
      F.IXOut[m] = ipowx(i) * s2 + ipowx(j) * s3;
      F.IYOut[m] = ipowy(i) * s2 + ipowy(j) * s3;
      F.IZOut[m] = ipowz(i) * s2 + ipowz(j) * s3;
      F.COut[m] = cmpnrm(i) * cmpnrm(j);
      F.NInner[m] = lim[4] == 0 ? m + 1 : n;
      ++m;
    }
  F.NOuter = m;
  return true;
}

void f02ctr(RysCom& R, FstCom& F, int) {
  const double h = R.IpDrv[0];
  for (int d = 0; d < 3; ++d) hermite(F.EB[d], R.Max[0], R.Max[1], R.Ccpq[d][3 * d], R.Ccpq[d][3 * d + 1], h);
}

void f03ctr(RysCom& R, FstCom& F, int) {
  const double h = R.IpDrv[1];
  for (int d = 0; d < 3; ++d) hermite(F.EK[d], R.Max[2], R.Max[3] - 1, R.Ccpq[3 + d][3 * d], R.Ccpq[3 + d][3 * d + 1], h);
}

void f04ctr(RysCom& R, FstCom& F, int NRoots) {
  const int g = R.Max[0] * R.Max[1] * R.Max[2] * R.Max[3];
  for (int d = 0; d < 3; ++d)
    for (int r = 0; r < NRoots; ++r)
      table(R, F.G1D[d][r], F.EB[d], F.EK[d], &F.G2D[d][static_cast<size_t>(r) * g], false);
}

void f1dabc(RysCom& R, FstCom& F, double Rho, int N, const double* U) { f1dgen(R, F, Rho, N, U, 7, 0); }
void f1dac1(RysCom& R, FstCom& F, double Rho, int N, const double* U) { f1dgen(R, F, Rho, N, U, 5, 0); }
void f1dac2(RysCom& R, FstCom& F, double Rho, int N, const double* U) { f1dgen(R, F, Rho, N, U, 1, 3); }
void f1dab1(RysCom& R, FstCom& F, double Rho, int N, const double* U) { f1dgen(R, F, Rho, N, U, 3, 0); }
void f1da(RysCom& R, FstCom& F, double Rho, int N, const double* U) { f1dgen(R, F, Rho, N, U, 1, 0); }
void f1dab2(RysCom& R, FstCom& F, double Rho, int N, const double* U) { f1dgen(R, F, Rho, N, U, 1, 6); }

}  // namespace mrv
