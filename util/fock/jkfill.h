// The Raffenetti forms filled once for a link's requests of the Coulomb and
// exchange service, where they fit in its working memory.
#pragma once

#include "morvane/records.h"
#include "util/fock/jk.h"

namespace mrv {

// The words of NForm canonical forms over the Cartesian components of the
// request's basis (R.Bas, R.IPurD, R.IPurF).
long jkfneed(const JkReq& R, int NForm);

// Fills NForm (1: R1; 2: R1 and R2) Raffenetti forms of the Hartree-Fock
// share over the Cartesian components, canonical (regraf.h), every
// integral kept (cutoff 1.0D-14), at the end of the MDV words at X when
// they fit there with Reserve words to spare, on the processes the memory
// is shared by (rfmmake; the same elements on any count), and points the
// request at them: the in-memory way, its working memory the MDV words less
// the forms'.  Returns the words taken, 0 (the request unchanged) when they
// do not fit or the requests may go to network parts or the sub-process
// (prnetuse), which do not see this memory.  rfmend(true) once the last
// request is made.
long jkfill(JkReq& R, int NForm, real8* X, long MDV, long Reserve);

}  // namespace mrv
