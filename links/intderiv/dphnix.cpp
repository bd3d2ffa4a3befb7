// The Rys first-derivative pass: the dispatcher (DPhnxn) and the loop over
// the canonical shell quartets (DPhnix), whose bra pairs are the units of
// the parallel split (dphqrt).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "intderiv.h"
#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/base/ipsave.h"
#include "util/base/prfrm.h"
#include "util/basis/purtab.h"
#include "util/fock/prsmsu.h"
#include "util/ints/cvbas.h"
#include "util/ints/eriset.h"
#include "util/ints/fockjs.h"
#include "util/ints/rpolx.h"
#include "util/print/fmtnum.h"

namespace mrv {

// The constants of the blocks at the entry of a pass.
void rysini(RysCom& R, int ICutMd, bool Print) {
  R.IPure = {1, 1};
  setord(R);
  R.IntCon[2] = 100.0;
  for (int k = 0; k < 13; ++k) R.Int[k] = k;
  R.CFact[0] = R.Int[1] / R.Int[2];
  // cfact: from the integers of /Int/ as the values say.
  const double* in = R.Int.data();
  const double r3 = std::sqrt(in[3]), r5 = std::sqrt(in[5]), r15 = std::sqrt(in[3] * in[5]);
  R.CFact = {0.5,
             0.5 * r3,
             r3,
             r5,
             r15,
             0.5 * std::sqrt(in[5] / in[2]),
             in[3] / (in[2] * r5),
             0.5 * std::sqrt(in[3] / in[2]),
             in[4] / r5,
             1.0 / r5,
             in[3] / r5};
  R.IntCon[0] = 1.0 / 6.0;
  R.IntCon[1] = 1.0 / 20.0;
  R.A.fill(0.0);
  for (auto& b : R.Ccpq) b.fill(0.0);
  // Cutoffs.
  double c1 = 0, c2 = 0, c3 = 0, c4 = 0;
  const char* msg = nullptr;
  switch (ICutMd) {
    case 0:
      msg = " Standard cutoffs used.";
      c1 = c2 = c4 = 1.0e-10 * 1.0e-10;
      c3 = 100;
      break;
    case 1: {
      msg = " Test cutoffs used.";
      double t = 1.0;
      for (int k = 0; k < 100; ++k) t *= 0.1;
      c1 = c2 = c4 = t;
      c3 = 600;
      break;
    }
    case 2:
      msg = " Sleazy cutoffs used.";
      c1 = c2 = c4 = 1.0e-10;
      c3 = 60;
      break;
    default:
      lnk1e(0);
  }
  if (Print) {
    std::printf("%s\n", msg);
    rysset(ICutMd == 1 ? 1 : 0, ICutMd == 1 ? 1 : 0);
    if (ipsave(0) == 0)
      std::printf(" PQCut1=%s PQCut2=%s PQCut3=%s PQCut4=%s\n", fmtD(c1, 9, 2, 1).c_str(), fmtD(c2, 9, 2, 1).c_str(),
                  fmtD(c3, 9, 2, 1).c_str(), fmtD(c4, 9, 2, 1).c_str());
  }
  R.DfCuts = {c1, c2, c3, c4, 0.0};
}

int reordq(int I, int J, int K, int L, int (&S)[4], int (&A)[4]) {
  S[0] = I, S[1] = J, S[2] = K, S[3] = L;
  if (B.JAn(I) == B.JAn(J)) S[0] = K, S[1] = L, S[2] = I, S[3] = J;
  for (int s = 0; s < 4; ++s) A[s] = B.JAn(S[s]);
  if (A[0] == A[2] || A[0] == A[3]) std::swap(S[0], S[1]), std::swap(A[0], A[1]);
  if (A[1] == A[2]) std::swap(S[2], S[3]), std::swap(A[2], A[3]);
  int ipatt = 1;
  if (A[2] == A[3]) ipatt = 4;
  if (A[0] == A[1]) ipatt += 2;
  if (A[1] == A[3]) ipatt += 1;
  if (A[0] == A[2]) ipatt += 1;
  return ipatt;
}

// Shell set-up of the reordered quartet into the blocks.
void shlset(RysCom& R, const int (&S)[4]) {
  for (int s = 0; s < 4; ++s) {
    const int sh = S[s], t = B.ShellT(sh);
    const double c[3] = {B.ShellX(sh), B.ShellY(sh), B.ShellZ(sh)};
    const int o = s < 2 ? 3 * s : 3 * s + 1;
    for (int d = 0; d < 3; ++d) R.Coordi[o + d] = c[d];
    R.GcLoop[4 * s] = B.ShellA(sh);
    R.GcLoop[4 * s + 1] = B.ShellA(sh);
    R.GcLoop[4 * s + 2] = B.ShellA(sh) + B.ShellN(sh) - 1;
    R.GcLoop[4 * s + 3] = B.ShellC(sh);
    R.STypes[s] = t;
    R.Max[s] = t + 1;
    R.Limit[5 + s] = R.Order[56 + 4 * B.ShlSub(sh) + t];
    R.Limit[9 + s] = R.Order[68 + t];
    R.Limit[13 + s] = R.Limit[9 + s] - R.Limit[5 + s] + 1;
  }
  R.Max[4] = R.STypes[0] + R.STypes[1] + 1;
  R.Max[5] = R.STypes[2] + R.STypes[3] + 1;
  R.Max[6] = R.STypes[0] + R.STypes[1] + R.STypes[2] + R.STypes[3] + 1;
  R.Limit[0] = std::abs(S[0] - S[1]);
  R.Limit[1] = std::abs(S[0] - S[2]);
  R.Limit[2] = std::abs(S[1] - S[3]);
  R.Limit[3] = std::abs(S[2] - S[3]);
  R.Limit[4] = R.Limit[1] + R.Limit[2];
  R.Limit[17] = R.Limit[13] * R.Limit[14] * R.Limit[15] * R.Limit[16];
  double ab2 = 0.0, cd2 = 0.0;
  for (int d = 0; d < 3; ++d) {
    const double ab = R.Coordi[d] - R.Coordi[3 + d], cd = R.Coordi[7 + d] - R.Coordi[10 + d];
    ab2 += ab * ab;
    cd2 += cd * cd;
  }
  R.Coordi[6] = ab2;
  R.Coordi[13] = cd2;
}

void dphqrt(const D1Pass& P, const std::vector<std::array<int, 2>>& Units, const std::vector<double>& Dm,
            const std::vector<double>& Q, real8* FStep, long& NQuart) {
  RysCom R;
  rysini(R, P.ICutMd, false);
  const int nsh = B.NShell, nc = P.NC;
  const double pi = 4.0 * std::atan(1.0), c0 = 2.0 * pi * pi * std::sqrt(pi);
  std::vector<double> dq(static_cast<size_t>(std::pow(cmplst(3) - cmpfst(3) + 1, 4)) * nc);
  std::vector<double> fxyz(9 * static_cast<size_t>(nc));
  double ur[RysMax], wr[RysMax];
  auto dmax = [&](int a, int b) { return Dm[static_cast<size_t>(a - 1) * nsh + (b - 1)]; };
  auto qb = [&](int a, int b) { return Q[static_cast<size_t>(a - 1) * nsh + (b - 1)]; };
  for (const auto [I, J] : Units) {
    const double qij = qb(I, J);
    if (qij == 0.0) continue;
    for (int K = 1; K <= I; ++K) {
      const int lend = K == I ? J : K;
      for (int L = 1; L <= lend; ++L) {
        // Type window.
        const int tmax = std::max({B.ShellT(I), B.ShellT(J), B.ShellT(K), B.ShellT(L)});
        if (tmax < P.LoTyp || tmax > P.HiTyp) continue;
        // Screening: the Schwarz bound times the largest density product
        // the block is made of.
        if (P.Thr > 0.0) {
          const double d = std::max({dmax(I, J) * dmax(K, L), dmax(I, K) * dmax(J, L), dmax(I, L) * dmax(J, K)});
          if (qij * qb(K, L) * d < P.Thr) continue;
        }
        const int aI = B.JAn(I), aJ = B.JAn(J), aK = B.JAn(K), aL = B.JAn(L);
        // Frozen atoms.
        if (P.IFrzAt && (P.IFrzAt[aI - 1] & 1) && (P.IFrzAt[aJ - 1] & 1) && (P.IFrzAt[aK - 1] & 1) &&
            (P.IFrzAt[aL - 1] & 1))
          continue;
        int S[4], A[4];
        const int ipatt = reordq(I, J, K, L, S, A);
        if (ipatt == 8) continue;
        ++NQuart;
        shlset(R, S);
        const int nroots = (R.Max[6]) / 2 + 1;
        QDen(R, S, P.Den, dq.data());
        DAsmPrep(R, nc, dq.data());
        std::fill(fxyz.begin(), fxyz.end(), 0.0);
        qinf(R);
        // Primitive loops.
        const double* Ac = &R.Coordi[0];
        const double* Bc = &R.Coordi[3];
        const double* Cc = &R.Coordi[7];
        const double* Dc = &R.Coordi[10];
        const double ab2 = R.Coordi[6];
        const int t[2] = {R.STypes[0], R.STypes[1]};
        for (int i = R.GcLoop[1]; i <= R.GcLoop[2]; ++i) {
          R.GcLoop[0] = i;
          const double al = B.EXX(i);
          double c1 = 0.0;
          fillcp(R, 1, t[0], i, c1);
          const double cn1 = B.CN(i);
          for (int j = R.GcLoop[5]; j <= R.GcLoop[6]; ++j) {
            R.GcLoop[4] = j;
            const double be = B.EXX(j);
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
            qi.E = e;
            qi.S = s;
            const int bcls = s < R.DfCuts[1] ? 2 : s < R.DfCuts[0] ? 1 : 0;
            double Pc[3];
            for (int d = 0; d < 3; ++d) {
              Pc[d] = (al * Ac[d] + be * Bc[d]) * pi1;
              getcc2(R, d, d, Pc[d] - Ac[d], Pc[d] - Bc[d], Ac[d] - Bc[d]);
            }
            R.IpDrv[0] = 0.5 * pi1;
            R.IpDrv[2] = al * pi1;
            R.IpDrv[3] = be * pi1;
            for (int d = 0; d < 3; ++d) R.IpDrv[9 + d] = -2.0 * al * be * pi1 * (Ac[d] - Bc[d]);
            R.Alpha[0] = al;
            R.Alpha[1] = be;
            int n = 0;
            for (int k = R.GcLoop[9]; k <= R.GcLoop[10]; ++k) {
              R.GcLoop[8] = k;
              const double ga = B.EXX(k);
              for (int l = R.GcLoop[13]; l <= R.GcLoop[14]; ++l, ++n) {
                R.GcLoop[12] = l;
                if (bcls + qi.Cls[n] >= 2) continue;
                const double eta = qi.Eta[n];
                qi.EtaCur = eta;
                const double Qc[3] = {qi.Qx[n], qi.Qy[n], qi.Qz[n]};
                const double rho = p * eta / (p + eta);
                // The prefactor with the four primitives' coefficients.
                const double pref = c0e * qi.SKL[n] * std::sqrt(1.0 / (p + eta)) / (p * eta) * cn12 * qi.CKL[n];
                double qp2 = 0.0;
                for (int d = 0; d < 3; ++d) {
                  getcc2(R, 3 + d, d, Qc[d] - Cc[d], Qc[d] - Dc[d], Cc[d] - Dc[d]);
                  R.IpDrv[6 + d] = Qc[d] - Pc[d];
                  qp2 += R.IpDrv[6 + d] * R.IpDrv[6 + d];
                }
                rpolx(nroots, rho * qp2, ur, wr);
                const double de = B.EXX(l);
                R.IpDrv[1] = R.CFact[0] / eta;
                R.IpDrv[4] = ga / eta;
                R.IpDrv[5] = de / eta;
                for (int d = 0; d < 3; ++d) R.IpDrv[12 + d] = -2.0 * ga * de / eta * (Cc[d] - Dc[d]);
                R.Alpha[2] = ga;
                R.Alpha[3] = de;
                geta2(R, nroots, ur);
                int cnt = 0;
                d2zer(R, ipatt, nroots, cnt, ur, wr, 2.0 * rho, pref);
                if (nc == 1)
                  DAsm1(R, ipatt, cnt, fxyz.data());
                else
                  DAsmN(R, nc, ipatt, cnt, fxyz.data());
              }
            }
          }
        }
        // Crediting: the fourth centre by translational invariance.
        for (int f = 0; f < nc; ++f) {
          const double* w = &fxyz[9 * f];
          real8* fs = FStep + 3 * static_cast<size_t>(P.NAtoms) * f;
          for (int d = 0; d < 3; ++d) {
            const double w1 = w[3 * d], w2 = w[3 * d + 1], w3 = w[3 * d + 2], w4 = -(w1 + w2 + w3);
            fs[3 * (A[0] - 1) + d] += w1;
            fs[3 * (A[1] - 1) + d] += w2;
            fs[3 * (A[2] - 1) + d] += w3;
            fs[3 * (A[3] - 1) + d] += w4;
          }
          if (P.IDebug >= 2) {
            std::printf(" %4d%4d%4d%4d%4d", S[0], S[1], S[2], S[3], f + 1);
            for (int d = 0; d < 3; ++d)
              for (int s = 0; s < 4; ++s)
                std::printf("%s", fmtF(s < 3 ? w[3 * d + s] : -(w[3 * d] + w[3 * d + 1] + w[3 * d + 2]), 10, 6).c_str());
            std::printf("\n");
          }
        }
      }
    }
  }
}

std::vector<double> d1dmax(const D1Pass& P) {
  const int nsh = B.NShell;
  std::vector<double> dm(static_cast<size_t>(nsh) * nsh, 0.0);
  const real8* d[4] = {P.Den.D1, P.Den.D2, P.Den.D3, P.Den.D4};
  for (int a = 1; a <= nsh; ++a)
    for (int b = 1; b <= a; ++b) {
      const int fa = B.AOS(MaxShl + a), na = cmplst(B.ShellT(a)) - cmpfst(B.ShellT(a)) + 1;
      const int fb = B.AOS(MaxShl + b), nb = cmplst(B.ShellT(b)) - cmpfst(B.ShellT(b)) + 1;
      double m = 0.0;
      for (int i = fa; i < fa + na; ++i)
        for (int j = fb; j < fb + nb; ++j) {
          const long ij = i >= j ? static_cast<long>(i) * (i - 1) / 2 + j : static_cast<long>(j) * (j - 1) / 2 + i;
          for (const real8* x : d)
            if (x) m = std::max(m, std::abs(x[ij - 1]));
        }
      // The Schwarz bounds are those of components normalised like x^l,
      // larger than the suite's by up to sqrt 3 (d) and sqrt 15 (f).
      static const double fmax[4] = {1.0, 1.0, std::sqrt(3.0), std::sqrt(15.0)};
      m *= fmax[std::min(B.ShellT(a), 3)] * fmax[std::min(B.ShellT(b), 3)];
      dm[static_cast<size_t>(a - 1) * nsh + (b - 1)] = dm[static_cast<size_t>(b - 1) * nsh + (a - 1)] = m;
    }
  return dm;
}

std::vector<std::vector<std::array<int, 2>>> d1units(const EriSet& Es) {
  // The shells of a group are consecutive: each group pair of the Fock
  // build's loop gives the bra pairs of its shells.
  const int ng = static_cast<int>(Es.Grp.size());
  std::vector<std::vector<std::array<int, 2>>> uns;
  for (int g1 = 0; g1 < ng; ++g1)
    for (int g2 : Es.GKL[g1]) {
      std::vector<std::array<int, 2>> u;
      const OSGrp &G1 = Es.Grp[g1], &G2 = Es.Grp[g2];
      for (int s1 = G1.First; s1 < G1.First + G1.NSub; ++s1)
        for (int s2 = G2.First; s2 < G2.First + G2.NSub && s2 <= s1; ++s2) u.push_back({s1 + 1, s2 + 1});
      uns.push_back(std::move(u));
    }
  return uns;
}

void DPhnix(const D1Pass& P, real8& EVee, real8* FStep) {
  if (B.MaxTyp > 3) mrverr("MaxTyp>3 in DPhnix.");
  const int nc = P.NC, nat = P.NAtoms;
  const long nf = 3L * nat * nc;
  std::fill(FStep, FStep + nf, 0.0);
  EVee = 0.0;
  {
    RysCom r;
    rysini(r, P.ICutMd, true);
  }
  // The screening data and the split of the Fock build: its Schwarz bounds
  // (by shell) and the units of its parallel split (bra pairs of groups),
  // with their estimated costs.
  const CvBas& cb = cvbas(P.IPurD, P.IPurF);
  EriSet& es = eriset(cb);
  const std::vector<double> dm = d1dmax(P);
  const std::vector<double>& gq = es.Q;
  const std::vector<std::vector<std::array<int, 2>>> uns = d1units(es);
  double dmx = 0.0;
  for (double x : dm) dmx = std::max(dmx, x);
  const int np = P.X ? shmproc(P.X) : 1;
  long nq = 0;
  if (np <= 1) {
    prcount("DPhnix", "two-electron derivatives", 1);
    std::vector<std::array<int, 2>> all;
    for (auto& u : uns) all.insert(all.end(), u.begin(), u.end());
    dphqrt(P, all, dm, gq, FStep, nq);
  } else {
    // The queued frame of the Fock build: chunks of units of decreasing
    // cost, taken by the processes as they free up, added in chunk order.
    const std::vector<double> cost =
        jkcost(es, P.Thr > 0.0 ? P.Thr / std::max(dmx * dmx, 1.0e-300) : 0.0);
    const int nchunk = prchunks(np);
    const std::vector<int> ch = jkchunks(cost, nchunk);
    std::vector<std::vector<std::array<int, 2>>> sets(nchunk);
    for (size_t u = 0; u < uns.size(); ++u) sets[ch[u]].insert(sets[ch[u]].end(), uns[u].begin(), uns[u].end());
    PrFrame f;
    f.Name = "DPhnix";
    f.What = "two-electron derivatives";
    f.MainFail = "Main derivative process failed !";
    f.NProc = np;
    f.NFoc = nf;
    f.Chunks = nchunk;
    f.Queue = [&](const PrQueue& q, real8* st) {
      for (int c = q.Take(); c >= 0; c = q.Take()) {
        real8 *fa = nullptr, *fb = nullptr, *cs = nullptr;
        q.Out(c, fa, fb, cs);
        std::fill(fa, fa + nf, 0.0);
        long n = 0;
        dphqrt(P, sets[c], dm, gq, fa, n);
        *cs = DidDone;
      }
      *st = DidDone;
    };
    prfrm(f, P.X, P.MDV, FStep, nullptr, [&](int p, int n, real8* fa, real8*, real8* st) {
      std::fill(fa, fa + nf, 0.0);
      std::vector<std::array<int, 2>> mine;
      for (size_t u = 0; u < uns.size(); ++u)
        if (static_cast<int>(u % n) == p) mine.insert(mine.end(), uns[u].begin(), uns[u].end());
      long k = 0;
      dphqrt(P, mine, dm, gq, fa, k);
      *st = DidDone;
    });
  }
  (void)nq;
  // End of the pass.
  if (P.IPrint >= 1) {
    std::printf(" TOTAL VEE%s\n", fmtF(EVee, 15, 10).c_str());
    std::printf("         D VEE / D X    D VEE / D Y    D VEE / D Z\n");
    for (int f = 0; f < nc; ++f)
      for (int a = 0; a < nat; ++a) {
        const real8* v = FStep + 3 * (static_cast<size_t>(nat) * f + a);
        std::printf("%5d%5d%s%s%s\n", f + 1, a + 1, fmtF(v[0], 15, 8).c_str(), fmtF(v[1], 15, 8).c_str(),
                    fmtF(v[2], 15, 8).c_str());
      }
  }
  std::printf(" DPHNIX:  FAST PASSES=%s\n", fmtI(0, 8).c_str());
  rysset(-1, P.IPrint > 0 || ipsave(0) == 0 ? 1 : 0);
  if (P.IPrint + P.IDebug != 0) {
    RysCom r;
    for (int k = 1; k <= 6; ++k) {
      std::printf("%s", fmtI(k, 3).c_str());
      for (int m = 0; m < 5; ++m) std::printf("%s", fmtI(r.Zzaazz[5 * (k - 1) + m], 8).c_str());
      std::printf("\n");
    }
  }
}

void DPhnxn(const D1Pass& P, real8& EVee, real8* FStep) {
  // The constants of the blocks are set by each pass (rysini); the vector
  // variant is refused by the driver before the Rys step.
  DPhnix(P, EVee, FStep);
}

}  // namespace mrv
