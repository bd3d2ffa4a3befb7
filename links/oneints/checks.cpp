/*
 * Diagonalises the overlap S, counts its eigenvalues at or below Thresh, prints the smallest one,
 * and ends the job if that eigenvalue is not above mdcuto(0), unless Allow is 1.
 */
#include <cstdio>

#include "oneints.h"
#include "util/base/errend.h"
#include "util/base/ipsave.h"
#include "util/base/mdcuto.h"
#include "util/linalg/linalg.h"
#include "util/print/fmtnum.h"
#include "util/print/matout.h"

namespace mrv {

void checks(int4 IOut, int4 IPrint, int4 Allow, int4 N, real8 Thresh, const real8* S, real8* V, real8* E, real8* W) {
  const real8 zero = mdcuto(0);
  diagd(S, V, E, N, W, W + N, N, 0);
  if (IPrint > 2) {
    std::printf(" Eigenvectors of S:\n");
    matpt1(IOut, V, E, N, N);
  }
  int4 nsmall = 0;
  // Starts high so the first eigenvalue replaces it; with N = 0 it stays at 1.0e10.
  real8 small = 1.0e10;
  for (int4 i = 0; i < N; ++i) {
    if (E[i] <= Thresh) ++nsmall;
    if (E[i] < small) small = E[i];
  }
  if (nsmall > 0)
    std::fputs(fmt("(' There are',I4,' eigenvalues of the overlap less than',1PD8.1)", {nsmall, Thresh}).c_str(),
               stdout);
  // The smallest eigenvalue is printed whenever any fall below Thresh, and otherwise only when
  // ipsave(0) is at most 1.
  if (nsmall > 0 || ipsave(0) <= 1)
    std::fputs(fmt("(' The smallest eigenvalue of the overlap matrix is',1PD11.3)", {small}).c_str(), stdout);
  if (zero >= small && Allow != 1) mrverr("Aborting job:  overlap is not positive definite.");
}

}  // namespace mrv
