/*
 * Turns link 901's IOp record, switches 1, 3, 21 and 22, and the Two flag into a DbrOpt, one
 * expression per field.
 */
#include "dbropt.h"

#include "morvane/iops/l901.h"
#include "util/base/digit.h"

namespace mrv {

DbrOpt dbropt(const IOpRec& IOp, int4 Sw1, int4 Sw3, int4 Sw21, int4 Sw22, bool Two) {
  DbrOpt o;
  o.IUnres = Sw1 != 0 || Sw22 == 1 || Two ? 1 : 0;
  o.RO = Sw22 == 1;
  o.Amp = Sw3 == 0;
  // Reads o.IUnres, so it must stay after that field is set; any unrestricted case, including a
  // two-set window, turns F40 off.
  o.F40 = o.IUnres == 0 && IOp(8) != 11;
  o.Dens = digit(IOp(l901::Density), 1) == 1;
  o.Set43 = IOp(20) == 0;
  o.IPrint = IOp(lall::Print);
  o.MemLine = Sw21 == 0;
  return o;
}

}  // namespace mrv
