// Virial ratio of an SCF wavefunction.
#pragma once

#include "morvane/records.h"

namespace mrv {

// From the total density P and the kinetic-energy integrals T (both packed,
// order N) and the total energy E: the kinetic energy KE = tr(P T) and the
// virial ratio -V/T = -(E - KE)/KE (0 when KE is 0).
void virial(int4 N, const real8* P, const real8* T, real8 E, real8& Ratio, real8& KE);

}  // namespace mrv
