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

// The values of the options that have a bounded meaning (iopid.h).  The
// link reads no other option.
inline constexpr IOpRange Ranges[] = {
    {5, -1, 0, 2,
     "the guess comes from 0, the superposition of atomic densities; 1, the checkpoint file (Guess=Read); 2, the "
     "core Hamiltonian (Guess=Core)"},
};

}  // namespace mrv::l401
