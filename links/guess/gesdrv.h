// Driver of link 401, the initial guess of the SCF orbitals.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Forms the initial guess for the molecule of /Mol/ and stores the records
// the SCF starts from.  IOp(5): 0 the core-Hamiltonian guess (WrGues), 1 the
// orbitals of an earlier job read from the checkpoint file (RdGues, the
// route's Guess=Read); any other value ends the link.  The guess is for two
// spin sets when switch 1 says open shell or the molecule has unpaired
// electrons; switch 22 (a restricted open shell) keeps one set of orbitals
// read for both spins.
void GesDrv(real8* X);

}  // namespace mrv
