/*
 * Reads the first Len words of each record into one shared buffer and ends the link at the first
 * NaN or infinite word.
 */
#include "util/scf/chkscf.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "util/base/errend.h"

namespace mrv {

void chkscf(int4 NRec, wlen Len, int4 IRw1, int4 IRw2, int4, int4, real8*) {
  std::vector<real8> c(static_cast<std::size_t>(Len));
  const int4 rec[2] = {IRw1, IRw2};
  // At most two records are checked, whatever NRec says.
  for (int4 k = 0; k < NRec && k < 2; ++k) {
    fileio(2, -rec[k], Len, c.data(), 0);
    for (real8 x : c)
      if (!std::isfinite(x)) {
        std::printf(" Orbitals of file %d are not finite: the SCF has diverged.\n", rec[k]);
        lnk1e();
      }
  }
}

}  // namespace mrv
