#include "inirxp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "morvane/iops/l115.h"
#include "morvane/recnums.h"
#include "morvane/zmat.h"
#include "mwgmat.h"
#include "reafc1.h"
#include "subvr1.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/input/fxread.h"
#include "util/linalg/linalg.h"
#include "util/molecule/elements.h"
#include "util/print/fmtnum.h"
#include "util/print/text.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// One mass per Z-matrix card: the atom's (amass), 0 for a dummy centre;
// with masses from the input (IOp(45)), one real per atom card in card
// order, read free-format over as many cards as it takes.
void filmas(bool Read, const ZMatRec& Z, real8* Mass) {
  int need = 0;
  for (int p = 0; p < Z.NZ; ++p) {
    Mass[p] = Z.IAnZ[p] > 0 ? amass(Z.IAnZ[p]) : 0.0;
    if (Z.IAnZ[p] > 0) ++need;
  }
  if (!Read) return;
  int p = 0;
  for (int got = 0; got < need;) {
    if (ffread() != 0) mrverr("The input ended before the masses of the atoms (IOp(45)) were all read.");
    for (FFld f = ffget(); !f.is(FFEnd) && got < need; f = ffget()) {
      if (!f.is(FFInt) && !f.is(FFFp)) fferr("INT FP  ", f);
      while (Z.IAnZ[p] <= 0) ++p;
      if (!(f.X > 0.0)) fferr("INT FP  ", f);
      Mass[p++] = f.X;
      ++got;
    }
  }
}

}  // namespace

bool islen(const ZMatRec& Z, int v) {
  for (int p = 0; p < Z.NZ; ++p) {
    if (std::abs(Z.LBl[p]) == v) return true;
    if (Z.IZ(p + 1, 1) <= 0 && (std::abs(Z.LAlpha[p]) == v || std::abs(Z.LBeta[p]) == v)) return true;
  }
  return false;
}

void prmtbl(int NVar, const char* VarNam, long LVarNam, const real8* X, const real8* Hess) {
  const ZRec z = rdzmat();
  const real8 a0 = PhyCon(1), deg = 45.0 / std::atan(1.0);
  std::printf(" Variables (angstrom, degrees) and the diagonal of their second-derivative matrix:\n");
  std::printf("   Name            Value      Second derivative\n");
  int pos = 0;
  for (int v = 1; v <= NVar; ++v) {
    std::string name;
    if (getb(VarNam, static_cast<int>(LVarNam), pos, name) != DelItm) name = "?";
    const bool len = islen(*z.Z, v);
    std::printf("   %-12s %11.6f %15.6f\n", name.c_str(), X[v - 1] * (len ? a0 : deg),
                Hess[static_cast<long>(v) * (v + 1) / 2 - 1]);
  }
}

