#include "rxpath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "conopt.h"
#include "hupd.h"
#include "inirxp.h"
#include "irctab.h"
#include "morvane/iops/l115.h"
#include "morvane/recnums.h"
#include "morvane/zmat.h"
#include "mwgmat.h"
#include "subvr1.h"
#include "util/base/errend.h"
#include "util/linalg/linalg.h"
#include "util/molecule/subvar.h"
#include "util/print/text.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

using Vec = std::vector<real8>;
using namespace og;

// The step's view of the path arrays.
struct Path {
  const RxMem& M;
  long n, ntt, ncol, nx;
  real8 *x, *piv, *dir, *hess, *frc, *tb, *side, *xts, *hts, *tvec, *xh, *fh;
  explicit Path(const RxMem& Mem)
      : M(Mem),
        n(Mem.S.NVar),
        ntt(Mem.S.NTT),
        ncol(Mem.S.NCol),
        nx(Mem.S.NExtra),
        x(Mem.r(Mem.L.X)),
        piv(Mem.r(Mem.L.Pivot)),
        dir(Mem.r(Mem.L.PathDir)),
        hess(Mem.r(Mem.L.Hess)),
        frc(Mem.r(Mem.L.Frc)),
        tb(Mem.r(Mem.L.PathTb)),
        side(Mem.r(Mem.L.SideBk)),
        xts(Mem.r(Mem.L.XTS)),
        hts(Mem.r(Mem.L.HessTS)),
        tvec(Mem.r(Mem.L.TVec)),
        xh(Mem.r(Mem.L.XHist)),
        fh(Mem.r(Mem.L.FHist)) {}
  real8* row(long k) const { return tb + k * ncol; }
  // SideBk words after the six vectors: the Hessian, the reaction
  // coordinate, the direction flag and the restart counter.
  real8* sh() const { return side + 1 + 5 * n; }
  real8& srx() const { return side[1 + 5 * n + ntt]; }
  real8& sdir() const { return side[2 + 5 * n + ntt]; }
  real8& scnt() const { return side[3 + 5 * n + ntt]; }
  real8& gcount() const { return tb[M.S.LTab]; }
};

// The metric at the structure Y: Y put into the stored Z-matrix, then
// mwgmat with the current second derivatives.
MwMet metat(const Path& P, const real8* Y, int Metric) {
  const long n = P.n;
  setzv(Y, static_cast<int>(n));
  Vec hsq(n * n);
  std::copy(P.hess, P.hess + P.ntt, P.M.r(P.M.L.HScr));
  if (n > 0) square(P.M.r(P.M.L.HScr), hsq.data(), static_cast<int4>(n), static_cast<int4>(n), 0);
  mwgmat(static_cast<int>(n), P.M, hsq.data(), Metric, P.M.r(P.M.L.ZMass));
  const RxMem& M = P.M;
  MwMet w;
  w.n = n;
  w.G.assign(M.r(M.L.GSq), M.r(M.L.GSq) + n * n);
  w.GH.assign(M.r(M.L.GHalf), M.r(M.L.GHalf) + n * n);
  w.GMH.assign(M.r(M.L.GMHalf), M.r(M.L.GMHalf) + n * n);
  w.GFG.assign(M.r(M.L.GFG), M.r(M.L.GFG) + n * n);
  w.h.assign(M.r(M.L.MEVal), M.r(M.L.MEVal) + n);
  w.E.assign(M.r(M.L.MEVec), M.r(M.L.MEVec) + n * n);
  w.Q.assign(M.r(M.L.GUMod), M.r(M.L.GUMod) + n * n);
  return w;
}

real8 dot(long n, const real8* a, const real8* b) { return n > 0 ? sprod(static_cast<int4>(n), a, b) : 0.0; }

std::vector<std::string> varnames(const RxMem& M, long n) {
  std::vector<std::string> v;
  int pos = 0;
  const char* t = M.c(M.L.VarNam);
  for (long i = 0; i < n; ++i) {
    std::string s;
    if (getb(t, static_cast<int>(8 * M.S.NHs), pos, s) != DelItm) s = "?";
    v.push_back(s);
  }
  return v;
}

void prmt(const Path& P) {
  prmtbl(static_cast<int>(P.n), P.M.c(P.M.L.VarNam), 8 * P.M.S.NHs, P.x, P.hess);
}

// The summary of the path (irctab).
void summary(const Path& P, const OptGrdRec& OG, const IOpRec& IOp, const RxOpt& O) {
  const ZRec z = rdzmat();
  std::vector<bool> len(P.n);
  for (long v = 0; v < P.n; ++v) len[v] = islen(*z.Z, static_cast<int>(v + 1));
  const SumTab t =
      sumtab(P.tb, P.n, P.nx, 3, OG.I[NPtDon], IOp(l115::Direction), len, varnames(P.M, P.n), PhyCon(1), false);
  (void)O;
  irctab(t, OG.I[IrcMxS] != 0, static_cast<long>(P.gcount()), OG.I[NPtDon]);
}

