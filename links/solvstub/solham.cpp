#include "solham.h"

#include <cstdio>
#include <vector>

#include "bdrys.h"
#include "morvane/recnums.h"
#include "runtime/drum.h"
#include "util/base/errend.h"
#include "util/job/chainx.h"
#include "util/print/fmtnum.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {
constexpr wlen LChg = 7;  // words of one point charge
constexpr wlen LDbf = 5;  // words of one density-basis charge
}  // namespace

std::string dbfprt(int4 N2, const real8* D) {
  std::string s = " Density Basis Charge Distribution:\n";
  for (int4 k = 0; k < N2; ++k) {
    const real8* r = D + LDbf * k;
    s += " X=" + fmtF(r[0], 11, 6) + " Y=" + fmtF(r[1], 11, 6) + " Z=" + fmtF(r[2], 11, 6) + " Q=" + fmtF(r[3], 11, 6) +
         " E=" + fmtF(r[4], 11, 6) + ".\n";
  }
  return s;
}

void solham(real8*) {
  // The program carries the quadrature tables for the integral routines
  // (filled at load; naming them here keeps them in the program).
  if (!BdrysLd) bdrys();
  drum();
  const wlen len = itqry(IRwChg);
  int4 n1 = 0, n2 = 0;
  if (len > 0) {
    // The first word alone says what is asked; the records are read only
    // when there is something to print.
    real8 w1 = 0.0;
    fileio(2, -IRwChg, 1, &w1, 0);
    bnupak(&w1, n1, n2);
  }
  if (n2 > 0) {
    if (n1 < 0 || len < 1 + LChg * n1 + LDbf * n2)
      mrverr("File " + std::to_string(IRwChg) + " holds fewer charges than its counts " + std::to_string(n1) + " and " +
             std::to_string(n2) + ".");
    std::vector<real8> f(len);
    fileio(2, -IRwChg, len, f.data(), 0);
    std::fputs(dbfprt(n2, f.data() + 1 + LChg * n1).c_str(), stdout);
  }
  if (n2 != 0) mrverr("Solvent DBF expansion not available.");
  chainx(0);
}

}  // namespace mrv
