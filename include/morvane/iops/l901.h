// Link 901, the antisymmetrised integrals and the MP2 energy.
// The options of link 901 that the job start's keywords and route builder
// set: each name's option, its values and the keywords that set it
// (morvane/iops/iopid.h says how the names are used).
#pragma once

#include "morvane/iops/iopid.h"

namespace mrv::l901 {

// Tens digit 1: the MP2 density, which needs link 802's (ia|bc) class (the
// route builder reads it to raise link 802's Level).
constexpr IOpId Density{901, 30};

// No option of link 901 has a bounded meaning (iopid.h), so it has no
// table of values: 8 is a flag tested for 11 (the companion file 40 left
// out), 20 a flag tested for 0 (the structure's energy set), 30 a flag in
// its tens digit and 33 a print level.

}  // namespace mrv::l901