// One iteration of the IRCMax search (ircfit), the restart of the path
// from the point nearest below the predicted maximum.
void ircmax(const Path& P, OptGrdRec& OG, const IOpRec& IOp, const RxOpt& O) {
  const std::string rule = " " + std::string(70, '-');
  // The heading's name is the block's own; the line after it says what the
  // block does, which is no optimisation of a transition structure.
  std::printf("%s\n%10sIRCMax TRANSITION STATE OPTIMIZATION\n%10s(the highest point of the second method's energy "
              "along the path: no structure is optimised)\n%s\n",
              rule.c_str(), "", "", rule.c_str());
  const IrcFit f = ircfit(P.tb, P.n, P.nx, 3, OG.I[NPtDon], IOp(79));
  std::printf(" IRCMax Energy=%16.9G Rx coord=%8.6f\n", f.EStar, f.RStar);
  std::printf("         Item               Value     Threshold  IRCMax Converged?\n");
  std::printf(" Maximum Displacement     %8.6f     %8.6f     %3s\n", f.DMax, f.TMax, f.DMax < f.TMax ? "yes" : "no");
  std::printf(" RMS     Displacement     %8.6f     %8.6f     %3s\n", f.DRms, f.TRms, f.DRms < f.TRms ? "yes" : "no");
  char e[40];
  std::snprintf(e, sizeof e, "%13.6E", std::fabs(f.EStar - P.row(f.b)[2]));
  std::string es(e);
  if (const auto k = es.find('E'); k != std::string::npos) es[k] = 'D';
  std::printf("Predicted change in energy=%s\n", es.c_str());
  if (f.Conv) {
    // The structure of the energy reported: the parabola's maximum, not the
    // point the search found last.
    prmtbl(static_cast<int>(P.n), P.M.c(P.M.L.VarNam), 8 * P.M.S.NHs, f.XStar.data(), P.hess);
    OG.I[Conv] = LTrue;
  } else {
    // The next point needs a row of the path table; past its last row the
    // point would be written over the arrays after it.
    if (OG.I[NPtDon] >= 2 * P.M.S.MaxPt + P.M.S.NIRCMx)
      mrverr("The IRCMax search has filled the " + std::to_string(2 * P.M.S.MaxPt + P.M.S.NIRCMx + 1) +
             " rows of the path table before its maximum converged.");
    OG.I[Conv] = 0;
    const real8* q = P.row(f.q) + P.nx;
    const real8 nu = std::sqrt(dot(P.n, q + P.n, q + P.n));
    for (long i = 0; i < P.n; ++i) {
      P.x[i] = q[i];
      P.dir[i] = q[P.n + i];
      P.frc[i] = q[2 * P.n + i];
    }
    OG.R[RxCoor] = P.row(f.q)[1];
    // The next point lies the arc Delta from the restart point: its
    // constrained step takes the step size Delta (the hypersphere of radius
    // Delta / 2 about the pivot), and its reaction coordinate grows by it.
    // No point of the path is more than the path's own step from the one
    // before it: a maximum predicted further on (a fit beyond the last
    // point of a side) is approached a step at a time, each point one of
    // the path, and fitted again.  On a larger sphere the quadratic model
    // no longer holds and the point strays from the path.
    const real8 s0 = O.StepSz > 0.0 ? O.StepSz : std::fabs(P.row(1)[1]);
    const real8 dlt = s0 > 0.0 ? std::min(f.Delta, s0) : f.Delta;
    *P.M.r(P.M.L.StepSz) = dlt;
    OG.I[NHalf] = 0;
    if (f.q == 0) {
      // From the transition structure: along the transition vector (the
      // first side's direction) or against it (the second side's), the
      // side of rho*, a mass-weighted length Delta as the first point of a
      // side.  Row 0 keeps the transition vector in the variables.  The
      // sign of the reaction coordinate 0 tells the next point its side.
      const bool neg1 =
          O.BothSd || IOp(l115::Direction) == 2 || IOp(l115::Direction) == 6;  // the first side's sign is negative
      const real8 sg = (f.RStar < 0.0) == neg1 ? 1.0 : -1.0;
      const MwMet w = metat(P, P.xts, O.Metric);
      const Vec mwd = mv(P.n, w.GMH, P.tvec);
      const real8 lf = std::sqrt(dot(P.n, mwd.data(), mwd.data()));
      for (long i = 0; i < P.n; ++i) {
        const real8 d = lf > 0.0 ? sg * dlt * P.tvec[i] / lf : 0.0;
        P.frc[i] = sg * P.tvec[i];
        P.dir[i] = sg * mwd[i];
        P.x[i] += d;
        P.piv[i] = P.x[i] - 0.5 * d;
      }
      OG.R[RxCoor] = std::copysign(0.0, f.RStar);
    } else {
      for (long i = 0; i < P.n; ++i) {
        const real8 d = nu > 0.0 ? dlt * P.frc[i] / nu : 0.0;
        P.x[i] += d;
        P.piv[i] = P.x[i] - 0.5 * d;
      }
    }
  }
  std::printf("%s\n", rule.c_str());
  OG.I[IrcMxS] = LTrue;
}

// The parameter matrix of the listed Z-matrix values: the generalised
// inverse of B B^T over all centres (unit weights), NPar x NPar, so that
// B^T U dq is the Cartesian displacement of the value displacements dq.
Vec formbg(const RxMem& M, long NPar) {
  const real8* bc = M.r(M.L.BComp);
  const int4* ib = M.i(M.L.IB);
  Vec g(NPar * NPar, 0.0);
  for (long a = 0; a < NPar; ++a)
    for (long c = 0; c < NPar; ++c) {
      real8 s = 0.0;
      for (int ja = 0; ja < 4; ++ja) {
        const int4 pa = ib[4 * a + ja];
        if (pa == 0) break;
        for (int jc = 0; jc < 4; ++jc) {
          if (ib[4 * c + jc] != pa) continue;
          for (int t = 0; t < 3; ++t) s += bc[12 * a + 3 * ja + t] * bc[12 * c + 3 * jc + t];
        }
      }
      g[a + NPar * c] = s;
    }
  Vec v(NPar * NPar), l(NPar), u(NPar * NPar, 0.0), p(NPar * (NPar + 1) / 2);
  if (NPar == 0) return u;
  linear(g.data(), p.data(), static_cast<int4>(NPar), static_cast<int4>(NPar));
  diagd(p.data(), v.data(), l.data(), static_cast<int4>(NPar), nullptr, nullptr, static_cast<int4>(NPar), 0);
  const real8 top = std::fabs(l[NPar - 1]);
  for (long k = 0; k < NPar; ++k) {
    if (!(std::fabs(l[k]) > 1.0e-8 * top)) continue;
    for (long j = 0; j < NPar; ++j)
      for (long i = 0; i < NPar; ++i) u[i + NPar * j] += v[i + NPar * k] * v[j + NPar * k] / l[k];
  }
  return u;
}

