/*
 * Decodes /IOp/ of the link into a TrnOpt; an IOp(6) outside 0 to l802::MaxLevel is reported in
 * Err, not stopped.
 */
#include "trnopt.h"
#include "morvane/iops/l802.h"

namespace mrv {

TrnOpt trnopt(const IOpRec& IOp) {
  TrnOpt o;
  o.ITrLev = IOp(l802::Level) + 1;
  if (o.ITrLev < 1) o.Err = "Transformation level IOp(6)=" + std::to_string(IOp(l802::Level)) + " is below 0.";
  if (o.ITrLev > l802::MaxLevel + 1)
    o.Err = "Transformation level IOp(6)=" + std::to_string(IOp(l802::Level)) + " is above " +
            std::to_string(l802::MaxLevel) + ".";
  o.ChkConv = IOp(7) == 0;
  o.ClnInt = IOp(8) == 1;
  o.Force80 = IOp(9) > 0;
  // IOp(9) = -3 gives MaxMat 3 and Force80 false; 0 leaves both unset.
  o.MaxMat = IOp(9) < 0 ? -IOp(9) : 0;
  o.Q2Kern = IOp(10) == 1;
  o.LdOrb = IOp(28);
  o.IPrint = IOp(lall::Print);
  return o;
}

}  // namespace mrv
