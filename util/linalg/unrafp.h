// A packed lower triangle whose off-diagonal elements were each accumulated
// twice (from (I, J) and from (J, I)) back to the ordinary triangle.
#pragma once

#include "morvane/types.h"

namespace mrv {

// T holds N(N+1)/2 reals, element (I, J), I >= J, at I(I-1)/2 + J (1-based);
// H receives T with its off-diagonal elements halved and its diagonal as
// it is.  T and H may be the same array.
void unrafp(int4 N, const real8* T, real8* H);

}  // namespace mrv