// Record 601: the Cartesian displacement of the new point from the pivot.
void cartrec(const Path& P, const ZMatRec& Z) {
  const RxMem& M = P.M;
  const long nc = M.S.NC, np = M.S.NPar;
  Vec d(P.n), dp(std::max(nc, np), 0.0), cz(nc, 0.0);
  for (long i = 0; i < P.n; ++i) d[i] = P.x[i] - P.piv[i];
  subvr1(Z, static_cast<int>(P.n), d.data(), dp.data());
  const Vec u = formbg(M, np);
  std::vector<int4> map(std::max<long>(Z.NZ, 1));
  cartdx(Z.IAnZ, Z.NZ, M.r(M.L.BComp), M.i(M.L.IB), u.data(), static_cast<int>(np), dp.data(), cz.data(), map.data());
  if (nc > 0) fileio(1, -IRwCDx, nc, cz.data(), 0);
}

// The structure of the variables Y as Z-matrix cards: a bond of length 0 or
// below, or an angle outside (0, pi), is reported; true when one is.
bool badz(const real8* Y, long NVar) {
  const ZRec z = rdzmat();
  const ZMatRec& Z = *z.Z;
  // The trial values go into copies of the cards' values: the stored
  // Z-matrix keeps its own.
  const long nz = std::max(Z.NZ, 1);
  std::vector<real8> bl(Z.BL, Z.BL + nz), al(Z.Alpha, Z.Alpha + nz), be(Z.Beta, Z.Beta + nz);
  subvar(Z.NZ, Z.LBl, Z.LAlpha, Z.LBeta, static_cast<int>(NVar), Y, bl.data(), al.data(), be.data());
  const real8 pi = 4.0 * std::atan(1.0);
  for (int i = 1; i <= Z.NZ; ++i) {
    if (Z.IZ(i, 1) <= 0) continue;
    if (i > 1 && bl[i - 1] <= 0.0) {
      std::printf("   BOND LENGTH ON Z-MATRIX CARD NUMBER%4d IS NOT POSITIVE. \n", i);
      std::printf("  BONDLENGTH IS = %10.5f\n", bl[i - 1] * PhyCon(1));
      return true;
    }
    if (i > 2 && (al[i - 1] <= 0.0 || al[i - 1] >= pi)) {
      std::printf(" ERROR ON Z-MATRIX CARD NUMBER %4d\n", i);
      std::printf(" ANGLE ALPHA IS OUTSIDE THE VALID RANGE OF 0 TO 180.\n");
      std::printf("  ANGLE ALPHA OUT OF RANGE IS = %10.5f\n", al[i - 1] * 45.0 / std::atan(1.0));
      return true;
    }
  }
  return false;
}

// A labelled print of the packed symmetric matrix H of the variables.
void hprint(const std::vector<std::string>& Names, long n, const real8* H) {
  for (long c0 = 0; c0 < n; c0 += 5) {
    std::printf("          ");
    for (long c = c0; c < std::min(n, c0 + 5); ++c) std::printf("%12s", Names[c].substr(0, 10).c_str());
    std::printf("\n");
    for (long i = c0; i < n; ++i) {
      std::printf(" %-9s", Names[i].substr(0, 9).c_str());
      for (long c = c0; c <= std::min(i, c0 + 4); ++c) std::printf("%12.5f", H[i * (i + 1) / 2 + c]);
      std::printf("\n");
    }
  }
}

const char* convgd(real8 V, real8 T) { return V < T ? "YES" : " NO"; }

}  // namespace

void rstside(OptGrdRec& OG, const RxMem& M, int4 N) {
  const Path P(M);
  const long oth = OG.I[NPtOth];
  // The first side, not yet left: followed as if the path had begun with N
  // points a side.  A first side that holds N points or more already ends
  // at its next point (and the other side has as many).
  if (oth == 0) N = std::max<int4>(N, OG.I[NPtDon] + 1);
  OG.I[NPtSd] = N;
  if (oth == 0) {
    P.side[0] = static_cast<real8>(N);
    OG.I[MaxPtT] = static_cast<int4>(2 * N);
    return;
  }
  // The first side ended by its count with fewer points than N, its
  // continuation kept: once this side has its N points, the first is taken
  // up again (side bookkeeping word 1 its count, MaxPtT 2 N).  Otherwise
  // this side ends at its N points.
  bool cont = false;
  for (long i = 0; i < P.n && !cont; ++i) cont = P.side[1 + i] != 0.0;
  if (P.sdir() != 0.0 && cont && oth < N) {
    P.side[0] = static_cast<real8>(oth);
    OG.I[MaxPtT] = static_cast<int4>(2 * N);
  } else {
    P.side[0] = static_cast<real8>(N);
    OG.I[MaxPtT] = static_cast<int4>(oth + N);
  }
}

