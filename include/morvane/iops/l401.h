// Link 401, the initial guess.
// The options of link 401 that the job start's keywords and route builder
// set: each name's option, its values and the keywords that set it
// (morvane/iops/iopid.h says how the names are used).
#pragma once

#include "morvane/iops/iopid.h"

namespace mrv::l401 {

// Where the guess comes from: 0 the superposition of atomic densities, 1
// the checkpoint file (Guess=Read), 2 the core Hamiltonian (Guess=Core, the
// NDO methods).
constexpr IOpId Source{401, 5};

}  // namespace mrv::l401
