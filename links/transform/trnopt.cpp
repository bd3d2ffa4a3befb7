#include "trnopt.h"

namespace mrv {

TrnOpt trnopt(const IOpRec& IOp) {
  TrnOpt o;
  o.ITrLev = IOp(6) + 1;
  if (o.ITrLev < 1) o.Err = "Transformation level IOp(6)=" + std::to_string(IOp(6)) + " is below 0.";
  o.ChkConv = IOp(7) == 0;
  o.ClnInt = IOp(8) == 1;
  o.Force80 = IOp(9) > 0;
  o.MaxMat = IOp(9) < 0 ? -IOp(9) : 0;
  o.LdOrb = IOp(28);
  o.IPrint = IOp(33);
  return o;
}

}  // namespace mrv
