// Link 301, the basis set.
// The options of link 301 that the job start's keywords and route builder
// set: each name's option, its values and the keywords that set it
// (morvane/iops/iopid.h says how the names are used).
#pragma once

#include "morvane/iops/iopid.h"

namespace mrv::l301 {

// The basis set, by the codes of BasSets (util/basis).  The basis-set
// keywords (STO-3G, 6-31G*, ...).
constexpr IOpId Basis{301, 5};
// d functions: 1 pure, 2 Cartesian (0: as the basis file says).  Pure and
// Cartesian.
constexpr IOpId PureD{301, 6};
// f (and g) functions, likewise.  Pure and Cartesian.
constexpr IOpId PureF{301, 7};

}  // namespace mrv::l301
