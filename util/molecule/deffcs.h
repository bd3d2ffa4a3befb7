// Default frequency scale factors of the layered model's levels.
#pragma once

#include "morvane/types.h"

namespace mrv {

// Scale factor number K of the table (docs/oniom.md): 0 and any number the
// table does not hold give 1.0 (no scaling).
real8 deffcs(int K);

}  // namespace mrv
