// Driver of link 401, the initial guess of the SCF orbitals.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Forms the core-Hamiltonian guess for the molecule of /Mol/ and stores the
// records the SCF starts from (WrGues).  The guess is for two spin sets when
// switch 1 says open shell or the molecule has unpaired electrons.
void GesDrv(real8* X);

}  // namespace mrv
