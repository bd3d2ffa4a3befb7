// Link 716: prints the gradient of record 584 and stores it in the
// checkpoint file (docs/gradient.md).
#pragma once

#include <string>

#include "morvane/records.h"

namespace mrv {

// The driver: the table of dE/dX, dE/dY, dE/dZ per atom, the largest and
// the root-mean-square component, and record 584 copied to the checkpoint
// file when the job keeps one.
void GrdOut(real8* X);

// The printed table of the NAtoms atoms of atomic numbers IAn and the
// gradient G (3 words an atom), as it appears in the log.
std::string grdtab(int NAtoms, const int4* IAn, const real8* G);

}  // namespace mrv
