// Link 120, the layered (ONIOM) model: makes the system of one layer,
// saves and restores grid points, and combines them into the extrapolated
// energy, gradient, force constants and electric properties
// (docs/oniom.md).
#pragma once

#include "morvane/types.h"

namespace mrv {

void Oniom(real8* W);

}  // namespace mrv
