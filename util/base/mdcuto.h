// The zero threshold of the numerical routines.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Reals at or below this magnitude count as zero (an overlap eigenvalue at
// or below it makes the overlap singular): 1.0D-12.  The argument (0) is
// not used.
real8 mdcuto(int);

}  // namespace mrv
