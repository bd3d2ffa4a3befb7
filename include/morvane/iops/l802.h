// Link 802, the four-index transformation.
// The options of link 802 that the job start's keywords and route builder
// set: each name's option, its values and the keywords that set it
// (morvane/iops/iopid.h says how the names are used).
#pragma once

#include "morvane/iops/iopid.h"

namespace mrv::l802 {

// The transformation level less 1, the integral classes made; the route
// raises it to 4, the (ia|bc) class, before a run of link 901 that makes
// the MP2 density.
constexpr IOpId Level{802, 6};
// Its largest value: 5, the (ab|cd) class.
constexpr int MaxLevel = 5;

// The values of the options that have a bounded meaning (iopid.h).
inline constexpr IOpRange Ranges[] = {
    {6, -1, 0, MaxLevel,
     "the transformation level runs from 0, the (ia|jb) integrals of the MP2 energy, to 5, the (ab|cd) "
     "integrals"},
};

}  // namespace mrv::l802
