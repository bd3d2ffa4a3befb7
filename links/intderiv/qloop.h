// The loop over canonical shell quartets that the first- and the
// second-derivative passes share: the type window, the screening, frozen
// atoms, the reordering and centre pattern, the symmetry skip, the shell
// set-up, the density block and the primitive loops with their bra and
// ket screening.  The passes differ only in what a primitive quartet does
// and how a finished quartet is credited.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "intderiv.h"
#include "morvane/basis.h"
#include "util/basis/purtab.h"
#include "util/ints/fstd.h"
#include "util/base/errend.h"
#include "util/ints/rpolx.h"

namespace mrv {

// The largest normalisation factor of the components of a shell of type T:
// the Schwarz bounds are those of components normalised like x^l, larger
// than the suite's by up to sqrt 3 (d) and sqrt 15 (f).
inline double cmpmax(int T) {
  static const double f[4] = {1.0, 1.0, std::sqrt(3.0), std::sqrt(15.0)};
  return f[std::min(T, 3)];
}

// Runs the quartets of the bra pairs Units with every canonical ket pair
// (K, L).  Per kept primitive quartet, with the Rys blocks set (IpDrv words
// 1-18, A, Ccpq, CPrim, Alpha) and NRoots = (sum of types + Extra)/2 + 1
// roots and weights: Prim(IPatt, NRoots, U, W, Rho, PreF), PreF carrying
// the four primitives' coefficients.  Per finished quartet: Done(A, IPatt,
// JOp), A the atoms of the reordered shells, JOp the symmetry operations
// (0-based, none when the pass has no symmetry) whose images are to be
// credited too.  DQ holds the density block (P.NC sets) during the quartet.
// Begin(IPatt) runs once a quartet's shells and density block are set up,
// before its primitives: true when the quartet takes the fast path (F
// given, f0init's lists standing in it); then each primitive quartet goes
// to PrimF(IPatt, NRoots, U, W, Rho, PreF) with the fast path's pairs set
// (f0cfil, f0cld1, f0cld2), and the words of the normal path (the ket's
// transfer data and IpDrv words 2-6 and 13-15, Alpha 3-4, geta2) are not
// formed.
// The canonical elements of the quartet set up in R (canloop's count):
// the bra's component pairs, triangular when shells 1 and 2 are the same,
// the ket's alike, and the pairs of pairs triangular when the bra and the
// ket are the same.
inline long dqcount(const RysCom& R) {
  const int* lim = R.Limit.data();
  const long n1 = lim[13], n2 = lim[14], n3 = lim[15], n4 = lim[16];
  const long nb = lim[0] == 0 ? n1 * (n1 + 1) / 2 : n1 * n2, nk = lim[3] == 0 ? n3 * (n3 + 1) / 2 : n3 * n4;
  return lim[4] == 0 ? nb * (nb + 1) / 2 : nb * nk;
}

// The bra primitive pair's words of a primitive quartet (exponents Al, Be
// on centres A, B; Pi1 = 1/(Al+Be)): the pair's centre Pc, its transfer
// data (getcc2) and IpDrv words 1, 3, 4 and 10-12, Alpha 1-2.
inline void brapr(RysCom& R, double Al, double Be, double Pi1, const double* A, const double* B, double (&Pc)[3]) {
  for (int d = 0; d < 3; ++d) {
    Pc[d] = (Al * A[d] + Be * B[d]) * Pi1;
    getcc2(R, d, d, Pc[d] - A[d], Pc[d] - B[d], A[d] - B[d]);
  }
  R.IpDrv[0] = 0.5 * Pi1;
  R.IpDrv[2] = Al * Pi1;
  R.IpDrv[3] = Be * Pi1;
  for (int d = 0; d < 3; ++d) R.IpDrv[9 + d] = -2.0 * Al * Be * Pi1 * (A[d] - B[d]);
  R.Alpha[0] = Al;
  R.Alpha[1] = Be;
}

// The separation of the ket pair's centre Qc from the bra's Pc (IpDrv
// words 7-9), and its square, the Rys argument's distance.  With Ket (the
// general path) the ket pair's transfer data on centres C, D as well.
inline double qpsep(RysCom& R, const double (&Qc)[3], const double (&Pc)[3], const double* C, const double* D,
                    bool Ket) {
  double qp2 = 0.0;
  for (int d = 0; d < 3; ++d) {
    if (Ket) getcc2(R, 3 + d, d, Qc[d] - C[d], Qc[d] - D[d], C[d] - D[d]);
    R.IpDrv[6 + d] = Qc[d] - Pc[d];
    qp2 += R.IpDrv[6 + d] * R.IpDrv[6 + d];
  }
  return qp2;
}

// The ket primitive pair's words on the general path (exponents Ga, De on
// centres C, D, Eta = Ga+De): IpDrv words 2, 5, 6 and 13-15, Alpha 3-4,
// and the roots' 2D factors (geta2).
inline void ketpr(RysCom& R, int NRoots, const double* U, double Ga, double De, double Eta, const double* C,
                  const double* D) {
  R.IpDrv[1] = R.CFact[0] / Eta;
  R.IpDrv[4] = Ga / Eta;
  R.IpDrv[5] = De / Eta;
  for (int d = 0; d < 3; ++d) R.IpDrv[12 + d] = -2.0 * Ga * De / Eta * (C[d] - D[d]);
  R.Alpha[2] = Ga;
  R.Alpha[3] = De;
  geta2(R, NRoots, U);
}

// The largest |DQ[e]| of each group G[e] (0 to 15) into Dg, which holds
// zeros or earlier values.  Two banks that the entries take in turn:
// consecutive entries mostly share a group, and one bank chained each
// update on the store of the one before.  The largest values do not depend
// on the order they are taken in.
inline void grpmax(const unsigned char* G, const double* DQ, int N, double* Dg) {
  double b[2][16] = {};
  int e = 0;
  for (; e + 1 < N; e += 2) {
    b[0][G[e]] = std::max(b[0][G[e]], std::abs(DQ[e]));
    b[1][G[e + 1]] = std::max(b[1][G[e + 1]], std::abs(DQ[e + 1]));
  }
  if (e < N) b[0][G[e]] = std::max(b[0][G[e]], std::abs(DQ[e]));
  for (int g = 0; g < 16; ++g) Dg[g] = std::max({Dg[g], b[0][g], b[1][g]});
}

// One quartet of s and p shells with sp slots (qloop, D1Pass::SPMerge):
// the reordered quartet S of the sp slots' s shells (Slot the place of
// each in the loop's I, J, K, L, UM the loop's shells that are sp slots),
// every s and p choice of its sp slots in one block and one primitive
// loop.  A choice of the sp slots (a group: bit s for a p component of
// slot s) stands for the shell quartet that the loop would have taken for
// it, and keeps that quartet's screening: a choice whose quartet the
// Schwarz bound leaves out gets the factor 0, and a primitive quartet is
// left out of a group by the group's own bound (its coefficients and the
// largest element of its part of the block), so the pass adds what the
// shell quartets would have added, to rounding.
// Fast: the quartet's shells are s and p shells, on the fast path
// (PrimF, the groups' factors in FstCom GF); else on the general path
// (Prim through the fused kernel, the groups' factors in RysCom ElGF,
// applied by the kernel to DAsmPrep's weights as it reads them).
template <class QB, class DM, class BeginFn, class PrimFn, class PrimFFn>
void spquart(const D1Pass& P, RysCom& R, FstCom& F, const int (&S)[4], const int (&Slot)[4], int UM, int IPatt,
             bool Fast, QB&& qb, DM&& dmax, const std::vector<int>& spu, int Extra, real8* DQ,
             std::vector<double>& ck, long& NQuart, BeginFn&& Begin, PrimFn&& Prim, PrimFFn&& PrimF) {
  const double pi = 4.0 * std::atan(1.0), c0 = 2.0 * pi * pi * std::sqrt(pi);
  // The choices in the reordered slots' bits whose shell quartets the
  // screening keeps.
  int ms = 0;
  for (int s = 0; s < 4; ++s)
    if (UM & (1 << Slot[s])) ms |= 1 << s;
  int nkeep = 0, klist[16];
  for (int g = 0; g < 16; ++g) {
    if ((g & ms) != g) continue;
    int v[4];
    for (int s = 0; s < 4; ++s) v[s] = (g & (1 << s)) ? spu[S[s]] : S[s];
    const double q12 = qb(v[0], v[1]), q34 = qb(v[2], v[3]);
    if (q12 == 0.0 || q34 == 0.0) continue;
    if (P.Thr > 0.0) {
      const double d = std::max({dmax(v[0], v[1]) * dmax(v[2], v[3]), dmax(v[0], v[2]) * dmax(v[1], v[3]),
                                 dmax(v[0], v[3]) * dmax(v[1], v[2])});
      if (q12 * q34 * d < P.Thr) continue;
    }
    klist[nkeep++] = g;
  }
  if (nkeep == 0) return;
  shlset(R, S);
  shlsp(R, ms);
  const int nroots = (R.Max[6] - 1 + Extra) / 2 + 1;
  QDen(R, S, P.Den, DQ);
  // Each group's largest element of the block (each component's
  // normalisation included) and its primitive bound.
  double dg[16] = {}, pc[16] = {};
  if (Fast) {
    if (!Begin(IPatt)) mrverr("An sp quartet that the fast path does not take.");
    grpmax(F.EGrp.data(), DQ, F.NEnt, dg);
  } else {
    DAsmPrep(R, 1, DQ);
    grpmax(R.ElG.data(), DQ, R.NEl, dg);
    double cm = 1.0;
    for (int s = 0; s < 4; ++s) cm *= cmpmax(R.STypes[s]);
    for (double& v : dg) v *= cm;
  }
  double pcut = P.PThr > 0.0 ? 1.0e300 : 0.0;
  for (int k = 0; k < nkeep; ++k) {
    const int g = klist[k];
    pc[g] = P.PThr > 0.0 ? P.PThr / std::max(dg[g], 1.0e-300) : 0.0;
    pcut = std::min(pcut, pc[g]);
  }
  ++NQuart;
  qinf(R);
  if (Fast) f0cfil(R, F);
  // The primitives' coefficients of the p shells of the sp slots are at
  // the same offset from the s shells'.
  int dp[4] = {};
  for (int s = 0; s < 4; ++s)
    if (ms & (1 << s)) dp[s] = B.ShellA(spu[S[s]]) - B.ShellA(S[s]);
  // The ket pairs' coefficients by the choices of slots 3 and 4, their
  // largest and the bound's factors of the ket pairs as qloop forms them.
  RysCom::QInfo& qi = R.QInf;
  ck.resize(4 * static_cast<size_t>(qi.N));
  std::vector<double> kf(static_cast<size_t>(qi.N), 0.0);
  double ketmax = 0.0;
  {
    int n = 0;
    for (int k = R.GcLoop[9]; k <= R.GcLoop[10]; ++k)
      for (int l = R.GcLoop[13]; l <= R.GcLoop[14]; ++l, ++n) {
        const double k0 = B.CN(k), k1 = B.CN(k + dp[2]), l0 = B.CN(l), l1 = B.CN(l + dp[3]);
        double* c = &ck[4 * static_cast<size_t>(n)];
        c[0] = k0 * l0, c[1] = k1 * l0, c[2] = k0 * l1, c[3] = k1 * l1;
        const double cm = std::max({std::abs(c[0]), std::abs(c[1]), std::abs(c[2]), std::abs(c[3])});
        if (pcut > 0.0) {
          const double eta = qi.Eta[n], kk = qi.SKL[n] * cm / eta;
          ketmax = std::max(ketmax, kk / std::sqrt(eta));
          kf[n] = kk * kk;
        }
      }
  }
  const double pcut2 = pcut * pcut;
  double gf[16] = {};
  if (Fast)
    F.GF = gf;
  else
    R.ElGF = gf;
  double ur[RysMax], wr[RysMax];
  const double* Ac = &R.Coordi[0];
  const double* Bc = &R.Coordi[3];
  const double* Cc = &R.Coordi[7];
  const double* Dc = &R.Coordi[10];
  const double ab2 = R.Coordi[6];
  for (int i = R.GcLoop[1]; i <= R.GcLoop[2]; ++i) {
    R.GcLoop[0] = i;
    const double al = B.EXX(i);
    R.IpDrv[15] = 2.0 * al;
    const double i0 = B.CN(i), i1 = B.CN(i + dp[0]);
    for (int j = R.GcLoop[5]; j <= R.GcLoop[6]; ++j) {
      R.GcLoop[4] = j;
      const double be = B.EXX(j);
      R.IpDrv[16] = 2.0 * be;
      const double j0 = B.CN(j), j1 = B.CN(j + dp[1]);
      const double cb[4] = {i0 * j0, i1 * j0, i0 * j1, i1 * j1};
      const double cbm = std::max({std::abs(cb[0]), std::abs(cb[1]), std::abs(cb[2]), std::abs(cb[3])});
      const double p = al + be, pi1 = 1.0 / p, x = al * be * ab2 * pi1;
      qi.P = p;
      qi.P2I = 0.5 * pi1;
      qi.X = x;
      if (x >= R.DfCuts[2]) continue;
      const double e = std::exp(-x), c0e = c0 * e;
      if (std::abs(c0e) * cbm * pi1 * ketmax < pcut) continue;
      const double bf = c0e * cbm * pi1, bf2 = bf * bf;
      const double s = e * std::max(std::abs(i0), std::abs(i1)) * std::max(std::abs(j0), std::abs(j1));
      qi.E = e;
      qi.S = s;
      const int bcls = s < R.DfCuts[1] ? 2 : s < R.DfCuts[0] ? 1 : 0;
      double Pc[3];
      brapr(R, al, be, pi1, Ac, Bc, Pc);
      if (Fast) f0cld1(R, F);
      int n = 0;
      for (int k = R.GcLoop[9]; k <= R.GcLoop[10]; ++k) {
        R.GcLoop[8] = k;
        const double ga = B.EXX(k);
        R.IpDrv[17] = 2.0 * ga;
        for (int l = R.GcLoop[13]; l <= R.GcLoop[14]; ++l, ++n) {
          R.GcLoop[12] = l;
          if (bcls + qi.Cls[n] >= 2) continue;
          const double eta = qi.Eta[n];
          if (bf2 * kf[n] < pcut2 * (p + eta)) continue;
          qi.EtaCur = eta;
          // The prefactor without the coefficients; each group's with them
          // against the group's bound.
          const double pb = c0e * qi.SKL[n] * std::sqrt(1.0 / (p + eta)) / (p * eta);
          const double* c = &ck[4 * static_cast<size_t>(n)];
          bool any = false;
          for (int q = 0; q < nkeep; ++q) {
            const int g = klist[q];
            const double v = cb[g & 3] * c[g >> 2];
            const bool in = !(std::abs(pb * v) < pc[g]);
            gf[g] = in ? v : 0.0;
            any = any || in;
          }
          if (!any) continue;
          const double Qc[3] = {qi.Qx[n], qi.Qy[n], qi.Qz[n]};
          const double rho = p * eta / (p + eta);
          if (Fast) f0cld2(F, n);
          rpolx(nroots, rho * qpsep(R, Qc, Pc, Cc, Dc, !Fast), ur, wr);
          if (Fast) {
            PrimF(IPatt, nroots, ur, wr, rho, pb);
            continue;
          }
          ketpr(R, nroots, ur, ga, B.EXX(l), eta, Cc, Dc);
          Prim(IPatt, nroots, ur, wr, rho, pb);
        }
      }
    }
  }
  F.GF = nullptr;
  R.ElGF = nullptr;
}

struct NoFst {
  void operator()(int, int, const double*, const double*, double, double) const {}
};
template <class BeginFn, class PrimFn, class DoneFn, class PrimFFn = NoFst>
void qloop(const D1Pass& P, const std::vector<std::array<int, 2>>& Units, const std::vector<double>& Dm,
           const std::vector<double>& Q, int Extra, RysCom& R, real8* DQ, long& NQuart, BeginFn&& Begin, PrimFn&& Prim,
           DoneFn&& Done, FstCom* F = nullptr, PrimFFn&& PrimF = NoFst{}) {
  const int nsh = B.NShell;
  const double pi = 4.0 * std::atan(1.0), c0 = 2.0 * pi * pi * std::sqrt(pi);
  double ur[RysMax], wr[RysMax];
  std::vector<double> kf(R.QInf.Eta.size());
  int jop[8];
  auto dmax = [&](int a, int b) { return Dm[static_cast<size_t>(a - 1) * nsh + (b - 1)]; };
  auto qb = [&](int a, int b) { return Q[static_cast<size_t>(a - 1) * nsh + (b - 1)]; };
  // An external two-particle density: each bra pair's blocks are read
  // before its quartets, and every quartet's words are passed over whether
  // it is kept or not.  Its quartets are screened by their finished block.
  D2Work sw;
  const real8* wq = nullptr;
  // The active-space blocks of an MCSCF wavefunction.
  std::vector<real8> xhalf;
  const bool blksc = P.Strm || P.Act || P.Cis || P.Dx;
  // sp slots (D1Pass::SPMerge): spu[s] the p shell that goes with s shell s
  // as one sp slot, -1 for such a p shell (f0spun).  A quartet of s and p
  // shells with a p shell of an sp slot is left to the quartet of the sp
  // slots' s shells, which takes every s and p choice of its sp slots.
  // On the fast path when the type window takes every s and p quartet; on
  // the general path (the quartets with a d or f shell, whose s and p
  // choices have the same highest type) with the fused kernel.
  const bool sp1 = F && P.SPMerge && !blksc && !P.Ones && P.IPairs == 0 && P.NC == 1;
  const bool spm = sp1 && P.Fast && ((P.LoTyp == 0 && P.HiTyp >= 1) || P.SPFast), spg = sp1 && P.Fused;
  const std::vector<int> spu = spm || spg ? f0spun() : std::vector<int>();
  std::vector<double> ck;
  for (const auto [I, J] : Units) {
    const double qij = qb(I, J);
    if (qij == 0.0 && !((spm || spg) && (spu[I] > 0 || spu[J] > 0))) continue;
    if (P.Strm) wq = strseg(*P.Strm, I, J, sw);
    for (int K = 1; K <= I; ++K) {
      const int lend = K == I ? J : K;
      for (int L = 1; L <= lend; ++L) {
        const real8* wk = wq;
        if (P.Strm) wq += P.Strm->NC * d2qlen(I, J, K, L, P.Strm->IPurD, P.Strm->IPurF);
        // Type window, and the s and p quartets that the fast path takes
        // for the algorithms whose steps leave them out.
        const int tmax = std::max({B.ShellT(I), B.ShellT(J), B.ShellT(K), B.ShellT(L)});
        if ((tmax < P.LoTyp || tmax > P.HiTyp) && !(P.SPFast && tmax <= 1)) continue;
        // The shells of I, J, K, L that are s shells of sp slots (bits 0 to
        // 3).
        int um = 0;
        if ((spm && tmax <= 1) || (spg && tmax >= 2)) {
          const int sh[4] = {I, J, K, L};
          bool pm = false;
          for (int s = 0; s < 4; ++s) {
            if (spu[sh[s]] < 0) pm = true;
            if (spu[sh[s]] > 0) um |= 1 << s;
          }
          if (pm) continue;
        }
        if (um == 0 && qij == 0.0) continue;
        // Screening: the Schwarz bound times the largest density product
        // the block is made of (of each s and p choice for sp slots, below).
        if (P.Thr > 0.0 && !blksc && um == 0) {
          const double d = std::max({dmax(I, J) * dmax(K, L), dmax(I, K) * dmax(J, L), dmax(I, L) * dmax(J, K)});
          if (qij * qb(K, L) * d < P.Thr) continue;
        }
        // Frozen atoms.
        if (P.IFrzAt && (P.IFrzAt[B.JAn(I) - 1] & 1) && (P.IFrzAt[B.JAn(J) - 1] & 1) && (P.IFrzAt[B.JAn(K) - 1] & 1) &&
            (P.IFrzAt[B.JAn(L) - 1] & 1))
          continue;
        int S[4], A[4], sl[4];
        const int ipatt = reordq(I, J, K, L, S, A, sl);
        if (ipatt == 8) continue;
        int nop = 0;
        if (P.Sym.Use && symshl(P.NAtoms, P.Sym.NOp1, P.Sym.IAtMap, A, jop, nop)) continue;
        if (um != 0) {
          spquart(P, R, *F, S, sl, um, ipatt, tmax <= 1, qb, dmax, spu, Extra, DQ, ck, NQuart, Begin, Prim, PrimF);
          Done(S, A, ipatt, jop, nop);
          continue;
        }
        shlset(R, S);
        const int nroots = (R.Max[6] - 1 + Extra) / 2 + 1;
        if (P.Ones) {
          std::fill(DQ, DQ + R.Limit[17], 1.0);
        } else {
          if (P.Strm) strblk(*P.Strm, I, J, K, L, S, wk, R.Limit[17], DQ, sw);
          if (P.Act) qactblk(R, S, *P.Act, P.IPairs, DQ, xhalf);
          if (P.Dx) {
            efillz(R, S, P.Den, *P.Dx, P.NC, R.Limit[17], DQ);
          } else if (P.Cis) {
            efcis1(R, S, *P.Cis, DQ);
            QDenIn d = P.Den;
            d.IDenTy = 5;
            QDen(R, S, d, DQ);
          } else if (P.IPairs > 0) {
            QDenGC(R, S, P.G3, DQ, P.G1, P.G2);
          } else {
            QDen(R, S, P.Den, DQ);
          }
        }
        // The block's largest element, for the block screening and the
        // primitive quartets' bound.
        // Only the canonical elements: the words after them hold what an
        // earlier quartet left, which must not move the bound.
        double dqm = 0.0;
        if ((P.Thr > 0.0 && blksc) || P.PThr > 0.0) {
          const long nd = dqcount(R);
          for (int c = 0; c < P.NC; ++c)
            for (long e = 0; e < nd; ++e) dqm = std::max(dqm, std::abs(DQ[static_cast<long>(c) * R.Limit[17] + e]));
          for (int s = 0; s < 4; ++s) dqm *= cmpmax(R.STypes[s]);
        }
        if (P.Thr > 0.0 && blksc && qij * qb(K, L) * dqm < P.Thr) continue;
        // A primitive quartet is left out when its prefactor is below pcut.
        const double pcut = P.PThr > 0.0 ? P.PThr / std::max(dqm, 1.0e-300) : 0.0;
        ++NQuart;
        const bool fast = Begin(ipatt);
        if (!fast) DAsmPrep(R, P.NC, DQ);
        qinf(R);
        if (fast) f0cfil(R, *F);
        // The ket pairs' largest factor of the prefactor, 1/sqrt(p + eta)
        // taken as 1/sqrt(eta): a bra pair whose bound with it is below
        // pcut has no primitive quartet at or above it.
        // Per ket pair also the square of its factor without 1/sqrt(p +
        // eta), kf: a primitive quartet below pcut is passed over on the
        // squares, before the prefactor's root and divisions are formed.
        double ketmax = 0.0;
        if (pcut > 0.0)
          for (int n = 0; n < R.QInf.N; ++n) {
            const double eta = R.QInf.Eta[n], k = R.QInf.SKL[n] * R.QInf.CKL[n] / eta;
            ketmax = std::max(ketmax, std::abs(k) / std::sqrt(eta));
            kf[n] = k * k;
          }
        const double pcut2 = pcut * pcut;
        const double* Ac = &R.Coordi[0];
        const double* Bc = &R.Coordi[3];
        const double* Cc = &R.Coordi[7];
        const double* Dc = &R.Coordi[10];
        const double ab2 = R.Coordi[6];
        const int t[2] = {R.STypes[0], R.STypes[1]};
        for (int i = R.GcLoop[1]; i <= R.GcLoop[2]; ++i) {
          R.GcLoop[0] = i;
          const double al = B.EXX(i);
          R.IpDrv[15] = 2.0 * al;
          double c1 = 0.0;
          fillcp(R, 1, t[0], i, c1);
          const double cn1 = B.CN(i);
          for (int j = R.GcLoop[5]; j <= R.GcLoop[6]; ++j) {
            R.GcLoop[4] = j;
            const double be = B.EXX(j);
            R.IpDrv[16] = 2.0 * be;
            double c2 = 0.0;
            fillcp(R, 2, t[1], j, c2);
            const double cn12 = cn1 * B.CN(j);
            const double p = al + be, pi1 = 1.0 / p, x = al * be * ab2 * pi1;
            RysCom::QInfo& qi = R.QInf;
            qi.P = p;
            qi.P2I = 0.5 * pi1;
            qi.X = x;
            if (x >= R.DfCuts[2]) continue;
            const double e = std::exp(-x), c0e = c0 * e, s = e * c2 * c1;
            if (std::abs(c0e * cn12) * pi1 * ketmax < pcut) continue;
            const double bf = c0e * cn12 * pi1, bf2 = bf * bf;
            qi.E = e;
            qi.S = s;
            const int bcls = s < R.DfCuts[1] ? 2 : s < R.DfCuts[0] ? 1 : 0;
            double Pc[3];
            brapr(R, al, be, pi1, Ac, Bc, Pc);
            if (fast) f0cld1(R, *F);
            int n = 0;
            for (int k = R.GcLoop[9]; k <= R.GcLoop[10]; ++k) {
              R.GcLoop[8] = k;
              const double ga = B.EXX(k);
              R.IpDrv[17] = 2.0 * ga;
              for (int l = R.GcLoop[13]; l <= R.GcLoop[14]; ++l, ++n) {
                R.GcLoop[12] = l;
                if (bcls + qi.Cls[n] >= 2) continue;
                const double eta = qi.Eta[n];
                if (bf2 * kf[n] < pcut2 * (p + eta)) continue;
                qi.EtaCur = eta;
                const double Qc[3] = {qi.Qx[n], qi.Qy[n], qi.Qz[n]};
                const double rho = p * eta / (p + eta);
                // The prefactor with the four primitives' coefficients.
                const double pref = c0e * qi.SKL[n] * std::sqrt(1.0 / (p + eta)) / (p * eta) * cn12 * qi.CKL[n];
                if (std::abs(pref) < pcut) continue;
                if (fast) f0cld2(*F, n);
                rpolx(nroots, rho * qpsep(R, Qc, Pc, Cc, Dc, !fast), ur, wr);
                if (fast) {
                  PrimF(ipatt, nroots, ur, wr, rho, pref);
                  continue;
                }
                ketpr(R, nroots, ur, ga, B.EXX(l), eta, Cc, Dc);
                Prim(ipatt, nroots, ur, wr, rho, pref);
              }
            }
          }
        }
        Done(S, A, ipatt, jop, nop);
      }
    }
  }
}

}  // namespace mrv
