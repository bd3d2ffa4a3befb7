// Convergence criterion of the SCF.
#pragma once

#include "morvane/records.h"

namespace mrv {

// The RMS density-change criterion from the SCF's option value N: 10**(-N)
// for N from 1 to 20; 1.0D-8 for N = 0 (the default of a single point); 0
// (no criterion) for any other N, which the caller refuses.
real8 scfacc(int4 N);

}  // namespace mrv
