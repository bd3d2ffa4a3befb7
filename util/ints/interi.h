// Every two-electron integral over the basis as used (conventions in
// integrals.h), for tests and small molecules.
#pragma once

#include "morvane/records.h"

namespace mrv {

// All two-electron integrals (mu nu|la si) as an N**4 array, si fastest.
// For tests and small molecules only (N**4 reals).
void interi(int IPurD, int IPurF, real8* ERI);

}  // namespace mrv
