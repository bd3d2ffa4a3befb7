// Energy-weighted density matrix.
#pragma once

#include "morvane/records.h"

namespace mrv {

// W = Fac P F P from the density of record IRwP and the Fock matrix of
// record IRwF (both packed, order N): with IOper -1 W is written as record
// IRwW (NTT words); with IOper 0 it is added to what IRwW holds.  For the
// density of occupied orbitals that satisfy F C = S C e, P F P is the sum of
// e(i) c(i) c(i)^T over them.
void formw(int4 IOper, int4 IRwP, int4 IRwF, int4 IRwW, int4 N, real8 Fac);

}  // namespace mrv
