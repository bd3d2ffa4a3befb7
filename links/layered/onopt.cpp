#include "onopt.h"

#include <algorithm>

#include "util/base/digit.h"

namespace mrv {

OnOpt onopt(const IOpRec& IOp) {
  OnOpt o;
  o.IPrint = IOp(33);
  o.Restart = IOp(35) == 1 && IOp(36) == 0;
  o.Assign = IOp(38) == 1;
  o.NLayer = digit(IOp(52), 0);
  o.Embed = digit(IOp(52), 1) != 0;
  o.Step = digit(IOp(53), 0);
  o.Save = digit(IOp(53), 1);
  o.Restore = digit(IOp(53), 2);
  o.ReadFcs = IOp(54) == -1;
  for (int k = 0; k < 3; ++k) o.Fcs[k] = IOp(54) < 0 ? 0 : digit(IOp(54), k);
  return o;
}

}  // namespace mrv
