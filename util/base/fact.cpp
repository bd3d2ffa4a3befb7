/*
 * Builds K! as a product of doubles; when K <= 1 the loop is skipped and the result is 1.
 */
#include "util/base/fact.h"

namespace mrv {

double fact(int K) {
  double f = 1.0;
  for (int m = 2; m <= K; ++m) f *= m;
  return f;
}

}  // namespace mrv
