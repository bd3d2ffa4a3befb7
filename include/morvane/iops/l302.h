// Link 302, the one-electron integrals.
// The options of link 302 that the job start's keywords and route builder
// set: each name's option, its values and the keywords that set it
// (morvane/iops/iopid.h says how the names are used).
#pragma once

#include "morvane/iops/iopid.h"

namespace mrv::l302 {

// Above 1: the NDO two-electron integrals onto the integral file too (the
// NDO methods set 2).
constexpr IOpId NDOInts{302, 25};
// Hundred-thousands digit: the NDO method, 1 CNDO/2, 2 INDO/2, 3 ZINDO/1,
// 4 ZINDO/S (the NDO keywords).
constexpr IOpId NDO{302, 41};
// 1: the dipole integrals to file 518 (CIS, TDHF, TDDFT: link 914 reads
// them).
constexpr IOpId Dipole{302, 44};

// The values of the options that have a bounded meaning (iopid.h).
inline constexpr IOpRange Ranges[] = {
    {41, 5, 0, 4,
     "its hundred-thousands digit names the NDO method: 1 CNDO/2, 2 INDO/2, 3 ZINDO/1, 4 ZINDO/S (as the keywords "
     "CNDO, INDO and ZINDO ask), 0 none"},
};

}  // namespace mrv::l302
