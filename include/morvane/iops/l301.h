// Link 301, the basis set.
// The options of link 301 that the job start's keywords and route builder
// set: each name's option, its values and the keywords that set it
// (morvane/iops/iopid.h says how the names are used).
#pragma once

#include "morvane/iops/iopid.h"

namespace mrv::l301 {

// The basis set, by the codes of BasSets (util/basis).  The basis-set
// keywords (STO-3G, 6-31G*, ...).
constexpr IOpId Basis{301, 5};
// d functions: 1 pure, 2 Cartesian (0: as the basis file says).  Pure and
// Cartesian.
constexpr IOpId PureD{301, 6};
// f (and g) functions, likewise.  Pure and Cartesian.
constexpr IOpId PureF{301, 7};
// The number of basis codes, 1 to NBases (the sets of BasSets).
constexpr int NBases = 12;

// The values of the options that have a bounded meaning (iopid.h).  The
// link reads no other option.
inline constexpr IOpRange Ranges[] = {
    {5, -1, 1, NBases,
     "the basis set is named by its code: 1 STO-3G, 2 3-21G, 3 6-31G, 4 6-31G*, 5 6-31G**, 6 cc-pVDZ, 7 6-31+G*, "
     "8 6-311G**, 9 cc-pVTZ, 10 aug-cc-pVDZ, 11 def2-SVP, 12 def2-TZVP (as the basis keywords set it)"},
    {6, -1, 0, 2,
     "the d functions are 1, pure, or 2, Cartesian (as the keywords Pure and Cartesian ask), 0 as the basis set "
     "says"},
    {7, -1, 0, 2,
     "the f functions are 1, pure, or 2, Cartesian (as the keywords Pure and Cartesian ask), 0 as the basis set "
     "says"},
};

}  // namespace mrv::l301
