// Link 701, the one-electron terms of the gradient.
// The options of link 701 that the job start's keywords and route builder
// set: each name's option, its values and the keywords that set it
// (morvane/iops/iopid.h says how the names are used).
#pragma once

#include "morvane/iops/iopid.h"

namespace mrv::l701 {

// What the run computes: 0 the gradient, 1 the force constants begun at
// zero in 585, 2 both (Hessian2E), 3 the one-electron and nuclear second
// derivatives added to 585, no gradient (the second run of CIS Freq).
constexpr IOpId Mode{701, 10};
// n: the total density is density n of 603 in place of the SCF's; CIS
// with Gradient or Freq sets 6, the relaxed density of the state.
constexpr IOpId Density{701, 12};

// The values of the options that have a bounded meaning (iopid.h).  The
// density (12) is any code of the directory 603, which the link refuses
// when the directory does not hold it, and 33 is a print level.
inline constexpr IOpRange Ranges[] = {
    {10, -1, 0, 3,
     "the derivatives computed are 0, the gradient; 1, the force constants begun at zero; 2, both; 3, the "
     "one-electron and nuclear second derivatives added to force constants computed before"},
};

}  // namespace mrv::l701
