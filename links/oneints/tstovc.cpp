/*
 * Checks that the vectors X are orthonormal under the overlap S. It forms W = X^T S X in packed
 * form, then scans W class by class for three maxima: the largest departure of a diagonal element
 * from 1, the largest element within a class and the largest across classes. The vectors of each
 * symmetry class are consecutive, NBFU of them. The three maxima are printed when IPrint is
 * positive, the third only with more than one class, and their maximum is returned in Err.
 */
#include <cmath>
#include <cstdio>

#include "oneints.h"
#include "util/linalg/linalg.h"
#include "util/print/fmtnum.h"
#include "util/rwf/recio.h"

namespace mrv {

void TstOVc(int4, int4 IPrint, int4 IFS, int4 IFX, int4 N, int4 M, int4 NIrrep, const int4* NBFU, real8* WS, real8* WX,
            real8* WW, real8& Err) {
  gettri(IFS, N, WS);
  getblk(IFX, N, M, WX);
  if (M > 0) vfvmul(0, 0, 0, 0, N, M, N, WS, WX, WW, WS, WW);
  // WS now holds W packed by rows of its lower triangle: 1-based (i, j) with i >= j sits at
  // i(i-1)/2 + j - 1, e.g. (2, 1) at 1.
  auto w = [&](int4 i, int4 j) { return WS[static_cast<long>(i) * (i - 1) / 2 + j - 1]; };  // i >= j, from 1

  // The largest errors and where they occur (the first of equal ones).
  real8 dg = 0.0, ss = 0.0, ds = 0.0;
  int4 dgB = 0, dgI = 0, ssB = 0, ssI = 0, ssJ = 0, dsB = 0, dsJB = 0, dsI = 0, dsJ = 0;
  int4 first = 1;  // first vector of the class
  for (int4 ib = 1; ib <= NIrrep; ++ib) {
    const int4 last = first + NBFU[ib - 1] - 1;
    for (int4 i = first; i <= last; ++i) {
      const real8 d = std::fabs(w(i, i) - 1.0);
      // Strict comparison keeps the first of equal errors; if every error is zero the positions
      // stay 0.
      if (d > dg) dg = d, dgB = ib, dgI = i;
      for (int4 j = first; j < i; ++j) {
        const real8 e = std::fabs(w(i, j));
        if (e > ss) ss = e, ssB = ib, ssI = i, ssJ = j;
      }
      int4 jfirst = 1;
      for (int4 jb = 1; jb < ib; ++jb) {
        for (int4 j = jfirst; j < jfirst + NBFU[jb - 1]; ++j) {
          const real8 e = std::fabs(w(i, j));
          if (e > ds) ds = e, dsB = ib, dsJB = jb, dsI = i, dsJ = j;
        }
        jfirst += NBFU[jb - 1];
      }
    }
    first = last + 1;
  }
  if (IPrint > 0) {
    std::fputs(fmt("(' TstOVc:  Largest diagonal error=',1PD9.2,' IB=',I1,' I=',I5,'.')", {dg, dgB, dgI}).c_str(),
               stdout);
    std::fputs(fmt("(' TstOVc:  Largest same sym error=',1PD9.2,' IB=',I1,' I=',I5,' J=',I5,'.')", {ss, ssB, ssI, ssJ})
                   .c_str(),
               stdout);
    if (NIrrep > 1)
      std::fputs(fmt("(' TstOVc:  Largest diff sym error=',1PD9.2,' IB=',I1,' JB=',I1,' I=',I5,' J=',I5,'.')",
                     {ds, dsB, dsJB, dsI, dsJ})
                     .c_str(),
                 stdout);
  }
  Err = dg;
  if (ss > Err) Err = ss;
  if (ds > Err) Err = ds;
}

}  // namespace mrv
