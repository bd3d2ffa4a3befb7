/*
 * Fills an OnOpt from the IOp record, reading IOp(52), IOp(53) and IOp(54) digit by digit from the
 * units up.
 */
#include "onopt.h"

#include <algorithm>

#include "morvane/iops/l120.h"
#include "util/base/digit.h"

namespace mrv {

OnOpt onopt(const IOpRec& IOp) {
  OnOpt o;
  o.IPrint = IOp(lall::Print);
  o.Restart = IOp(l120::Restart) == 1 && IOp(36) == 0;
  o.Assign = IOp(l120::Assign) == 1;
  o.NLayer = digit(IOp(l120::Layers), 0);
  o.Embed = digit(IOp(l120::Layers), 1) != 0;
  o.Step = digit(IOp(l120::Step), 0);
  o.Save = digit(IOp(l120::Step), 1);
  o.Restore = digit(IOp(l120::Step), 2);
  o.ReadFcs = IOp(54) == -1;
  // Any negative IOp(54), not only -1, leaves all three scale factors 0.
  for (int k = 0; k < 3; ++k) o.Fcs[k] = IOp(54) < 0 ? 0 : digit(IOp(54), k);
  return o;
}

}  // namespace mrv
