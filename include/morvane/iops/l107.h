// Link 107, the linear synchronous transit.
// The options of link 107 that the job start's keywords and route builder
// set: each name's option, its values and the keywords that set it
// (morvane/iops/iopid.h says how the names are used).
#pragma once

#include "morvane/iops/iopid.h"

namespace mrv::l107 {

// 1: the energies along the path in place of the search for its maximum
// (LST=Scan).
constexpr IOpId Scan{107, 5};
// The most steps of the search, or points of the scan (0: 20, or 9).
// LST=MaxSteps=N.
constexpr IOpId MaxSteps{107, 6};
// How the product's atoms are paired with the reactant's: 0 by element and
// distance, 1 in the same order (LST=SameOrder), 2 read (LST=ReadOrder).
constexpr IOpId Order{107, 22};
// Not 0: a new search begins in this job step (LST sets 1).
constexpr IOpId NewSearch{107, 38};

}  // namespace mrv::l107
