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

}  // namespace mrv::l716
