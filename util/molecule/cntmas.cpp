/*
 * Sums absolute charges, then weights each position by its share; with every charge zero each atom
 * gets 1/NAtoms.
 */
#include "util/molecule/cntmas.h"

#include <cmath>

namespace mrv {

void cntmas(int4 NAtoms, const real8* Z, const real8* C, real8* Cen) {
  real8 wt = 0.0;
  for (int4 a = 0; a < NAtoms; ++a) wt += std::abs(Z[a]);
  for (int k = 0; k < 3; ++k) Cen[k] = 0.0;
  for (int4 a = 0; a < NAtoms; ++a) {
    const real8 w = wt > 0.0 ? std::abs(Z[a]) / wt : 1.0 / NAtoms;
    for (int k = 0; k < 3; ++k) Cen[k] += w * C[3 * a + k];
  }
}

}  // namespace mrv
