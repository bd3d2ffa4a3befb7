// Symmetry operations of the molecule.
#pragma once

#include "morvane/records.h"

namespace mrv {

// NOp, the number of symmetry operations the integral routines may use, and
// NOp2, the number the Fock and density routines may use.  The molecule is
// handled without point-group symmetry (the basis step keeps the identity
// alone), so both are 1.
void getnop(int4& NOp, int4& NOp2);

}  // namespace mrv
