// Link 701: the one-electron derivative terms of the gradient (docs/gradient.md).
#pragma once

#include "morvane/records.h"

namespace mrv {

// The driver: the gradient dE/dX of the nuclear repulsion, the kinetic
// energy, the attraction of the electrons to the nuclei (the functions'
// and the nuclei's motion), the core potentials of file 512 and the
// overlap term of the energy-weighted density, written as the whole of
// record 584 for link 703 to add to.
void D1EDrv(real8* X);

}  // namespace mrv
