// Driver of link 401, the initial guess of the SCF orbitals (options in
// gesopt.h).
#pragma once

#include "morvane/records.h"

namespace mrv {

// Forms the initial guess for the molecule of /Mol/ and stores the records
// the SCF starts from: the superposition of atomic densities (SadGs), the
// core-Hamiltonian guess (WrGues) or the orbitals of an earlier job read
// from the checkpoint file (RdGues), as IOp(5) says.
// A molecule without a basis ends the link before a refused IOp(5) does.
// The guess is for two spin sets when switch 1 says open shell or the
// molecule has unpaired electrons; switch 22 (a restricted open shell) keeps
// one set of orbitals read for both spins.
void GesDrv(real8* X);

}  // namespace mrv
