/*
 * Solves the SCI-PCM surface-charge equations on a surface by calling LinEqS with two subspaces,
 * one per set of equations. Each call writes the right-hand sides to the b files and the starting
 * guesses to the s files, then reads the solutions from the x files. Iscal 0 is a single solve for
 * q and omega. Iscal 2 runs four stages in order: the charges q1 to q4 on the whole grid; pruning
 * until every conductor self-potential factor is non-negative; omega and alpha on the pruned grid;
 * then beta and gamma on the whole grid. The solutions are stored in record IRec at IPos, at the
 * same offsets a warm start (SamePts) reads them from.
 */
#include "util/scipcm/getcgx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "util/base/errend.h"
#include "util/base/mdcuto.h"
#include "util/base/vecops.h"
#include "util/print/fmtnum.h"
#include "util/rwf/rwfile.h"
#include "util/scipcm/getrfa.h"
#include "util/scipcm/lineqs.h"
#include "util/scipcm/solpru.h"
#include "util/scipcm/srfker.h"

namespace mrv {

namespace {

using Vec = std::vector<real8>;

// The files of the two subspaces of one solve, in memory: the solver's
// vectors are read and written many times a pass, and no other process
// reads them.
struct Files {
  std::vector<ScrFile> f;
  // Per subspace: the file numbers of the right-hand sides (b), the solutions (x) and the solver's
  // work (v, p, s); s also takes the starting guesses.
  int4 b[2], x[2], v[2], p[2], s[2];
  Files(wlen N, int4 NSets) {
    // Ten files, five for each of the two subspaces.
    f.reserve(10);
    for (int s2 = 0; s2 < 2; ++s2) {
      f.emplace_back(N * NSets, InMemory{}), b[s2] = f.back().num();
      f.emplace_back(N * NSets, InMemory{}), x[s2] = f.back().num();
      f.emplace_back(5 * NSets * N, InMemory{}), v[s2] = f.back().num();
      f.emplace_back(5 * NSets * N, InMemory{}), p[s2] = f.back().num();
      f.emplace_back(2 * NSets * N, InMemory{}), s[s2] = f.back().num();
    }
  }
};

// A zero length moves nothing, so an empty pruned grid reads and writes no words.
void rd(int4 IF, wlen N, real8* Buf, wlen Pos) {
  if (N > 0) fileio(2, -IF, N, Buf, Pos);
}
void wr(int4 IF, wlen N, const real8* Buf, wlen Pos) {
  if (N > 0) fileio(1, -IF, N, const_cast<real8*>(Buf), Pos);
}

void prsub(int4 IPrint, const int4* NDone, const char* What) {
  if (IPrint < 1) return;
  for (int s = 0; s < 2; ++s)
    std::printf(" Subspace %s %s passes.\n", fmtI(s + 1, 2).c_str(), fmtI(NDone[s], 4).c_str());
  std::printf(" %s\n", What);
}

// A factor of the equations that is not a finite number means a surface on
// which they cannot be solved.
void chkfin(wlen N, const real8* X) {
  for (wlen i = 0; i < N; ++i)
    if (!std::isfinite(X[i])) srfbad();
}

// sum over b != a of Y(b) / r_ab over the NRed points X (rows of an array
// of leading dimension LD), partners in blocks of 1024.
void coulsum(int4 NRed, wlen LD, const real8* X, const real8* Y, real8* Out) {
  // Each unordered pair is visited once (b < a) and added both ways; for NRed 3 the pairs are
  // (1,0), (2,0), (2,1), so Out[0] = Y1/r01 + Y2/r02.
  constexpr wlen Blk = 1024;
  real8 g[Blk];
  std::fill(Out, Out + NRed, 0.0);
  // With NRed 0 or 1 there is no pair and Out stays zero.
  for (wlen a = 1; a < NRed; ++a)
    for (wlen b0 = 0; b0 < a; b0 += Blk) {
      // The last block is shorter: for a = 1500 the blocks hold 1024 and 476 partners.
      const wlen nb = std::min(Blk, a - b0);
      for (wlen k = 0; k < nb; ++k) {
        const wlen b = b0 + k;
        const real8 dx = X[a] - X[b], dy = X[LD + a] - X[LD + b], dz = X[2 * LD + a] - X[2 * LD + b];
        g[k] = 1.0 / std::sqrt(dx * dx + dy * dy + dz * dz);
      }
      for (wlen k = 0; k < nb; ++k) {
        const wlen b = b0 + k;
        Out[a] += Y[b] * g[k];
        Out[b] += Y[a] * g[k];
      }
    }
}

}  // namespace

// Iscal 0 stores q and omega (2 n words); Iscal 2 stores q1..q4 (4n), OmX, AlX (n each), beta and
// gamma (2n each), for 10 n words in all.
wlen lencgx(int4 Iscal, int4 NPts) { return (Iscal == 2 ? 10 : 2) * wlen(NPts); }

void GetCGX(int4 IOut, int4 IPrint, const SciSrf& S, const real8* EnSrf, const real8* FldSrf, const real8* VSrf,
            real8 CDiel, real8 CCond, int4 Iscal, int4 IMem, real8* A, real8 Thresh, SciPar& Par, bool SamePts,
            int4 IRec, wlen IPos, real8 Tol, real8* XSrfT, real8* V, wlen LenV, SciSol& Sol) {
  if (Iscal != 0 && Iscal != 2) mrverr("Illegal Iscal in GetCGX");
  const int4 np = S.NPts;
  const wlen n = np;
  const int4 ns = Iscal == 2 ? 2 : 1;
  const real8* X = S.XSrf.data();
  const real8* Nrm = S.NrmSrf.data();
  // The residual criterion: Thresh 1e-11 gives 1e-10.
  real8 thrres = 10.0 * Thresh;
  const real8 cut = mdcuto(0);
  Vec sfact(n, 0.0), q3r(n, 0.0);
  std::vector<int4> irep(n), ired(n), iold(n);
  // At first each point is its own representative, numbered from 1.
  for (wlen i = 0; i < n; ++i) irep[i] = ired[i] = iold[i] = static_cast<int4>(i + 1);
  GetRFA(IMem, 1, np, np, X, Nrm, sfact.data(), q3r.data(), A);
  Files F(n, ns);
  int4 ldim[2] = {np, np}, nrhs[2] = {1, 1}, nstart[2] = {1, 1}, ndone[2] = {0, 0}, idiis[2] = {0, 0};
  if (SamePts && IPrint >= 1) std::printf(" Using previous values as initial guesses in getcgx.\n");

  Vec d1(n), d2(n);
  for (wlen i = 0; i < n; ++i) {
    // A zero denominator makes d1 non-finite, which chkfin turns into the surface error; d2 is
    // checked only on the Iscal 2 path.
    d1[i] = S.WSrf[i] / (S.DSelf[i] + CDiel);
    d2[i] = S.WSrf[i] / (S.DSelf[i] + CCond);
  }
  chkfin(n, d1.data());
  Sol.PFac.assign(2 * n, 0.0);
  Sol.QSrf.assign(n, 0.0);
  Sol.Q.assign(ns * ns * n, 0.0);
  Sol.AdjA.assign(ns * n, 0.0);
  Sol.AdjB.assign(Iscal == 2 ? 2 * n : 0, 0.0);
  Sol.OmX.assign(Iscal == 2 ? n : 0, 0.0);
  Sol.AlX.assign(Iscal == 2 ? n : 0, 0.0);
  Sol.NRed = np;
  real8* pfac = Sol.PFac.data();
  real8* q = Sol.Q.data();
  const real8* en1 = EnSrf;
  const real8* en2 = EnSrf + n;
  // The pass counts are reset so that prsub reports only this solve; Iop 2 works on the pruned
  // coordinates in XSrfT.
  auto solve = [&](int4 Iop, const real8* AM, int4 M, const real8* Z, const real8* W, real8 TR) {
    ndone[0] = ndone[1] = 0;
    LinEqS(Iop, IMem, AM, np, M, Iop == 2 ? XSrfT : X, Nrm, Z, W, pfac, iold.data(), IOut, IPrint, F.b, F.x, F.s, F.v,
           F.p, 2, ldim, nrhs, nstart, ndone, 1, idiis, Thresh, TR, cut, cut, np, V, LenV);
  };

  if (Iscal == 0) {
    real8* om = Sol.AdjA.data();
    for (wlen i = 0; i < n; ++i) {
      pfac[i] = d1[i];
      q[i] = -d1[i] * en1[i];
      om[i] = d1[i] * VSrf[i];
    }
    // The right-hand sides double as the starting guesses unless a warm start replaces them below
    // with the stored q and omega.
    wr(F.b[0], n, q, 0);
    wr(F.b[1], n, om, 0);
    if (SamePts) {
      rd(IRec, n, q, IPos);
      rd(IRec, n, om, IPos + n);
    }
    wr(F.s[0], n, q, 0);
    wr(F.s[1], n, om, 0);
    solve(0, A, np, sfact.data(), q3r.data(), thrres);
    prsub(IPrint, ndone, "Solved q, omega");
    rd(F.x[0], n, q, 0);
    rd(F.x[1], n, om, 0);
    // q at IPos and omega at IPos + n, the 2 n words of lencgx.
    wr(IRec, n, q, IPos);
    wr(IRec, n, om, IPos + n);
    std::copy(q, q + n, Sol.QSrf.begin());
    return;
  }

  // Stage 1: q1 .. q4.
  real8 *q1 = q, *q2 = q + n, *q3 = q + 2 * n, *q4 = q + 3 * n;
  for (wlen i = 0; i < n; ++i) {
    pfac[i] = d1[i], pfac[n + i] = d2[i];
    q1[i] = -d1[i] * en1[i];
    q2[i] = -d1[i] * en2[i];
    q3[i] = -d2[i] * en1[i];
    q4[i] = -d2[i] * en2[i];
  }
  chkfin(n, d2.data());
  // Subspace 0 takes q1 and q2 (the d1 equations), subspace 1 takes q3 and q4 (the d2 equations),
  // two right-hand sides each.
  for (int s = 0; s < 2; ++s) {
    nstart[s] = nrhs[s] = 2;
    wr(F.b[s], 2 * n, q + 2 * s * n, 0);
    if (SamePts) rd(IRec, 2 * n, q + 2 * s * n, IPos + 2 * s * n);
    wr(F.s[s], 2 * n, q + 2 * s * n, 0);
  }
  solve(1, A, np, sfact.data(), q3r.data(), thrres);
  prsub(IPrint, ndone, "Solved q(1-4)");
  rd(F.x[0], 2 * n, q, 0);
  rd(F.x[1], 2 * n, q + 2 * n, 0);

  // Stage 2: pruning and the conductor self-potential factors.
  if (!Par.Merge) Par.PtThr = Par.PhiThr = 0.0;
  // Column 1 of set 2, the nuclear potential.
  const real8 *vel = FldSrf, *vnuc = FldSrf + 10 * n;
  Vec q4r(n), vn(n), pr(n), dist(n), key(n);
  std::vector<int4> istat(n);
  std::vector<long> order(n);
  int4 nred = 0;
  // The index of point i (from 0) in the pruned grid (from 0).
  auto red = [&](wlen i) { return wlen(ired[i] > 0 ? ired[i] : ired[irep[i] - 1]) - 1; };
  for (;;) {
    SolPru(IOut, IPrint, Tol, np, nred, Par.PtThr, Par.PhiThr, X, S.WSrf.data(), VSrf, irep.data(), ired.data(),
           iold.data(), istat.data(), dist.data(), order.data(), key.data(), reinterpret_cast<int4*>(V), 2 * LenV);
    // q4 of the merged points is summed onto their representative.
    std::fill(q4r.begin(), q4r.begin() + nred, 0.0);
    for (wlen i = 0; i < n; ++i) {
      const wlen m = red(i);
      if (ired[i] > 0) {
        // The kept coordinates go to the first nred rows of each column of XSrfT, whose leading
        // dimension is n.
        for (int k = 0; k < 3; ++k) XSrfT[k * n + m] = X[k * n + i];
        vn[m] = vnuc[i];
      }
      q4r[m] += q4[i];
    }
    coulsum(nred, n, XSrfT, q4r.data(), pr.data());
    // The factor that makes the representative's own charge, added to the other charges, cancel
    // the nuclear potential there; a zero summed charge gives a non-finite value and the surface
    // error.
    for (wlen a = 0; a < nred; ++a) sfact[a] = (-vn[a] - pr[a]) / q4r[a];
    chkfin(nred, sfact.data());
    if (!Par.Merge || nred == 0) break;
    const bool neg = std::any_of(sfact.begin(), sfact.begin() + nred, [](real8 f) { return f < 0.0; });
    if (!neg) break;
    if (IPrint >= 1) std::printf(" Found negative SFact. Re-pruning solvent surface grid.\n");
    // The thresholds are raised and the grid is pruned again from the original points; past 30 or
    // 10 the step gives up.
    Par.PtThr += Par.PtStep;
    Par.PhiThr += Par.PhiStep;
    if (Par.PtThr > 30.0 || Par.PhiThr > 10.0) {
      std::printf(" Could not find pruning parameters that gave all +ve SFacts.\n");
      std::printf(" PtThr: %s  PhiThr: %s\n", fmtF(Par.PtThr, 5, 3).c_str(), fmtF(Par.PhiThr, 5, 3).c_str());
      mrverr("Something wrong with solvent grid.");
    }
  }
  Sol.NRed = nred;
  Sol.IRep = irep;

  // Stage 3: omega and alpha on the pruned grid.
  Vec q1r(n, 0.0), velr(n), vr(n), om(n), al(n);
  // q3r is reused and now holds the q3 summed per pruned point.
  std::fill(q3r.begin(), q3r.end(), 0.0);
  for (wlen i = 0; i < n; ++i) {
    const wlen m = red(i);
    q1r[m] += q1[i];
    q3r[m] += q3[i];
    if (ired[i] > 0) velr[m] = vel[i], vr[m] = VSrf[i];
  }
  // In mode 3 the pruned matrix goes into the second half of A, so the full-grid matrix survives
  // for stage 4; mode 2 overwrites it and rebuilds it before the stage 4 solve, and modes 0 and 1
  // build nothing here.
  real8* a2 = IMem == 3 ? A + n * n : A;
  if (IMem >= 2) GetRFA(IMem, 2, np, nred, XSrfT, Nrm, sfact.data(), q3r.data(), a2);
  Vec b1(n), b2(n);
  for (wlen a = 0; a < nred; ++a) {
    pfac[a] = 1.0 / sfact[a];
    b1[a] = -velr[a] / sfact[a];
    b2[a] = q1r[a] * vr[a] / sfact[a];
  }
  chkfin(nred, pfac);
  wr(F.b[0], nred, b1.data(), 0);
  wr(F.b[1], nred, b2.data(), 0);
  if (!SamePts) {
    // A first step starts from omega = q1/q3 and from alpha equal to its right-hand side.
    for (wlen a = 0; a < nred; ++a) om[a] = q1r[a] / q3r[a], al[a] = b2[a];
    chkfin(nred, om.data());
  } else {
    Vec ox(n), ax(n);
    rd(IRec, n, ox.data(), IPos + 4 * n);
    rd(IRec, n, ax.data(), IPos + 5 * n);
    std::fill(al.begin(), al.end(), 0.0);
    // iold gives the full-grid point (from 1) behind pruned point a, so the stored OmX is picked
    // there and the stored AlX is summed into its representatives.
    for (wlen a = 0; a < nred; ++a) om[a] = ox[iold[a] - 1];
    for (wlen i = 0; i < n; ++i) al[red(i)] += ax[i];
  }
  // The potentials give way to the summed weights of the pruned points.
  Vec& wr_ = vr;
  std::fill(wr_.begin(), wr_.end(), 0.0);
  // The summed weights let stage 4 share alpha among the merged points by weight.
  for (wlen i = 0; i < n; ++i) wr_[red(i)] += S.WSrf[i];
  wr(F.s[0], nred, om.data(), 0);
  wr(F.s[1], nred, al.data(), 0);
  ldim[0] = ldim[1] = nred;
  nstart[0] = nstart[1] = nrhs[0] = nrhs[1] = 1;
  // A first step solves to at least 1e-6: with Thresh 1e-11, max(1e-10, 1e-6) = 1e-6.
  solve(2, a2, nred, sfact.data(), q3r.data(), SamePts ? thrres : std::max(thrres, 1.0e-6));
  prsub(IPrint, ndone, "Solved omega, alpha");
  rd(F.x[0], nred, om.data(), 0);
  rd(F.x[1], nred, al.data(), 0);

  // Stage 4: beta and gamma on the whole grid.
  Vec t(n), g(n);
  for (wlen b = 0; b < nred; ++b) t[b] = q3r[b] * al[b] * om[b] / q4r[b];
  coulsum(nred, n, XSrfT, t.data(), g.data());
  // The self term of each pruned point, which coulsum leaves out.
  for (wlen a = 0; a < nred; ++a) g[a] += sfact[a] * t[a];
  real8 *ox = Sol.OmX.data(), *ax = Sol.AlX.data();
  Vec gx(n);
  for (wlen i = 0; i < n; ++i) {
    const wlen m = red(i);
    // The shares of one representative sum to al[m]; for example, weights 1 and 3 give al/4 and 3
    // al/4.
    ax[i] = al[m] * S.WSrf[i] / wr_[m];
    gx[i] = g[m];
    ox[i] = om[m];
  }
  real8 *bt = Sol.AdjA.data(), *gm = Sol.AdjB.data();
  for (wlen i = 0; i < n; ++i) {
    pfac[i] = d1[i];
    bt[i] = VSrf[i] * ox[i] * d1[i];
    bt[n + i] = VSrf[i] * d1[i];
    gm[i] = q1[i] * ox[i] * VSrf[i] * d2[i] / q3[i];
    gm[n + i] = d2[i] * gx[i];
  }
  chkfin(n, gm);
  wr(F.b[0], 2 * n, bt, 0);
  wr(F.b[1], 2 * n, gm, 0);
  if (SamePts) {
    rd(IRec, 2 * n, bt, IPos + 6 * n);
    rd(IRec, 2 * n, gm, IPos + 8 * n);
  }
  wr(F.s[0], 2 * n, bt, 0);
  wr(F.s[1], 2 * n, gm, 0);
  ldim[0] = ldim[1] = np;
  nstart[0] = nstart[1] = nrhs[0] = nrhs[1] = 2;
  // Mode 2 stage 3 replaced the full-grid matrix, so it is rebuilt here.
  if (IMem == 2) GetRFA(IMem, 1, np, np, X, Nrm, sfact.data(), q3r.data(), A);
  solve(3, A, np, sfact.data(), q3r.data(), thrres);
  prsub(IPrint, ndone, "Solved beta, gamma");
  rd(F.x[0], 2 * n, bt, 0);
  rd(F.x[1], 2 * n, gm, 0);
  // QSrf = q2 + q1 o OmX, as the header gives it.
  amula(n, q2, q1, ox, Sol.QSrf.data());
  // The layout of lencgx: q1..q4 at 0, OmX at 4n, AlX at 5n, beta at 6n, gamma at 8n; a warm start
  // reads from these same offsets.
  wr(IRec, 4 * n, q, IPos);
  wr(IRec, n, ox, IPos + 4 * n);
  wr(IRec, n, ax, IPos + 5 * n);
  wr(IRec, 2 * n, bt, IPos + 6 * n);
  wr(IRec, 2 * n, gm, IPos + 8 * n);
}

}  // namespace mrv
