// The Boys function's table summed from its series (boysmake), which the
// suite is built with (rysgen) and erios.cpp holds.
#include <cmath>
#include <vector>

#include "util/ints/erios.h"

namespace mrv {

std::vector<double> boysmake() {
  std::vector<double> tab(static_cast<std::size_t>(BoysNGrid) * BoysNJ);
  for (int k = 0; k < BoysNGrid; ++k) {
    const long double t = static_cast<long double>(k) * BoysStep;
    double* row = tab.data() + static_cast<std::size_t>(k) * BoysNJ;
    // F_(NJ-1)(t) from its series, then the stable downward recurrence.
    const int m = BoysNJ - 1;
    long double term = 1.0L / (2 * m + 1), sum = term;
    for (int i = 0; i < 5000 && term > 1.0e-22L * sum; ++i) {
      term *= 2.0L * t / (2 * m + 2 * i + 3);
      sum += term;
    }
    const long double ex = std::exp(-t);
    long double f = ex * sum;
    row[m] = static_cast<double>(f);
    for (int j = m - 1; j >= 0; --j) {
      f = (2.0L * t * f + ex) / (2 * j + 1);
      row[j] = static_cast<double>(f);
    }
  }
  return tab;
}

}  // namespace mrv
