#include "cismo.h"

#include "morvane/recnums.h"
#include "util/base/tstcor.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void ReadRP(int, real8*, long) {}

void CISMO(int4 IWind, int4 IOpCl, int4 NBasis, int4 NOrbAc, int IOrb, int& IMOA, int& IMOB, real8* W, long LW) {
  if (IWind > 1) {
    IMOA = IRwCA;
    IMOB = IOpCl == 1 ? IRwCB : IRwCA;
    return;
  }
  if (IOpCl != 1) {
    IMOA = IMOB = IOrb;
    return;
  }
  const wlen l = wlen(NBasis) * NOrbAc;
  tstcor(l, LW, "CISMO");
  IMOA = igetrw(l, 0);
  IMOB = igetrw(l, 0);
  fileio(2, -IOrb, l, W, 0);
  fileio(1, -IMOA, l, W, 0);
  fileio(2, -IOrb, l, W, l);
  fileio(1, -IMOB, l, W, 0);
}

}  // namespace mrv
