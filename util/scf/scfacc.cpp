/*
 * Turns the option value N into the threshold 10**(-N), with N = 3 giving 1.0e-3.
 */
#include "util/scf/scfacc.h"

#include <cmath>

namespace mrv {

real8 scfacc(int4 N) {
  if (N == 0) return 1.0e-8;
  if (N < 0 || N > 20) return 0.0;
  return std::pow(10.0, -N);
}

}  // namespace mrv
