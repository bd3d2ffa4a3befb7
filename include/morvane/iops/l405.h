// Link 405, the MCSCF set-up.
// The options of link 405 that the job start's keywords and route builder
// set: each name's option, its values and the keywords that set it
// (morvane/iops/iopid.h says how the names are used).
#pragma once

#include "morvane/iops/iopid.h"

namespace mrv::l405 {

// The active electrons, N of CASSCF(N,n).
constexpr IOpId NElec{405, 17};
// The active orbitals, n of CASSCF(N,n).
constexpr IOpId NOrb{405, 18};
// 1: the set-up alone, after which the job ends normally
// (CASSCF(N,n,SetUp)).
constexpr IOpId SetUpOnly{405, 48};

}  // namespace mrv::l405
