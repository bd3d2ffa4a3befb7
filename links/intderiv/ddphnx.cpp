// The Rys second-derivative pass (ddphnx): the loop over the canonical
// shell quartets of the first-derivative pass, each quartet's 78 second
// derivatives (FCQ) from its primitive quartets, completed by
// translational invariance and added into the force constants (dd2sum).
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

namespace mrv {

namespace {

// Completes FCQ by translational invariance: the elements of centre D are
// minus the sums over A, B, C.
void fcqinv(double* FCQ) {
  double m[12][12];
  for (int r = 0; r < 12; ++r)
    for (int s = r; s < 12; ++s) m[r][s] = m[s][r] = FCQ[fcqw(r + 1, s + 1) - 1];
  for (int d = 0; d < 3; ++d)
    for (int e = 0; e < 3; ++e) {
      double dd = 0.0;
      for (int x = 0; x < 3; ++x) {
        double s = 0.0;
        for (int y = 0; y < 3; ++y) {
          s += m[4 * d + x][4 * e + y];
          dd += m[4 * d + x][4 * e + y];
        }
        m[4 * d + x][4 * e + 3] = -s;
        m[4 * e + 3][4 * d + x] = -s;
      }
      m[4 * d + 3][4 * e + 3] = dd;
    }
  for (int r = 0; r < 12; ++r)
    for (int s = r; s < 12; ++s) FCQ[fcqw(r + 1, s + 1) - 1] = m[r][s];
}

}  // namespace

void ddqrt(const D1Pass& P, const std::vector<std::array<int, 2>>& Units, const std::vector<double>& Dm,
           const std::vector<double>& Q, real8* FC, long& NQuart) {
  RysCom R;
  rysini(R, P.ICutMd, false);
  const int nsh = B.NShell;
  const double pi = 4.0 * std::atan(1.0), c0 = 2.0 * pi * pi * std::sqrt(pi);
  std::vector<double> dq(static_cast<size_t>(std::pow(cmplst(3) - cmpfst(3) + 1, 4)));
  DDWork W;
  double fcq[78];
  double ur[RysMax], wr[RysMax];
  auto dmax = [&](int a, int b) { return Dm[static_cast<size_t>(a - 1) * nsh + (b - 1)]; };
  auto qb = [&](int a, int b) { return Q[static_cast<size_t>(a - 1) * nsh + (b - 1)]; };
  for (const auto [I, J] : Units) {
    const double qij = qb(I, J);
    if (qij == 0.0) continue;
    for (int K = 1; K <= I; ++K) {
      const int lend = K == I ? J : K;
      for (int L = 1; L <= lend; ++L) {
        const int tmax = std::max({B.ShellT(I), B.ShellT(J), B.ShellT(K), B.ShellT(L)});
        if (tmax < P.LoTyp || tmax > P.HiTyp) continue;
        if (P.Thr > 0.0) {
          const double d = std::max({dmax(I, J) * dmax(K, L), dmax(I, K) * dmax(J, L), dmax(I, L) * dmax(J, K)});
          if (qij * qb(K, L) * d < P.Thr) continue;
        }
        if (P.IFrzAt && (P.IFrzAt[B.JAn(I) - 1] & 1) && (P.IFrzAt[B.JAn(J) - 1] & 1) &&
            (P.IFrzAt[B.JAn(K) - 1] & 1) && (P.IFrzAt[B.JAn(L) - 1] & 1))
          continue;
        int S[4], A[4];
        const int ipatt = reordq(I, J, K, L, S, A);
        if (ipatt == 8) continue;
        ++NQuart;
        shlset(R, S);
        // Enough roots for an integrand raised by two powers.
        const int nroots = (R.Max[6] - 1) / 2 + 2;
        QDen(R, S, P.Den, dq.data());
        DAsmPrep(R, 1, dq.data());
        std::fill(fcq, fcq + 78, 0.0);
        qinf(R);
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
              R.IpDrv[17] = 2.0 * ga;
              for (int l = R.GcLoop[13]; l <= R.GcLoop[14]; ++l, ++n) {
                R.GcLoop[12] = l;
                if (bcls + qi.Cls[n] >= 2) continue;
                const double eta = qi.Eta[n];
                qi.EtaCur = eta;
                const double Qc[3] = {qi.Qx[n], qi.Qy[n], qi.Qz[n]};
                const double rho = p * eta / (p + eta);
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
                DDPrim(R, ipatt, nroots, cnt, ur, wr, 2.0 * rho, pref, W);
                DDAsm(R, ipatt, cnt, W, pref, fcq);
              }
            }
          }
        }
        fcqinv(fcq);
        dd2sum(A[0], A[1], A[2], A[3], fcq, FC);
      }
    }
  }
}

void ddphnx(const D1Pass& P, real8* FCStep) {
  if (B.MaxTyp > 3) mrverr("MaxTyp>3 in DPhnix.");
  const long nat3 = 3L * P.NAtoms, nf = nat3 * (nat3 + 1) / 2;
  {
    RysCom r;
    rysini(r, P.ICutMd, ipsave(0) == 0);
  }
  const CvBas& cb = cvbas(P.IPurD, P.IPurF);
  EriSet& es = eriset(cb);
  const std::vector<double> dm = d1dmax(P);
  const std::vector<std::vector<std::array<int, 2>>> uns = d1units(es);
  double dmx = 0.0;
  for (double x : dm) dmx = std::max(dmx, x);
  const int np = P.X ? shmproc(P.X) : 1;
  long nq = 0;
  std::vector<real8> fc(nf, 0.0);
  if (np <= 1) {
    prcount("ddphnx", "two-electron second derivatives", 1);
    std::vector<std::array<int, 2>> all;
    for (auto& u : uns) all.insert(all.end(), u.begin(), u.end());
    ddqrt(P, all, dm, es.Q, fc.data(), nq);
  } else {
    // The queued frame of the Fock build, as the first-derivative pass.
    const std::vector<double> cost = jkcost(es, P.Thr > 0.0 ? P.Thr / std::max(dmx * dmx, 1.0e-300) : 0.0);
    const int nchunk = prchunks(np);
    const std::vector<int> ch = jkchunks(cost, nchunk);
    std::vector<std::vector<std::array<int, 2>>> sets(nchunk);
    for (size_t u = 0; u < uns.size(); ++u) sets[ch[u]].insert(sets[ch[u]].end(), uns[u].begin(), uns[u].end());
    PrFrame f;
    f.Name = "ddphnx";
    f.What = "two-electron second derivatives";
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
        ddqrt(P, sets[c], dm, es.Q, fa, n);
        *cs = DidDone;
      }
      *st = DidDone;
    };
    prfrm(f, P.X, P.MDV, fc.data(), nullptr, [&](int p, int n, real8* fa, real8*, real8* st) {
      std::fill(fa, fa + nf, 0.0);
      std::vector<std::array<int, 2>> mine;
      for (size_t u = 0; u < uns.size(); ++u)
        if (static_cast<int>(u % n) == p) mine.insert(mine.end(), uns[u].begin(), uns[u].end());
      long k = 0;
      ddqrt(P, mine, dm, es.Q, fa, k);
      *st = DidDone;
    });
  }
  for (long k = 0; k < nf; ++k) FCStep[k] += fc[k];
  rysset(-1, P.IPrint > 0 || ipsave(0) == 0 ? 1 : 0);
}

}  // namespace mrv