void inirxp(const IOpRec& IOp, const RxOpt& O, OptGrdRec& OG, GrdntRec& Gr, const RxMem& M, real8 S) {
  using namespace og;
  const ZRec zr = rdzmat();
  const ZMatRec& Z = *zr.Z;
  const ZSubstRec& ZS = *zr.S;
  const int nvar = Z.NVar;
  const long n = nvar, ntt = n * (n + 1) / 2;

  // 1, 2.
  Gr.NVar = nvar;
  int4 ircst = 0;
  ilsw(2, 23, ircst);
  real8* side = M.r(M.L.SideBk);
  std::fill(side, side + M.S.LSide, 0.0);
  // Word 1: the points per side of the run that began the path (the
  // default 6 written out, as the step counts it).
  side[0] = IOp(l115::Points) == 0 ? 6 : IOp(l115::Points);
  if (nvar < 1) {
    std::printf(" NVar =%4d Out of valid range in L115.\n", nvar);
    lnk1e(0);
  }
  if (IOp(19) == 2 && IOp(5) != 0) {
    std::printf(" Steepest descent can only locate minima.\n");
    lnk1e(0);
  }

  // 3, 4: the variables, their names, flags and given force constants.
  real8* x = M.r(M.L.X);
  int4* flag = M.i(M.L.IStep);
  real8* fh = M.r(M.L.FHist);  // the square matrix of given force constants
  char* names = M.c(M.L.VarNam);
  const int lnames = static_cast<int>(8 * M.S.NHs);
  std::fill(fh, fh + n * n, 0.0);
  std::fill(names, names + lnames, ' ');
  int npos = 0, zpos = 0;
  putdel(names, lnames, npos, DelEnd);
  for (int i = 0; i < nvar; ++i) {
    std::string name;
    getb(ZS.ZNames, LenNam, zpos, name);
    putitm(names, lnames, npos, name);
    x[i] = ZS.ZVals[i];
    flag[i] = ZS.ZFlags[i];
    fh[i + n * i] = ZS.ZSteps[i];
    if (O.Source == 8 && flag[i] == 0) {
      fh[i + n * i] = 1.0;
      flag[i] = 1;
    }
  }
  putdel(names, lnames, npos, DelEnd);

  // 5: the source of the second derivatives.
  if (O.SrcBad) {
    std::printf(" Option 10 out of range in L115, IOp(10)=%6d.\n", IOp(l115::FCSource));
    lnk1e(0);
  }
  if (O.SrcWarn) {
    std::printf("   Warning, READFC option not allowed\n");
    std::printf("   Using default procedure to read the Hessian\n");
    std::printf("   The Hessian will be read in cartesians from the checkpoint\n");
  }

  // 6, 7: the second derivatives.
  real8* mass = M.r(M.L.ZMass);
  real8* hess = M.r(M.L.Hess);
  real8* tb = M.r(M.L.PathTb);
  filmas(O.ReadMass, Z, mass);
  const int4 src = O.Source;
  if (src == 5 || src == 6 || (src == 4 && ircst == 2)) {
    if (src == 6) {
      tb[0] =
          fxreal(fxcard("the energy of the transition structure"), 1, 24, 0, "the energy of the transition structure");
    } else {
      real8 e[47];
      fileio(2, -IRwEn, 47, e, 0);
      tb[0] = e[42];
      const int fc = filnum(IRwEn, Munit(9));
      if ((IOp(55) == 1 || IOp(l115::IRCMax) == 0) && Munit(9) > 0 && jobisopen(Munit(9)) && itqry(fc) > 0)
        fileio(2, -fc, 1, tb, 42);
    }
    real8* fc = M.r(M.L.FCVar);
    reafc1(src, fc, M.r(M.L.E), M, O.Metric, mass, nvar);
    std::copy(fc, fc + ntt, hess);
    for (long i = 0; i < n; ++i) {
      const real8 d = fh[i + n * i];
      real8& h = hess[(i + 1) * (i + 2) / 2 - 1];
      if (flag[i] == 1 || flag[i] == 2 || flag[i] == 3) h = d;
      if (flag[i] == 0) flag[i] = 1;
      if ((flag[i] == 2 || flag[i] == 3) && d < 1.0e-6) h = 0.005;
    }
    ilsw(1, 23, 1);
  } else {
    // In the pass after the route has supplied what the first pass waited
    // for (switch 23 = 2), the energy and the matrix are those of the first
    // pass, back from record 575.
    if ((src == 1 || src == 2) && ircst != 2) {
      const std::string what = "the energy of the transition structure";
      tb[0] = fxreal(fxcard(what), 1, 24, 0, what);
    }
    // The diagonal given with the variables comes without an energy: the
    // transition structure's is the one the route has just computed there
    // (501, word 43), so that its row of the path holds its energy too.
    if (src == 8 && ircst != 2 && itqry(IRwEn) >= 47) {
      real8 e[47];
      fileio(2, -IRwEn, 47, e, 0);
      tb[0] = e[42];
    }
    if (src == 1 && ircst != 2) {
      std::vector<real8> v(ntt);
      fxreals(ntt, 8, 10, 0, v.data(), "the second derivatives of the variables");
      for (long i = 0, k = 0; i < n; ++i)
        for (long j = 0; j <= i; ++j, ++k) fh[i + n * j] = fh[j + n * i] = v[k];
    } else if (src == 2 && ircst != 2) {
      for (;;) {
        const std::string c = fxcard("a second derivative (I, J, value) or a line with I = 0");
        const int4 i = fxint(c, 1, 3, "I"), j = fxint(c, 4, 3, "J");
        if (i == 0) break;
        if (i < 1 || i > nvar || j < 1 || j > nvar)
          mrverr("Second derivative of variables " + std::to_string(i) + " and " + std::to_string(j) + ": there are " +
                 std::to_string(nvar) + " variables.");
        fh[(i - 1) + n * (j - 1)] = fh[(j - 1) + n * (i - 1)] = fxreal(c, 7, 20, 0, "the second derivative");
      }
    }
    if (ircst != 2) {
      for (long i = 0; i < n; ++i) {
        real8& d = fh[i + n * i];
        if (flag[i] != 2 && flag[i] != 3 && std::fabs(d) > 1.0e-6) flag[i] = 1;
        if ((flag[i] == 2 || flag[i] == 3) && std::fabs(d) <= 1.0e-6) d = 0.005;
        if (src == 4) {
          flag[i] = -2;
          d = 0.0;
        }
        for (long j = 0; j <= i; ++j) hess[i * (i + 1) / 2 + j] = fh[i + n * j];
      }
      if (src == 4 || O.Dir == 9) {
        ilsw(1, 23, 2);
        return;
      }
    }
  }

  // 8.
  prmtbl(nvar, names, lnames, x, hess);
  if (src == 5 || src == 6)
    for (long i = 0; i < n; ++i)
      if (flag[i] == -1) flag[i] = 1;

  // 9 to 14: the control parameters.
  real8 dx0 = 0.0;
  bool prtf = false;
  OG = optdef(IOp, O, nvar, static_cast<int>(M.S.MaxStp), dx0, prtf);
  std::printf(" Initial trust radius is%s.\n", fmtD(dx0, 10, 3, 1).c_str());
  if (prtf) std::printf(" Maximum allowed force set to%s.\n", fmtD(OG.R[FMAXT], 9, 2, 1).c_str());
  if (IOp(12) != 0) {
    const std::string c = fxcard("the control parameters of the path (IOp(12))");
    for (int k = 0; k < 9; ++k) OG.R[k] = fxreal(c, 8 * k + 1, 8, 0, "a control parameter of the path");
    auto head = [] {
      std::printf(" New optimization control parameters:\n");
      std::printf(" FMAXT,DXMAXT,RMAX,RMIN,RLIM,EIGMAX,EIGMIN:\n");
    };
    head();
    std::printf(" ");
    for (int k = 0; k < 7; ++k) std::printf("%10.6f", OG.R[k]);
    std::printf("\n");
    head();
    std::printf(" %10.6f%10.6f\n", OG.R[7], OG.R[8]);
  }
  if (IOp(21) != 0) {
    std::printf(" Expert switch is set: DXMaxT, EigMax, EigMin relaxed.\n");
    expert(OG);
  }

  // 15.
  real8* xh = M.r(M.L.XHist);
  std::copy(x, x + n, xh + n * (n - 1));

  // 16: the direction of the first step.
  real8* dir = M.r(M.L.PathDir);
  std::vector<real8> f(n * n);
  std::copy(hess, hess + ntt, M.r(M.L.HScr));
  square(M.r(M.L.HScr), f.data(), static_cast<int4>(n), static_cast<int4>(n), 0);
  mwgmat(nvar, M, f.data(), O.Metric, mass);
  if (O.Dir < 4) {
    const real8* ev = M.r(M.L.MEVal);
    OG.R[RMIN] = ev[0];
    long k = 0;
    for (long i = 1; i < n; ++i)
      if (ev[i] < ev[0]) k = i;
    real8* col = M.r(M.L.GUMod) + n * k;
    long big = 0;
    for (long i = 1; i < n; ++i)
      if (std::fabs(col[i]) > std::fabs(col[big])) big = i;
    if (col[big] < 0.0)
      for (long i = 0; i < n; ++i) col[i] = -col[i];
    if (IOp(88) != 0) fxphsz(Z, IOp(88), IOp(89), IOp(90), IOp(91), nvar, col);
    const real8 s = O.Dir == 1 ? 1.0 : -1.0;
    for (long i = 0; i < n; ++i) dir[i] = s * col[i];
  } else {
    std::vector<real8> v(n);
    if (O.Dir == 9)
      fileio(2, -IRwGrd, n, v.data(), 2);
    else
      fxreals(n, 8, 10, 0, v.data(), "the direction of the first step");
    const real8* g = M.r(M.L.GSq);
    for (long i = 0; i < n; ++i) {
      real8 s = 0.0;
      for (long j = 0; j < n; ++j) s += g[i + n * j] * v[j];
      dir[i] = O.Dir == 6 || O.Dir == 7 ? -s : s;
    }
  }

  // 17: point 0 of the path table, the transition-structure copies, the
  // pivot half a step and the first point a whole step along the direction.
  const long ncol = M.S.NCol, nx = M.S.NExtra;
  // The first point a step S from the transition structure in the path's
  // own metric: |G^-1/2 (X - XTS)| = S.
  const real8* gmh = M.r(M.L.GMHalf);
  real8 q = 0.0;
  for (long i = 0; i < n; ++i) {
    real8 t = 0.0;
    for (long j = 0; j < n; ++j) t += gmh[i + n * j] * dir[j];
    q += t * t;
  }
  tb[1] = 0.0;
  std::copy(x, x + n, tb + nx);
  tb[(2 * M.S.MaxPt + 1 + M.S.NIRCMx) * ncol] = 0.0;  // the gradient counter
  std::copy(hess, hess + ntt, M.r(M.L.HessTS));
  std::copy(x, x + n, M.r(M.L.XTS));
  std::copy(dir, dir + n, M.r(M.L.TVec));
  const real8 fs = IOp(55) == 1 || !(q > 0.0) ? 0.0 : S / std::sqrt(q);
  real8* piv = M.r(M.L.Pivot);
  for (long i = 0; i < n; ++i) {
    tb[nx + n + i] = dir[i];
    tb[nx + 2 * n + i] = dir[i];
    x[i] += fs * dir[i];
    piv[i] = x[i] - 0.5 * fs * dir[i];
  }
  // The path's direction, from here on mass-weighted (G^-1/2 of the
  // transition structure), as the arc of each step takes it; TVec and row
  // 0 keep it in the variables.
  {
    const real8* gm = M.r(M.L.GMHalf);
    std::vector<real8> d(dir, dir + n);
    for (long i = 0; i < n; ++i) {
      dir[i] = 0.0;
      for (long j = 0; j < n; ++j) dir[i] += gm[i + n * j] * d[j];
    }
  }
  setzv(x, nvar);

  // 18.  The set-up is complete: whatever pass it took, the path now
  // steps (switch 23 left at 2 would start the set-up again and again).
  OG.I[NPtDon] = 0;
  OG.R[RxCoor] = 0.0;
  ilsw(1, 23, 1);
}

}  // namespace mrv
