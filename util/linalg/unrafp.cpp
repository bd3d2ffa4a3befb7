/*
 * Walks packed rows in order, halving off-diagonal entries and copying each diagonal.
 */
#include "util/linalg/unrafp.h"

namespace mrv {

void unrafp(int4 N, const real8* T, real8* H) {
  long k = 0;
  for (int4 i = 0; i < N; ++i) {
    for (int4 j = 0; j < i; ++j, ++k) H[k] = 0.5 * T[k];
    H[k] = T[k];
    ++k;
  }
}

}  // namespace mrv
