// Link 918, the re-optimisation of an SCF wavefunction along an
// instability.  The values of its options (morvane/iops/iopid.h says how
// the tables are used).
#pragma once

#include <span>

#include "morvane/iops/iopid.h"

namespace mrv::l918 {

// Every value of the link's options has a meaning, so none is refused
// before the link runs: the search control (14: odd reads the parameter
// card, below 2 the two searches, 2 or more one rotation), the flag of the
// second point (17, not 0), the print of the J matrices (31, not 0) and
// the print levels (33, 34).
inline constexpr std::span<const IOpRange> Ranges{};

}  // namespace mrv::l918
