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

// The values of the options that have a bounded meaning (iopid.h).
// Options not here take any value: flags tested for 0 (5, 9, 35, 36, 38)
// and the print levels (33, 34).
inline constexpr IOpRange Ranges[] = {
    {6, -1, 0, 2147483647,
     "the most steps of the search, or points of the scan, is a count (0: 20 steps, or 9 points; as with "
     "LST=MaxSteps=N)"},
    {22, -1, 0, 2,
     "the product's atoms are paired with the reactant's 0 by element and distance, 1 in the same order "
     "(LST=SameOrder) or 2 as read (LST=ReadOrder)"},
};

}  // namespace mrv::l107
