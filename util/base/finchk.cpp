/*
 * finmsg finds the first value that is not finite and builds its message; finchk ends the run
 * through mrverr whenever that message is not empty.
 */
#include "util/base/finchk.h"

#include <cmath>

#include "util/base/errend.h"

namespace mrv {

std::string finmsg(std::string_view What, const double* V, long N) {
  for (long i = 0; i < N; ++i) {
    if (std::isfinite(V[i])) continue;
    const std::string kind = std::isnan(V[i]) ? "NaN" : V[i] > 0.0 ? "+Infinity" : "-Infinity";
    std::string s = std::string(What) + " is not a finite number";
    // The element number counts from 1 and appears only when N > 1: an infinity at index 4 of 6
    // reads "(element 5 of 6)".
    if (N > 1) s += " (element " + std::to_string(i + 1) + " of " + std::to_string(N) + ")";
    return s + ": " + kind + " -- run terminated.";
  }
  return {};
}

void finchk(std::string_view What, const double* V, long N) {
  if (const std::string m = finmsg(What, V, N); !m.empty()) mrverr(m);
}

}  // namespace mrv
