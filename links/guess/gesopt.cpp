#include "gesopt.h"

#include "util/print/fmtnum.h"

namespace mrv {

GesOpt gesopt(const IOpRec& IOp) {
  GesOpt o;
  o.Read = IOp(5) == 1;
  if (IOp(5) != 0 && IOp(5) != 1) o.Err = "Illegal IOp(5)=" + fmtI(IOp(5), 12) + ".";
  return o;
}

}  // namespace mrv
