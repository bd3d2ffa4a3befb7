// Link 716, the gradient in the log and the checkpoint file.
// The options of link 716 that the job start's keywords and route builder
// set: each name's option, its values and the keywords that set it
// (morvane/iops/iopid.h says how the names are used).
#pragma once

#include "morvane/iops/iopid.h"

namespace mrv::l716 {

// What is printed: 0 the gradient, 1 the two-electron part of the force
// constants, 2 both (Hessian2E), 3 complete force constants, their
// harmonic analysis and the gradient (CIS Freq).
constexpr IOpId Mode{716, 10};

// The values of the options that have a bounded meaning (iopid.h).  The
// link reads no other option.
inline constexpr IOpRange Ranges[] = {
    {10, -1, 0, 3,
     "what is printed is 0, the gradient; 1, the two-electron part of the force constants; 2, both; 3, the "
     "complete force constants, their harmonic analysis and the gradient"},
};

}  // namespace mrv::l716
