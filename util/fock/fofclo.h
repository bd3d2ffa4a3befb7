// Fock builders from the stored two-electron integrals (the integral file
// described by /IBF/, util/intfile/intfile.h).
#pragma once

#include "morvane/records.h"

namespace mrv {

// The closed-shell two-electron Fock part F = J(P) - K(P)/2 of the total
// density P (packed, order N) from one pass over the integral file; FB (not
// null) receives the same.  Buf holds two buffers of /IBF/ word 29
// integers; IRMode as for i2fock (below 2 the file is read, 1 becomes 2;
// 2 or more: the two buffers hold the whole file).  Both label formats.
void fofclo(IBFRec& Ibf, int4* Buf, int4& IRMode, int4 N, const real8* P, real8* F, real8* FB);

// The Coulomb matrix J(P) of the total density P from the integral file
// (regular integrals only), for the density-functional builds.
void jandk(IBFRec& Ibf, int4* Buf, int4& IRMode, int4 N, const real8* P, real8* J);

}  // namespace mrv
