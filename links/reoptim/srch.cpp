#include "srch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "util/linalg/locmin.h"
#include "util/print/fmtnum.h"

namespace mrv {

void stars(int N) { std::printf(" %s\n", std::string(N, '*').c_str()); }

UniSrch::UniSrch(const ReoOpt& O, const SrchPar& P, real8 E0, real8 Curv)
    : o(O), p(P), E0(E0), Curv(Curv), Tau(P.Tau), NRedMx(O.NoRed ? 0 : 4) {}

int4 UniSrch::run() {
  if (o.OneRot) {
    IPt = 2;
    First = true;
    Final = false;
    std::printf(" POINT#  1           ELECTRONIC ENERGY%s\n", fmtD(E0, 26, 12).c_str());
    reset();
    X[0] = 0.0;
    point();
    return -1;
  }
  for (;;) {
    if (++NSrch > 2) {
      if (NSave == NSym) return 0;
      lower();
      return 1;
    }
    search();
    Next nx = point();
    if (nx == Next::Done) return 0;
    if (nx == Next::Fit) fit();
  }
}

// Two searches that are not symmetric: the second's result is on the MO
// coefficients, the first's on the first-search files.  The orbitals of
// the lower energy are kept on the MO coefficients, for the SCF that
// follows: a second search that found nothing (its step the one the first
// ended with, halved where the following lost its orbitals) would
// otherwise undo what the first found.
void UniSrch::lower() {
  const real8 e1 = energy(false), e2 = energy(true);
  if (!(e1 < e2)) return;
  keep1st();
  std::printf(" THE FIRST SEARCH ENDED LOWER (%s AGAINST%s A.U.): ITS ORBITALS ARE KEPT.\n",
              fmtD(e1, 20, 12).c_str(), fmtD(e2, 20, 12).c_str());
}

// The start of a search.
void UniSrch::search() {
  NRed = 0;
  if (Sgn) {
    std::printf(" TAU POSITIVE\n");
    stars(12);
  }
  Sgn = !Sgn;
  if (Sgn) {
    std::printf(" TAU NEGATIVE\n");
    stars(12);
    Tau = -Tau;
  }
  Final = false;
  First = true;
  IPt = 2;
  reset();
  EMin = E0;
  E[0][NSrch - 1] = E0;
  std::printf(" POINT#  1           ELECTRONIC ENERGY%s\n", fmtD(E0, 26, 12).c_str());
  X[0] = 0.0;
}

// The orbitals at Lambda (from Tau and the previous point when Recompute),
// a try after each halving of Tau that the following asks for.
void UniSrch::orbitals(bool Recompute) {
  if (!Recompute) {
    NTry = 1;
    AMin = 1.0e16;
  }
  for (;;) {
    if (Recompute) {
      ++NTry;
      Lambda = Tau + X[i2()];
      X[i1()] = Lambda;
      AMin = 1.0e16;
    }
    Recompute = true;
    if (!rotate(Lambda, NTry, Tau, AMin)) return;
  }
}

// One point of a search (or the one rotation).
UniSrch::Next UniSrch::point() {
  for (;;) {
    NTry = 0;
    orbitals(true);
    if (!Final && o.IPrint != 0)
      std::printf("                     LAMBDA                 %s        TAU%s     A%s  (%2d)\n",
                  fmtD(Lambda, 20, 12).c_str(), fmtD(Tau, 21, 12).c_str(), fmtD(AMin, 20, 12).c_str(), NTry);
    if (o.OneRot) Final = true;
    write(Sgn, Final);
    if (o.OneRot) return Next::Done;
    if (Final) return Next::Search;
    if (First) std::printf(" \n");
    const real8 e = energy(Sgn);
    First = false;
    if (IPt == 2 && NRed <= NRedMx && E0 <= e) {
      if (++NRed <= NRedMx) {
        Tau /= (p.MaxPt - 1);
        continue;
      }
      std::printf("%sFURTHER REDUCTION OF TAU MEANINGLESS: KEEP IT.\n", std::string(72, ' ').c_str());
      p.MaxSrc = p.MinPt;
    }
    E[i1()][NSrch - 1] = e;
    std::printf(" POINT#%3d           ELECTRONIC ENERGY%s\n", IPt, fmtD(e, 26, 12).c_str());
    if (o.IPrint == 0) std::printf(" %sLAMBDA%s\n", std::string(71, ' ').c_str(), fmtD(Lambda, 20, 12).c_str());
    const int4 k = IPt - 1;
    if (k <= 4) {
      if (!Sgn) {
        ESave[k - 1] = e;
        ++NSave;
      } else if (std::abs((ESave[k - 1] - e) / e) <= p.SymCrt && ++NSym == 4) {
        // The second search repeats the first: its result is the first's.
        keep1st();
        return Next::Done;
      }
    }
    ++IPt;
    if (e <= EMin || IPt <= p.MinPt) {
      EMin = e;
      if (IPt <= p.MaxSrc) continue;
    }
    return Next::Fit;
  }
}

bool stalled(int4 NPts, const real8* XP) {
  real8 lo = XP[0], hi = XP[0], gap = HUGE_VAL;
  for (int4 i = 0; i < NPts; ++i) {
    lo = std::min(lo, XP[i]), hi = std::max(hi, XP[i]);
    for (int4 j = 0; j < i; ++j) gap = std::min(gap, std::abs(XP[i] - XP[j]));
  }
  return NPts > 1 && gap <= StallTol * (hi - lo);
}

// The fit of the search's points and the orbitals at its minimum.
void UniSrch::fit() {
  real8 a[LDFit * LDFit] = {}, y[LDFit] = {}, xp[LDFit] = {};
  int4 npts = 0, ndeg = 0;
  auto row = [&](int r, real8 x, int4 deg) {
    real8 t = 1.0;
    for (int4 j = 0; j <= deg; ++j, t *= x) a[j * LDFit + r] = t;
  };
  if (IPt <= p.MaxPt) {
    const int4 n = IPt < p.MaxPt ? IPt : IPt - 1;
    IPt = n;
    for (int4 q = 0; q < n - 1; ++q) {
      row(q, X[q], n);
      y[q] = E[q][NSrch - 1];
      xp[q] = X[q];
    }
    a[1 * LDFit + (n - 1)] = 1.0;
    y[n - 1] = 0.0;
    a[2 * LDFit + n] = 2.0;
    y[n] = Curv;
    npts = n - 1;
    ndeg = n;
  } else {
    npts = p.MaxPt;
    ndeg = p.MaxPt - 1;
    for (int4 j = 0; j < p.MaxPt; ++j) {
      const int4 sl = (IPt - p.MaxPt + j - 1) % p.MaxPt;
      row(j, X[sl], ndeg);
      y[j] = E[sl][NSrch - 1];
      xp[j] = X[sl];
    }
  }
  real8 xmin = 0.0, emin = 0.0;
  if (stalled(npts, xp) || !locmin(ndeg, npts, a, y, xp, xmin, emin, o.IPrint, LDFit)) {
    // The search has converged on a point it no longer moves from (the
    // following halves the step at each try, as where two orbitals
    // cross): its points fix no polynomial, and the lowest of them is the
    // minimum.
    int4 best = 0;
    for (int4 q = 1; q < npts; ++q)
      if (y[q] < y[best]) best = q;
    xmin = xp[best];
    emin = y[best];
    std::printf("%sTHE POINTS OF THE SEARCH HAVE CONVERGED: THE LOWEST IS KEPT.\n", std::string(21, ' ').c_str());
  }
  std::printf("                     MINIMUM PREDICTED AT   %s        WITH%s A.U.     (%3d POINTS, DEGREE%2d)\n",
              fmtD(xmin, 20, 12).c_str(), fmtD(emin, 20, 12).c_str(), npts, ndeg);
  Lambda = xmin;
  Final = true;
  orbitals(false);
  write(Sgn, Final);
}

}  // namespace mrv
