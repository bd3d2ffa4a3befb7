// Phase convention of orbital coefficients.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Gives each of the M orbitals of C (N x M, column by column) the sign that
// makes its largest coefficient positive; of coefficients equal in size to
// within 1.0D-8 the first counts.
void fixpha(int4 N, int4 M, real8* C);

}  // namespace mrv
