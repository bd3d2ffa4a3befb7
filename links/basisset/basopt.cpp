#include "basopt.h"

#include <iterator>

#include "morvane/iops/l301.h"
#include "util/basis/basisset.h"

namespace mrv {

// The job start refuses a code outside 1 to l301::NBases before any link
// runs; the table of sets and that bound are one list.
static_assert(std::size(BasSets) == l301::NBases);

const char* basnam(int ICode) {
  const BasSet* s = bassetc(ICode);
  return s ? s->name : "";
}

BasOpt basopt(const IOpRec& IOp) {
  BasOpt o;
  o.Code = IOp(l301::Basis);
  o.Name = basnam(o.Code);
  if (o.Name.empty()) {
    o.Err = o.Code == 0 ? "No basis set: the route names none; write it after the method, Method/Basis as in "
                          "B3LYP/6-31G*.  The sets of this build are " + basnames() + "."
                        : "Basis set code " + std::to_string(o.Code) + " is not known.";
    return o;
  }
  // IOp 0, 1, 2 are DefBas's -1, 0, 1.
  const struct {
    IOpId opt;
    const char* what;
    int& ovr;
  } df[] = {{l301::PureD, "d", o.OvrD}, {l301::PureF, "f", o.OvrF}};
  for (const auto& c : df) {
    const int4 v = IOp(c.opt);
    if (v < 0 || v > 2) {
      o.Err = std::string("Illegal choice of ") + c.what + " functions, IOp=" + std::to_string(v) + ".";
      return o;
    }
    c.ovr = v - 1;
  }
  return o;
}

}  // namespace mrv