void rxpath(const IOpRec& IOp, const RxOpt& O, OptGrdRec& OG, GrdntRec& Gr, const RxMem& M, bool& GoOn) {
  GoOn = false;
  if (IOp(l115::Mode) == 2) {
    cpcmen(static_cast<int>(M.S.NVar), M, static_cast<int>(M.S.NExtra), static_cast<int>(M.S.NPer), IOp(55),
           OG.I[NPtDon]);
    return;
  }
  const Path P(M);
  const long n = P.n;
  const int nvar = static_cast<int>(n);
  // The arc of this side's points: the path's step, halved each time a
  // point of the side was not kept (NHalf, below).
  const real8 step0 = *M.r(M.L.StepSz), step = step0 * std::ldexp(1.0, -std::max(OG.I[NHalf], 0));
  const real8 cf = OG.R[ConvF];
  const int metric = O.Metric;

  // 2, 3.
  if (IOp(l115::Restart) != 1) ++OG.I[IStpNo];
  bool sidedone = false, sideend = false, bz = false;
  Gr.NVar = nvar;
  if (OG.I[NNegEv] == 0)
    std::printf(" Search for a local minimum.\n");
  else if (OG.I[NNegEv] == 1)
    std::printf(" Search for a saddle point.\n");
  else
    std::printf(" Search for a stationary point of order%3d\n", OG.I[NNegEv]);
  std::printf(" Pt%3d Step number%4d out of a maximum of%4d\n", OG.I[NPtDon] + 1, OG.I[IStpNo], OG.I[NStep]);
  std::printf(" All quantities printed in internal units (Hartrees-Bohrs-Radians)\n");

  // 4: the forces on the variables.
  setzv(P.x, nvar);
  std::fill(P.frc, P.frc + n, 0.0);
  const ZRec zr = rdzmat();
  const ZMatRec& Z = *zr.Z;
  long nat = 0;
  for (int p = 0; p < Z.NZ; ++p)
    if (Z.IAnZ[p] >= 0) ++nat;
  real8* cg = M.r(M.L.CartG);
  if (itqry(IRwFrc) < 3 * nat)
    mrverr("The reaction path needs the forces of the structure (internal file 584, " + std::to_string(3 * nat) +
           " words): the route computed none.");
  fileio(2, IRwFrc, 3 * nat, cg, 0);
  for (long k = 0; k < 3 * nat; ++k) cg[k] = -cg[k];
  const int nxc = rfrmb1(Z, nvar, M, metric != 2, metric, M.r(M.L.ZMass));
  const real8* bi = M.r(M.L.BInv);
  for (long v = 0; v < n; ++v)
    for (long q = 0; q < nxc; ++q) P.frc[v] += bi[q + nxc * v] * cg[q];
  Vec fmsk(P.frc, P.frc + n);
  long nact = 0;
  for (long v = 0; v < n; ++v) {
    if (zr.S->ZFlags[v] == -1)
      fmsk[v] = 0.0;
    else
      ++nact;
  }
  const real8 sqact = std::sqrt(static_cast<real8>(nact));
  MwMet w = metat(P, P.x, metric);

  // 5: the force perpendicular to the radius.
  const Vec xp = mv(n, w.GH, P.frc);
  Vec d(n);
  for (long i = 0; i < n; ++i) d[i] = P.x[i] - P.piv[i];
  const Vec dm = mv(n, w.GMH, d.data());
  const real8 r = std::sqrt(dot(n, dm.data(), dm.data()));
  Vec pu(n, 0.0);
  real8 fproj = 0.0;
  if (r > 1.0e-10) {
    for (long i = 0; i < n; ++i) pu[i] = dm[i] / r;
    fproj = dot(n, pu.data(), xp.data());
  }
  Vec fp(n);
  real8 maxfp = 0.0, rmsfp = 0.0, maxf = 0.0;
  for (long i = 0; i < n; ++i) {
    fp[i] = xp[i] - fproj * pu[i];
    maxfp = std::max(maxfp, std::fabs(fp[i]));
    rmsfp += fp[i] * fp[i];
    maxf = std::max(maxf, std::fabs(P.frc[i]));
  }
  rmsfp = std::sqrt(rmsfp / static_cast<real8>(n));
  if (IOp(lall::Print) > 0) std::printf("  FP*P=\n  %14.3E\n", dot(n, fp.data(), pu.data()));
  // A minimum on this side needs more than three points of this side: the
  // points of a side finished before (NPtOth) do not count, or the second
  // side would end at its first point, where the forces are still as small
  // as at the first point of the first.
  bool minfnd = std::sqrt(dot(n, P.frc, P.frc) / static_cast<real8>(n)) < cf && maxf < 1.5 * cf &&
                std::min<long>(3, M.S.MaxPt) < OG.I[NPtDon] - OG.I[NPtOth];
  bool conv = maxfp < 1.5 * cf && rmsfp < cf;
  const std::vector<std::string> names = varnames(M, n);

  // 6.
  if (OG.R[FMAXT] <= maxfp) {
    std::printf(" -DE/DX\n");
    for (long i = 0; i < n; ++i) std::printf(" %-10s%14.6f\n", names[i].c_str(), P.frc[i]);
    std::printf(" Optimization aborted.\n    -- Gradient out of range.\n    -- Maximum allowed force = %8.3f\n",
                OG.R[FMAXT]);
    lnk1e(0);
  }

  // 7, 8: the history and the second derivatives.
  Vec dxl(n, 0.0), dxq(n, 0.0);
  bool erose = false;
  if (IOp(l115::Restart) != 1) erose = pushpt(nvar, OG.I[NNegEv], Gr, OG, M);
  if (IOp(5) != 0) erose = false;
  if (Gr.IFlag != 4 && OG.I[NHist] == 1) std::printf(" Second derivative matrix not updated -- first step.\n");
  if (Gr.IFlag != 4 && OG.I[NHist] > 1) {
    if (IOp(43) == 1)
      powell(n, P.frc, P.x, P.xh + n, P.fh + n, P.hess);
    else
      bfgs(n, P.frc, P.x, P.xh + n, P.fh + n, P.hess);
  }
  if (Gr.IFlag == 4) std::printf(" Second derivative matrix not updated -- analytic derivatives used.\n");
  std::printf(" The second derivative matrix:\n");
  hprint(names, n, P.hess);

  // 9 to 11: the step.
  bool ok = false;
  real8 rms = 0.0, mx = 0.0, arc = 0.0, radius = 0.0;
  int nneg = 0;
  auto constep = [&]() {
    // The metric and second derivatives at the point the step starts from.
    w = metat(P, P.x, metric);
    const ConStep c = conopt(n, fmsk.data(), P.x, P.piv, P.dir, step, w);
    for (long i = 0; i < n; ++i) dxq[i] = zr.S->ZFlags[i] == -1 ? 0.0 : c.DX[i];
    rms = c.Rms;
    mx = c.Max;
    arc = c.Arc;
    radius = c.Radius;
    nneg = 0;
    ok = true;
    sidedone = false;
  };
  if (IOp(19) != 20) {
    const bool linok = IOp(19) <= 1;
    OG.I[LinOK] = linok ? LTrue : 0;
    const bool dolin = IOp(19) == 0 && OG.I[NHist] > 1;
    if (!dolin) {
      constep();
      if (IOp(19) == 1)
        std::printf(" Linear search not attempted -- option 19 set.\n");
      else if (OG.I[NHist] < 2)
        std::printf(" Linear search not attempted -- first point.\n");
      else if (IOp(5) == 0 || !erose || (OG.I[IAnFC] != 0 && OG.I[IAnFSv] != 0)) {
        if (!erose && (IOp(19) == 3 || IOp(5) != 0))
          std::printf(" Linear search not attempted -- energy or forces went down.\n");
        else if (OG.R[FSwtch] > rmsfp)
          std::printf(" Linear search not attempted -- rms force is less than FSwtch (%8.5f).\n", OG.R[FSwtch]);
        else {
          std::printf(" Linear search skipped for unknown reason.\n");
          lnk1e(0);
        }
      } else
        std::printf(" Linear search not attempted -- no second derivatives available.\n");
    } else {
      const ArcStep a = linarc(n, step, fmsk.data(), P.x, P.xh + n, P.fh + n, P.piv, w);
      if (a.Moved) {
        for (long i = 0; i < n; ++i) {
          P.x[i] = a.X[i];
          dxl[i] = a.DX[i];
          fmsk[i] = zr.S->ZFlags[i] == -1 ? 0.0 : a.F[i];
        }
      }
      ok = a.Moved;
      rms = a.Rms;
      mx = a.Max;
      const real8 l = sqact * rms;
      if (erose || l <= OG.R[DXMaxT]) {
        mx = 0.0;
        constep();
      } else {
        const real8 sc = OG.R[DXMaxT] / l;
        std::printf(" Maximum step size (%8.3f) exceeded in linear search.\n", OG.R[DXMaxT]);
        std::printf("    -- Step size scaled by %7.3f\n    -- Skip quadratic or steepest descent search.\n", sc);
        for (long i = 0; i < n; ++i) {
          P.x[i] -= dxl[i] * (1.0 - sc);
          dxl[i] *= sc;
        }
        mx *= sc;
        rms *= sc;
        if (!a.Moved) std::printf(" Skip linear search -- no minimum in search direction.\n");
      }
    }
  }

  // 12: the table of the variables.
  Vec tot(n);
  std::vector<std::array<real8, 6>> rowv(n);
  rms = mx = 0.0;
  for (long i = 0; i < n; ++i) {
    const real8 old = P.x[i] - dxl[i];
    P.x[i] = old;
    tot[i] = dxl[i] + dxq[i];
    if (IOp(l115::Mode) != 1) P.x[i] += tot[i];
    rowv[i] = {old, fp[i], dxl[i], dxq[i], tot[i], P.x[i]};
    rms += tot[i] * tot[i];
    mx = std::max(mx, std::fabs(tot[i]));
  }
  rms = std::sqrt(rms / static_cast<real8>(n));
  for (long i = 0; i < n; ++i) dxl[i] = tot[i];

  // 13: the predicted change of the energy.
  real8 de = 0.0;
  for (long i = 0; i < n; ++i) {
    for (long j = 0; j < i; ++j) de -= tot[i] * P.hess[i * (i + 1) / 2 + j] * tot[j];
    de -= 0.5 * P.hess[i * (i + 1) / 2 + i] * tot[i] * tot[i];
  }
  de /= OG.R[EScal];

  // 14: the test.
  conv = (mx < 6.0 * cf && rms < 4.0 * cf && conv && (nneg == OG.I[NNegEv] || IOp(11) == 1)) || IOp(l115::Mode) == 1;
  GoOn = conv;
  if ((O.IrcMax && IOp(l115::Mode) == 3) || IOp(30) == 1) conv = false;

  // 15: the prints.
  std::printf(" Variable       Old X    -DE/DX   Delta X   Delta X   Delta X     New X\n");
  std::printf("%33s(Linear)    (Quad)   (Total)\n\n", "");
  for (long i = 0; i < n; ++i) {
    std::string nm = names[i].substr(0, 8);
    const int lead = (10 - static_cast<int>(nm.size())) / 2 - 1;
    std::string fld = std::string(std::max(lead, 0), ' ') + nm;
    fld.resize(8, ' ');
    std::printf(" %s  ", fld.c_str());
    for (real8 v : rowv[i]) std::printf("%10.5f", v);
    std::printf("\n");
  }
  std::printf("         Item               Value     Threshold  Pt%3d Converged?\n", OG.I[NPtDon] + 1);
  std::printf(" Maximum Force            %8.6f     %8.6f     %s\n", maxfp, 1.5 * cf, convgd(maxfp, 1.5 * cf));
  std::printf(" RMS     Force            %8.6f     %8.6f     %s\n", rmsfp, cf, convgd(rmsfp, cf));
  std::printf(" Maximum Displacement     %8.6f     %8.6f     %s\n", mx, 6.0 * cf, convgd(mx, 6.0 * cf));
  std::printf(" RMS     Displacement     %8.6f     %8.6f     %s\n", rms, 4.0 * cf, convgd(rms, 4.0 * cf));
  {
    char e[40];
    std::snprintf(e, sizeof e, "%13.6E", de);
    std::string es(e);
    if (const auto k = es.find('E'); k != std::string::npos) es[k] = 'D';
    std::printf(" Predicted change in energy=%s\n", es.c_str());
  }

  // 16: the Cartesian displacement of the new point.
  cartrec(P, Z);

  // Stage 1: the point is not finished.
  if (!conv) {
    OG.I[Conv] = 0;
    if (!ok) {
      std::printf(" Optimization aborted.\n   -- No acceptable step.\n");
    } else if (nneg == OG.I[NNegEv] || IOp(30) == 1 || IOp(11) == 1) {
      if (OG.I[IStpNo] < OG.I[NStep]) return;
      std::printf(" Optimization stopped.\n    -- Number of steps exceeded,  NStep=%4d\n", OG.I[NStep]);
      std::printf("    -- Flag reset to prevent archiving.\n");
    } else {
      std::printf(" Optimization stopped.\n    -- Wrong number of negative eigenvalues: Desired=%3d Actual=%3d\n",
                  OG.I[NNegEv], nneg);
      std::printf("    -- Flag reset to prevent archiving.\n");
    }
    OG.I[Conv] = LTrue;
    ilsw(1, 25, 0);
    ilsw(1, 27, 1);
    prmt(P);
    summary(P, OG, IOp, O);
    return;
  }

  // Stage 2: the point is finished.
  OG.I[Conv] = LTrue;
  // The finished point is the structure of this pass's energy and forces
  // (Old X): the step the test has just found small is not taken, so that
  // the row of the path table holds a structure and its own energy, and the
  // next point starts from the forces of that structure.  Its arc is that
  // of its own radius vector, taken to the sphere.
  if (IOp(l115::Mode) != 1)
    for (long i = 0; i < n; ++i) P.x[i] -= dxl[i];
  {
    w = metat(P, P.x, metric);
    for (long i = 0; i < n; ++i) d[i] = P.x[i] - P.piv[i];
    Vec pr = mv(n, w.GMH, d.data());
    const real8 lp = std::sqrt(dot(n, pr.data(), pr.data()));
    if (lp > 0.0)
      for (real8& v : pr) v *= 0.5 * step / lp;
    arc = rcrcca(n, pr.data(), P.dir, step, radius);
  }
  // A side descends from the transition structure to a minimum.  Past the
  // minimum the point of the sphere is no point of the path: its energy
  // rises above that of the side's last point, or it falls back towards
  // that point (an arc below half the step: the near side of the sphere,
  // where the force perpendicular to the radius vanishes too).  Such a
  // point is not kept, and it is sought again from the last point with
  // half the step.  Once the step has been halved MaxHalf times, a point
  // that rises or falls short again ends the side at its last point, the
  // lowest.
  const long last = OG.I[SdLast];
  const bool down = IOp(5) == 0 && OG.I[IrcMxS] == 0 && IOp(l115::Mode) == 0 && IOp(l115::Restart) != 1;
  bool keep = true;
  if (down && last > 0 && last == OG.I[NPtDon]) {
    const real8* lr = P.row(last);
    const bool rose = Gr.E > lr[0], shrt = arc < 0.5 * step;
    if (rose || shrt) {
      P.gcount() += OG.I[IStpNo];
      if (rose)
        std::printf(" The energy rose above that of point%4ld (%16.10f): the point is not kept.\n", last, lr[0]);
      else
        std::printf(" The arc of the point (%10.7f) is below half the step: the point is not kept.\n", arc);
      if (OG.I[NHalf] < MaxHalf) {
        ++OG.I[NHalf];
        const real8 h = step0 * std::ldexp(1.0, -OG.I[NHalf]);
        std::printf(" The step is halved to %10.7f and taken again from point%4ld.\n", h, last);
        // Along G F of the last point (kept in its row with the
        // mass-weighted force, the path's direction), the arc h.
        const real8 *dir = lr + P.nx + n, *gf = lr + P.nx + 2 * n;
        const real8 lm = std::sqrt(dot(n, dir, dir)), sl = lm > 0.0 ? h / lm : 0.0;
        for (long i = 0; i < n; ++i) {
          P.x[i] = lr[P.nx + i] + sl * gf[i];
          P.piv[i] = P.x[i] - 0.5 * sl * gf[i];
          P.dir[i] = dir[i];
        }
        OG.I[Conv] = 0;
        OG.I[NHist] = 0;
        OG.I[IStpNo] = 0;
        OG.I[NNegEv] = IOp(5);
        setzv(P.x, nvar);
        return;
      }
      std::printf(" The step has collapsed (%10.7f): the side ends at point%4ld.\n", step, last);
      for (long i = 0; i < n; ++i) P.x[i] = lr[P.nx + i];
      keep = false;
      minfnd = true;
    }
  }
  if (keep && IOp(l115::Restart) != 1) ++OG.I[NPtDon];
  const long np = OG.I[NPtDon];
  real8* rw = P.row(np);
  if (keep) {
    std::printf(" Optimization completed.\n    -- Optimized point #%4ld Found.\n", np);
    prmt(P);
    real8 e2 = 0.0;
    if (O.HasE1 && O.HasE2) fileio(2, -IRwEn, 1, &e2, 11);
    if (IOp(l115::Restart) != 1) OG.R[RxCoor] += arc;
    std::printf("  RADIUS OF CURVATURE = %10.5f\n", radius);
    std::printf("  NET REACTION COORDINATE UP TO THIS POINT = %10.5f\n", OG.R[RxCoor]);
    std::printf("  # OF POINTS ALONG THE PATH =%3ld\n", np);
    std::printf("  # OF STEPS = %3d\n", OG.I[IStpNo]);
    if (IOp(l115::Restart) != 1) P.gcount() += OG.I[IStpNo];
    rw[0] = Gr.E;
    rw[1] = OG.R[RxCoor];
    if (P.nx >= 4) rw[3] = e2;
    // The point's own direction along the path (G^1/2 F mass-weighted, and
    // G F), as the next point of its side takes it: the IRCMax search may
    // take the path up from any point, also from the last of a side.
    {
      const MwMet wf = metat(P, P.x, metric);
      const Vec gf = mv(n, wf.G, P.frc), mwf = mv(n, wf.GH, P.frc);
      for (long i = 0; i < n; ++i) {
        rw[P.nx + i] = P.x[i];
        rw[P.nx + n + i] = O.IrcMax ? mwf[i] : 0.0;
        rw[P.nx + 2 * n + i] = O.IrcMax ? gf[i] : 0.0;
      }
    }
    OG.I[SdLast] = static_cast<int4>(np);
  }
  // The points per side: the path's own count (Points= of the job that
  // began it, or of a restart that changed it), not this run's option, which
  // a restart may leave out.
  const long N = npside(OG, P.side[0]), N2 = 2 * N;
  long sidelim = N;
  const bool bothsd = O.BothSd;
  // The first side, not yet left (the first side taken up again by a later
  // run has points of the other side before it).
  const bool first = P.sdir() == 0.0 && OG.I[NPtOth] == 0;
  if (O.IrcMx1 && OG.I[IrcMxS] == 0 && rw[2] < P.row(np - 1)[2]) minfnd = true;
  if (bothsd && static_cast<long>(P.side[0]) != N) sidelim = static_cast<long>(P.side[0]) + N;
  if (minfnd) {
    std::printf(" Minimum found on this side of the potential \n");
    sidedone = sideend = true;
  }
  // A side that ends: the first turns to the second; a minimum on the
  // second side ends the path.
  if (sidedone) {
    if ((N < np || N2 <= OG.I[MaxPtT]) && (np <= N || (sideend && P.scnt() == 0.0)) && first) {
      sidelim = np;
      P.scnt() = 1.0;
    } else {
      OG.I[MaxPtT] = static_cast<int4>(np);
    }
  }
  if (keep && (IOp(l115::Direction) == 2 || IOp(l115::Direction) == 6)) rw[1] = -rw[1];
  if (keep && bothsd && P.sdir() == 0.0) rw[1] = -rw[1];

  bool stage3 = false;
  if (!(OG.I[IrcMxS] != 0 && O.IrcMax)) {
    if (np < sidelim || bothsd) {
      if (np < OG.I[MaxPtT]) {
        if (!(minfnd && O.IrcMx1 && np >= 2))
          stage3 = true;
        else {
          summary(P, OG, IOp, O);
          if (O.IrcMax) ircmax(P, OG, IOp, O);
        }
      } else {
        OG.I[Conv] = LTrue;
        summary(P, OG, IOp, O);
        if (O.IrcMax) ircmax(P, OG, IOp, O);
        P.side[0] = static_cast<real8>(N);
      }
    } else {
      OG.I[Conv] = LTrue;
      summary(P, OG, IOp, O);
      if (O.IrcMax) ircmax(P, OG, IOp, O);
    }
    if (!stage3 && !(O.IrcMax && OG.I[IrcMxS] != 0)) return;
  } else {
    ircmax(P, OG, IOp, O);
  }
  if (!stage3 && OG.I[Conv] != 0) {
    if (OG.I[IrcMxS] != 0) summary(P, OG, IOp, O);
    return;
  }

  // Stage 3: the next point.
  const bool ircs = OG.I[IrcMxS] != 0;
  for (;;) {
    bool skipgf = false;
    int ptmode = 0;
    bool turn = false;
    if (!((np != sidelim || OG.I[MaxPtT] != N2) && !sideend && !ircs)) {
      if ((np == sidelim && OG.I[MaxPtT] == N2) && !sideend && !ircs) {
        // The first side is done by its count: its continuation is kept,
        // then the path turns.
        OG.I[MaxPtT] = static_cast<int4>(np + N);
        if (static_cast<long>(P.side[0]) != N) OG.I[MaxPtT] = static_cast<int4>(np + N - P.side[0]);
        P.sdir() = P.sdir() == 0.0 ? 1.0 : 0.0;
        ptmode = static_cast<long>(P.side[0]) == N ? -1 : -2;
      } else if (ircs) {
        skipgf = true;
        OG.I[MaxPtT] = static_cast<int4>(np + N);
        sideend = false;
        // (A restart from the transition structure has the reaction
        // coordinate 0 with the sign of its side.)
        if (OG.R[RxCoor] > 0.0 || (OG.R[RxCoor] == 0.0 && !std::signbit(OG.R[RxCoor])))
          P.sdir() = 1.0;
        else {
          OG.R[RxCoor] = std::fabs(OG.R[RxCoor]);
          P.sdir() = 0.0;
        }
      } else {
        turn = true;
      }
    }
    if (turn) {
      // Turning to the other side.
      skipgf = true;
      OG.I[MaxPtT] = static_cast<int4>(np + N);
      OG.I[NPtOth] = static_cast<int4>(np);
      OG.I[NHalf] = 0;
      OG.I[SdLast] = 0;
      sideend = false;
      P.sdir() = 1.0;
      OG.R[RxCoor] = 0.0;
      for (long i = 0; i < n; ++i) P.frc[i] = -P.tvec[i];
      std::copy(P.hts, P.hts + P.ntt, P.hess);
      std::copy(P.xts, P.xts + n, P.x);
      std::printf(" Searching in the other side of the path\n");
    }
    if (ptmode == 0) {
      OG.I[Conv] = 0;
      OG.I[NHist] = 0;
      OG.I[NNegEv] = IOp(5);
      OG.I[DbgPr] = IOp(lall::Print) != 0 || IOp(34) != 0 ? LTrue : 0;
    }
    if (!skipgf) {
      // Along G F from the finished point.
      std::printf(" Calculating another point on the path \n Stepping into the G*F direction \n");
      w = metat(P, P.x, metric);
      const Vec gf = mv(n, w.G, P.frc), mwf = mv(n, w.GH, P.frc);
      const real8 lm = std::sqrt(dot(n, mwf.data(), mwf.data()));
      // The side goes on with its step; a continuation kept for a side
      // taken up later starts with the path's step, as that side will.
      const real8 sl = lm > 0.0 ? (ptmode == 0 ? step : step0) / lm : 0.0;
      if (!ircs) std::copy(mwf.begin(), mwf.end(), P.dir);
      if (ptmode == -1) {
        for (long i = 0; i < n; ++i) {
          const real8 t = P.x[i] + sl * gf[i];
          P.side[1 + i] = t;
          P.side[1 + n + i] = t - 0.5 * sl * gf[i];
          P.side[1 + 2 * n + i] = P.frc[i];
          P.side[1 + 3 * n + i] = P.x[i];
          P.side[1 + 4 * n + i] = P.dir[i];
        }
        std::copy(P.hess, P.hess + P.ntt, P.sh());
        P.srx() = OG.R[RxCoor];
        sideend = true;
        continue;  // the path turns
      }
      for (long i = 0; i < n; ++i) {
        rw[P.nx + n + i] = P.dir[i];
        rw[P.nx + 2 * n + i] = gf[i];
        if (IOp(54) == 1) {
          const real8 dd = P.x[i] - P.piv[i];
          P.piv[i] = P.x[i] + dd;
          P.x[i] = P.piv[i] + dd;
        } else {
          P.x[i] += sl * gf[i];
          P.piv[i] = P.x[i] - 0.5 * sl * gf[i];
        }
      }
      if (ptmode == -2) {
        if (!ircs) {
          for (long i = 0; i < n; ++i) {
            swpval(P.x[i], P.side[1 + i]);
            swpval(P.piv[i], P.side[1 + n + i]);
            swpval(P.fh[n + i], P.side[1 + 2 * n + i]);
            swpval(P.xh[n + i], P.side[1 + 3 * n + i]);
            swpval(P.dir[i], P.side[1 + 4 * n + i]);
          }
          for (long k = 0; k < P.ntt; ++k) swpval(P.hess[k], P.sh()[k]);
          swpval(OG.R[RxCoor], P.srx());
          // The side taken up holds the points an earlier run found on it.
          OG.I[NPtOth] = static_cast<int4>(np - static_cast<long>(P.side[0]));
          OG.I[NHalf] = 0;
          OG.I[SdLast] = 0;
        }
        OG.I[Conv] = 0;
        OG.I[NHist] = 0;
        OG.I[NNegEv] = IOp(5);
        OG.I[DbgPr] = IOp(lall::Print) != 0 || IOp(34) != 0 ? LTrue : 0;
      }
    } else {
      // After turning (or in the IRCMax search): along the forces.
      w = metat(P, P.x, metric);
      // A step S in the path's metric: |G^-1/2 (X - XTS)| = S.
      const Vec mwd = mv(n, w.GMH, P.frc);
      const real8 lf = std::sqrt(dot(n, mwd.data(), mwd.data()));
      // The new side starts with the path's step, not the halved step of
      // the side it leaves.
      const real8 sl = lf > 0.0 ? step0 / lf : 0.0;
      for (long i = 0; i < n; ++i) {
        if (IOp(54) == 1) {
          const real8 dd = P.x[i] - P.piv[i];
          P.piv[i] = P.x[i] + dd;
          P.x[i] = P.piv[i] + dd;
        } else if (!ircs) {
          P.x[i] += sl * P.frc[i];
          P.piv[i] = P.x[i] - 0.5 * sl * P.frc[i];
        }
        // The path's direction mass-weighted, as the arc of the next step
        // takes it.
        if (!ircs) P.dir[i] = mwd[i];
      }
    }
    // 7, 8: the new structure.
    OG.I[IStpNo] = 0;
    bz = badz(P.x, n);
    if (!bz) setzv(P.x, nvar);
    if (bz && OG.I[MaxPtT] == N2 && bothsd && np < N) {
      std::printf(" OPTIMIZATION STOPPED AND RESTARTED IN THE OPPOSITE   DIRECTION IF POSSIBLE. \n");
      sidelim = np;
      bz = false;
      sideend = true;
      continue;
    }
    break;
  }

  // Stage 4: the side can go no further in these variables (the next
  // point would have a bond of length 0 or an angle outside (0, pi)).  The
  // path ends there, as a path of which it is the end: a linear molecule at
  // the end of a side (HCN, HNC) is reached this way, not by vanishing
  // forces.  No error: the job goes on after the path.
  if (bz && (bothsd || np < sidelim)) {
    std::printf("   OPTIMIZATION STOPPED. \n");
    summary(P, OG, IOp, O);
    OG.I[Conv] = LTrue;
    std::copy(P.xts, P.xts + n, P.x);
    return;
  }
  // Stage 5.
  if (ircs && OG.I[Conv] != 0) summary(P, OG, IOp, O);
}

}  // namespace mrv
