// The centre of nuclear charge of a molecule.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Cen (x, y, z) = sum |Z_a| R_a / sum |Z_a| over the NAtoms atoms of charges
// Z at C (x, y, z of each atom in turn); the plain mean of the positions
// when no atom has a charge.
void cntmas(int4 NAtoms, const real8* Z, const real8* C, real8* Cen);

}  // namespace mrv
