/*
 * Computes the kinetic energy as a trace of the density with the kinetic integrals, then the
 * virial ratio.
 */
#include "util/scf/virial.h"

#include "util/linalg/linalg.h"

namespace mrv {

void virial(int4 N, const real8* P, const real8* T, real8 E, real8& Ratio, real8& KE) {
  KE = scftrc(P, T, N, 1);
  Ratio = KE != 0.0 ? -(E - KE) / KE : 0.0;
}

}  // namespace mrv
