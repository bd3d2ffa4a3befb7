/*
 * Maps IOp(5) to a guess source: 0 keeps GesOpt as constructed, 1 reads, 2 takes the core
 * Hamiltonian, and any other value sets Err.
 */
#include "gesopt.h"

#include "morvane/iops/l401.h"
#include "util/print/fmtnum.h"

namespace mrv {

GesOpt gesopt(const IOpRec& IOp) {
  GesOpt o;
  switch (IOp(l401::Source)) {
    case 0:
      break;
    case 1:
      o.From = GesOpt::Src::Read;
      break;
    case 2:
      o.From = GesOpt::Src::Core;
      break;
    default:
      o.Err = "Illegal IOp(5)=" + fmtI(IOp(l401::Source), 12) + ".";
  }
  return o;
}

}  // namespace mrv
