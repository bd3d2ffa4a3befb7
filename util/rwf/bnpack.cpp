/*
 * Copies two 4-byte integers into or out of one 8-byte word with memcpy, I1 first.
 */
#include "util/rwf/bnpack.h"

#include <cstring>

namespace mrv {

void bnpack(int4 I1, int4 I2, void* W) {
  int4 v[2] = {I1, I2};
  std::memcpy(W, v, sizeof v);
}

void bnupak(const void* W, int4& I1, int4& I2) {
  int4 v[2];
  std::memcpy(v, W, sizeof v);
  I1 = v[0];
  I2 = v[1];
}

}  // namespace mrv
