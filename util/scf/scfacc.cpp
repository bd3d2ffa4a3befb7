#include "util/scf/scfacc.h"

#include <cmath>
#include <string>

#include "util/base/errend.h"

namespace mrv {

real8 scfacc(int4 N) {
  if (N == 0) return 1.0e-8;
  if (N < 0 || N > 20) mrverr("Illegal SCF convergence criterion 10**(-" + std::to_string(N) + ").");
  return std::pow(10.0, -N);
}

}  // namespace mrv
