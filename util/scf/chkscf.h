// Check of the SCF orbitals.
#pragma once

#include "morvane/records.h"
#include "util/rwf/rwfile.h"

namespace mrv {

// Reads the first Len words of each of the NRec (1 or 2) records IRw1, IRw2
// and ends the link with " Orbitals of file <n> are not finite: the SCF has
// diverged." when any of them is not a finite number.  I5 and I6 belong to
// the calling sequence and are not used; W is not needed.
void chkscf(int4 NRec, wlen Len, int4 IRw1, int4 IRw2, int4 I5, int4 I6, real8* W);

}  // namespace mrv
