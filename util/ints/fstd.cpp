#include "util/ints/fstd.h"

#include <algorithm>
#include <array>
#include <utility>

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/basis/purtab.h"

namespace mrv {

namespace {

// The tables of a quartet of shell types L1..L4 (0 or 1) and centre
// pattern Patt for NRoots roots.  The slots: A (shell 1's centre) always,
// B for patterns 1 and 4 and folded into A for 6, C for patterns 1 and 2
// and folded into A for 3.  The recurrence runs to the powers the slots
// raise: shell 1 by one, shell 2 with B, shell 3 with C.
template <int L1, int L2, int L3, int L4, int Patt>
void fsttab(RysCom& R, FstCom& F, int NRoots, double Rho, const double* U) {
  const FstCom::Ket& K = *F.K;
  constexpr bool SB = Patt != 2 && Patt != 3 && Patt != 5, SC = Patt != 4 && Patt != 5 && Patt != 6;
  constexpr int X1 = L1 + 1, X2 = L2 + SB, X3 = L3 + SC;
  constexpr int N = L1 + L2 + 1, M = L3 + L4 + SC;
  // The columns f02ctr and f03ctr formed: as far as the driver's orders of
  // G go (0 to NMax - 1, and 1 always).
  constexpr int Have = L1 + L2 + L3 + L4 > 1 ? L1 + L2 + L3 + L4 : 1;
  constexpr int NBF = N < Have ? N : Have, NKF = M < Have ? M : Have;
  constexpr int M2 = L2 + 1, M3 = L3 + 1, M4 = L4 + 1, G = (L1 + 1) * M2 * M3 * M4;
  const double a1 = 2.0 * F.A1, a2 = 2.0 * F.A2, a3 = 2.0 * K.A3;
  const double p2i = F.P2I, q2i = K.Q2I;
  double* x1 = &R.Xyzip1[static_cast<size_t>(3) * XyzSec];
  double* x2 = &R.Xyzip1[static_cast<size_t>(6) * XyzSec];
  double* x3 = &R.Xyzip1[static_cast<size_t>(9) * XyzSec];
  for (int r = 0; r < NRoots; ++r) {
    const double t = 2.0 * Rho * U[r];
    const double b00 = t * p2i * q2i, b10 = p2i * (1.0 - t * p2i), b01 = q2i * (1.0 - t * q2i);
    for (int d = 0; d < 3; ++d) {
      const double pq = R.IpDrv[6 + d];
      const double c00 = F.PA[d] + t * pq * p2i, cp = K.QC[d] - t * pq * q2i;
      // The recurrence g(n, m), n <= N on the bra, m <= M on the ket, from
      // its first columns, carried on where a raised power goes past the
      // driver's orders of G.
      double g[N + 1][M + 1];
      for (int n = 0; n <= NBF; ++n) g[n][0] = F.GB[r][d][n];
      if constexpr (NBF < N) g[N][0] = c00 * g[N - 1][0] + (N - 1) * b10 * g[N - 2][0];
      for (int m = 1; m <= NKF; ++m) g[0][m] = F.GK[r][d][m];
      if constexpr (NKF < M) g[0][M] = cp * g[0][M - 1] + (M - 1) * b01 * g[0][M - 2];
      for (int m = 0; m < M; ++m)
        for (int n = 1; n <= N; ++n)
          g[n][m + 1] = cp * g[n][m] + (m ? m * b01 * g[n][m - 1] : 0.0) + n * b00 * g[n - 1][m];
      // The transfers to shell 4 on the ket, then to shell 2 on the bra.
      double T[X1 + 1][X2 + 1][X3 + 1][L4 + 1];
      rysxfr<N, M, X1, X2, X3, L4, 0>(g, F.AB[d], F.CD[d], T);
      // The plain tables and the derivatives of the slots at the powers of
      // the shells: d/dA of (x - A)^e exp(-alpha (x - A)^2) is 2 alpha e+1
      // - e e-1.
      const int o = r * G;
      double* p0 = F.G2D[d] + o;
      double* s1 = x1 + static_cast<size_t>(d) * XyzSec + o;
      double* s2 = x2 + static_cast<size_t>(d) * XyzSec + o;
      double* s3 = x3 + static_cast<size_t>(d) * XyzSec + o;
      for (int e1 = 0; e1 <= L1; ++e1)
        for (int e2 = 0; e2 <= L2; ++e2)
          for (int e3 = 0; e3 <= L3; ++e3)
            for (int e4 = 0; e4 <= L4; ++e4) {
              const int pos = e1 * M2 * M3 * M4 + e2 * M3 * M4 + e3 * M4 + e4;
              p0[pos] = T[e1][e2][e3][e4];
              double va = a1 * T[e1 + 1][e2][e3][e4] - (e1 ? T[e1 - 1][e2][e3][e4] : 0.0);
              if constexpr (SB) {
                const double vb = a2 * T[e1][e2 + 1][e3][e4] - (e2 ? T[e1][e2 - 1][e3][e4] : 0.0);
                if constexpr (Patt == 6)
                  va += vb;
                else
                  s2[pos] = vb;
              }
              if constexpr (SC) {
                const double vc = a3 * T[e1][e2][e3 + 1][e4] - (e3 ? T[e1][e2][e3 - 1][e4] : 0.0);
                if constexpr (Patt == 3)
                  va += vc;
                else
                  s3[pos] = vc;
              }
              s1[pos] = va;
            }
    }
  }
}

// The class routines by types (bits 3..0: L1..L4) and pattern (1 to 6).
template <int I>
constexpr std::array<FstTab, 6> clsfns() {
  constexpr int l1 = (I >> 3) & 1, l2 = (I >> 2) & 1, l3 = (I >> 1) & 1, l4 = I & 1;
  return {&fsttab<l1, l2, l3, l4, 1>, &fsttab<l1, l2, l3, l4, 2>, &fsttab<l1, l2, l3, l4, 3>,
          &fsttab<l1, l2, l3, l4, 4>, &fsttab<l1, l2, l3, l4, 5>, &fsttab<l1, l2, l3, l4, 6>};
}
template <int... I>
constexpr std::array<std::array<FstTab, 6>, 16> clstab(std::integer_sequence<int, I...>) {
  return {clsfns<I>()...};
}
constexpr std::array<std::array<FstTab, 6>, 16> ClsTab = clstab(std::make_integer_sequence<int, 16>{});

}  // namespace

bool f0init(RysCom& R, FstCom& F, int IPatt, long& NFast) {
  const int* lim = R.Limit.data();
  const int t1 = R.STypes[0], t2 = R.STypes[1], t3 = R.STypes[2], t4 = R.STypes[3];
  if (t1 > 1 || t2 > 1 || t3 > 1 || t4 > 1) return false;
  const int s4 = R.Max[3], s3 = R.Max[2] * s4, s2 = R.Max[1] * s3;
  // The inner list: the component pairs of shells 3 and 4 in the order of
  // the canonical loop.
  const int last3 = cmplst(t3), last4 = cmplst(t4);
  int n = 0;
  for (int k = lim[7]; k <= last3; ++k)
    for (int l = lim[8]; l <= (lim[3] == 0 ? k : last4); ++l, ++n) {
      F.IXIn[n] = ipowx(k) * s4 + ipowx(l);
      F.IYIn[n] = ipowy(k) * s4 + ipowy(l);
      F.IZIn[n] = ipowz(k) * s4 + ipowz(l);
      F.CIn[n] = 1.0;  // cmpnrm(k) cmpnrm(l): 1 for s and p components
      F.IGIn[n] = static_cast<unsigned char>((R.SPMrg[2] && k > 1 ? 4 : 0) | (R.SPMrg[3] && l > 1 ? 8 : 0));
    }
  // The outer list; with the pairs equal an outer entry's inner entries end
  // at its own pair.
  const int last1 = cmplst(t1), last2 = cmplst(t2);
  int m = 0;
  for (int i = lim[5]; i <= last1; ++i)
    for (int j = lim[6]; j <= (lim[0] == 0 ? i : last2); ++j, ++m) {
      F.IXOut[m] = ipowx(i) * s2 + ipowx(j) * s3;
      F.IYOut[m] = ipowy(i) * s2 + ipowy(j) * s3;
      F.IZOut[m] = ipowz(i) * s2 + ipowz(j) * s3;
      F.COut[m] = 1.0;  // cmpnrm(i) cmpnrm(j)
      F.IGOut[m] = static_cast<unsigned char>((R.SPMrg[0] && i > 1 ? 1 : 0) | (R.SPMrg[1] && j > 1 ? 2 : 0));
      F.NInner[m] = lim[4] == 0 ? m + 1 : n;
    }
  F.NOuter = m;
  f0flat(F);
  // A pattern outside 1 to 6 is taken as 1.
  F.Patt = IPatt >= 1 && IPatt <= 6 ? IPatt : 1;
  F.Tab = ClsTab[8 * t1 + 4 * t2 + 2 * t3 + t4][F.Patt - 1];
  const bool sc = F.Patt != 4 && F.Patt != 5 && F.Patt != 6;
  // The first columns from G1D as far as the driver's orders go (0 to
  // NMax - 1, and 1 always).
  const int nmax = R.Max[6], have = std::max(nmax - 1, 1);
  F.NBF = std::min(t1 + t2 + 1, have);
  F.NKF = std::min(t3 + t4 + (sc ? 1 : 0), have);
  for (int d = 0; d < 3; ++d) F.CD[d] = R.Coordi[7 + d] - R.Coordi[10 + d];
  ++NFast;
  return true;
}

namespace {

// The Hermite coefficients E(n, t) of the powers (x - A)^n, n <= 3, of a
// primitive pair about its centre P (A = P - A, H = 1/(2p)), with (-1)^t
// for a ket: the recurrence E(n+1, t) = H E(n, t-1) + A E(n, t) + (t+1)
// E(n, t+1) written out.
template <bool Ket>
inline void hermcol(double A, double H, double (&E)[4][4]) {
  const double s = Ket ? -1.0 : 1.0, a2 = A * A, h2 = H * H;
  E[0][0] = 1.0, E[0][1] = 0.0, E[0][2] = 0.0, E[0][3] = 0.0;
  E[1][0] = A, E[1][1] = s * H, E[1][2] = 0.0, E[1][3] = 0.0;
  E[2][0] = a2 + H, E[2][1] = s * 2.0 * A * H, E[2][2] = h2, E[2][3] = 0.0;
  E[3][0] = A * (a2 + 3.0 * H), E[3][1] = s * 3.0 * H * (a2 + H), E[3][2] = 3.0 * A * h2, E[3][3] = s * H * h2;
}

// The first columns of the recurrence for the roots: Out(r, d, n) = sum
// over t <= n of E(d, n, t) G(d, r, t) for n <= NF (0 to 3).
template <int NF>
inline void gcol(const double (&G)[3][5][9], const double (&E)[3][4][4], int NRoots, double (&Out)[5][3][4]) {
  for (int r = 0; r < NRoots; ++r)
    for (int d = 0; d < 3; ++d) {
      const double* g = G[d][r];
      const double(&e)[4][4] = E[d];
      for (int n = 0; n <= NF; ++n) {
        double v = 0.0;
        for (int t = 0; t <= n; ++t) v += e[n][t] * g[t];
        Out[r][d][n] = v;
      }
    }
}
template <int NF>
void gbra(FstCom& F, int NRoots) {
  gcol<NF>(F.G1D, F.EB, NRoots, F.GB);
}
template <int NF>
void gket(FstCom& F, int NRoots) {
  gcol<NF>(F.G1D, F.K->EK, NRoots, F.GK);
}
using FstCol = void (*)(FstCom&, int);
constexpr FstCol GBra[4] = {&gbra<0>, &gbra<1>, &gbra<2>, &gbra<3>};
constexpr FstCol GKet[4] = {&gket<0>, &gket<1>, &gket<2>, &gket<3>};

}  // namespace

std::vector<int> f0spun() {
  const int nsh = B.NShell;
  std::vector<int> u(static_cast<size_t>(nsh) + 1, 0);
  for (int s = 1; s < nsh; ++s) {
    const int p = s + 1;
    if (B.ShellT(s) != 0 || B.ShellT(p) != 1 || u[s] != 0) continue;
    if (B.JAn(s) != B.JAn(p) || B.ShellN(s) != B.ShellN(p) || B.AOS(MaxShl + p) != B.AOS(MaxShl + s) + 1) continue;
    if (B.ShellX(s) != B.ShellX(p) || B.ShellY(s) != B.ShellY(p) || B.ShellZ(s) != B.ShellZ(p)) continue;
    bool same = true;
    for (int k = 0; k < B.ShellN(s); ++k) same = same && B.EXX(B.ShellA(s) + k) == B.EXX(B.ShellA(p) + k);
    if (!same) continue;
    u[s] = p;
    u[p] = -1;
  }
  return u;
}

void f0flat(FstCom& F) {
  // The entries in the kernels' order: inner entries 1 to NInner(l) of
  // each outer entry l.
  int e = 0;
  for (int l = 0; l < F.NOuter; ++l)
    for (int k = 0; k < F.NInner[l]; ++k, ++e) {
      if (e >= static_cast<int>(F.EFac.size())) lnk1e(0);
      F.EPos[3 * e] = F.IXOut[l] + F.IXIn[k];
      F.EPos[3 * e + 1] = F.IYOut[l] + F.IYIn[k];
      F.EPos[3 * e + 2] = F.IZOut[l] + F.IZIn[k];
      F.EFac[e] = F.COut[l] * F.CIn[k];
      F.EGrp[e] = F.IGOut[l] | F.IGIn[k];
    }
  F.NEnt = e;
}

void f0cfil(RysCom& R, FstCom& F) {
  const RysCom::QInfo& q = R.QInf;
  const double* C = &R.Coordi[7];
  F.Kets.resize(static_cast<size_t>(q.N));
  int n = 0;
  for (int k = R.GcLoop[9]; k <= R.GcLoop[10]; ++k)
    for (int l = R.GcLoop[13]; l <= R.GcLoop[14]; ++l, ++n) {
      FstCom::Ket& kt = F.Kets[static_cast<size_t>(n)];
      const double qq[3] = {q.Qx[n], q.Qy[n], q.Qz[n]};
      kt.Q2I = 0.5 / q.Eta[n];
      kt.A3 = B.EXX(k);
      for (int d = 0; d < 3; ++d) {
        kt.QC[d] = qq[d] - C[d];
        hermcol<true>(kt.QC[d], kt.Q2I, kt.EK[d]);
      }
    }
}

void f0cld1(RysCom& R, FstCom& F) {
  F.P2I = R.IpDrv[0];
  for (int d = 0; d < 3; ++d) {
    F.PA[d] = R.Ccpq[d][3 * d];
    F.AB[d] = R.Ccpq[d][3 * d + 2];
    hermcol<false>(F.PA[d], F.P2I, F.EB[d]);
  }
  F.A1 = R.Alpha[0];
  F.A2 = R.Alpha[1];
}

void f0cld2(FstCom& F, int N) { F.K = &F.Kets[static_cast<size_t>(N)]; }

void f02ctr(RysCom&, FstCom& F, int NRoots) { GBra[F.NBF](F, NRoots); }

void f03ctr(RysCom&, FstCom& F, int NRoots) { GKet[F.NKF](F, NRoots); }

void f04ctr(RysCom&, FstCom&, int) {}

void f1dabc(RysCom& R, FstCom& F, double Rho, int NRoots, const double* URoot) { F.Tab(R, F, NRoots, Rho, URoot); }
void f1dac1(RysCom& R, FstCom& F, double Rho, int NRoots, const double* URoot) { F.Tab(R, F, NRoots, Rho, URoot); }
void f1dac2(RysCom& R, FstCom& F, double Rho, int NRoots, const double* URoot) { F.Tab(R, F, NRoots, Rho, URoot); }
void f1dab1(RysCom& R, FstCom& F, double Rho, int NRoots, const double* URoot) { F.Tab(R, F, NRoots, Rho, URoot); }
void f1da(RysCom& R, FstCom& F, double Rho, int NRoots, const double* URoot) { F.Tab(R, F, NRoots, Rho, URoot); }
void f1dab2(RysCom& R, FstCom& F, double Rho, int NRoots, const double* URoot) { F.Tab(R, F, NRoots, Rho, URoot); }

}  // namespace mrv
