// The options of link 301, the basis set-up step.
#pragma once

#include <string>

#include "morvane/records.h"

namespace mrv {

struct BasOpt {
  // IOp(5): the basis set, by the codes of `BasSets` (util/basis), as the
  // route's basis keyword sets it; 0 (the default) names none, which
  // the link refuses like any other code.  Name is the route's name of the
  // set, "" when refused.
  int4 Code = 0;
  std::string Name;
  // IOp(6): d functions as DefBas takes them: -1 as the basis file says
  // (IOp 0, the default), 0 pure (IOp 1), 1 Cartesian (IOp 2).
  int OvrD = -1;
  // IOp(7): f functions, likewise.
  int OvrF = -1;
  // The message of the first value the link refuses ("" when none), in the
  // order the link checks them: IOp(5), IOp(6), IOp(7).
  std::string Err;
};

// Decodes /IOp/ for link 301.
BasOpt basopt(const IOpRec& IOp);

// The route's name of basis code ICode (IOp(5)), or "" when there is none.
const char* basnam(int ICode);

}  // namespace mrv
