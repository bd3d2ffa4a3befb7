/*
 * Decides after each SCF cycle whether to keep the new densities, saving them as the accepted
 * pair, or to restore the last saved pair; the cycle number, energy change and density change
 * choose between the two.
 */
#include "denchk.h"

#include <cmath>

#include "util/rwf/rwfile.h"

namespace mrv {

bool DenChk(int4 N, real8 E, real8 DelE, real8 R, int4 NTT, int4 IRwPA, int4 IRwPB, int4 IRwSav, real8* Buf) {
  // Cycles before 2 have nothing to compare with, so they always keep.
  bool keep = true;
  if (N == 2)
    keep = R < 2.01;
  else if (N >= 3)
    keep = R < 2.01 && -std::abs(E) < DelE && DelE < 0.1 * std::abs(E);
  const wlen ntt = NTT;
  if (keep) {
    fileio(2, -IRwPA, ntt, Buf, 0);
    fileio(1, -IRwSav, ntt, Buf, 0);
    if (IRwPB != 0) {
      fileio(2, -IRwPB, ntt, Buf, 0);
      fileio(1, IRwSav, ntt, Buf, 0);
    }
    return false;
  }
  fileio(2, -IRwSav, ntt, Buf, 0);
  fileio(1, -IRwPA, ntt, Buf, 0);
  if (IRwPB != 0) {
    fileio(2, IRwSav, ntt, Buf, 0);
    fileio(1, -IRwPB, ntt, Buf, 0);
  }
  return true;
}

}  // namespace mrv
