/*
 * Sets both symmetry-operation counts to 1: the identity alone.
 */
#include "util/molecule/getnop.h"

namespace mrv {

void getnop(int4& NOp, int4& NOp2) {
  NOp = 1;
  NOp2 = 1;
}

}  // namespace mrv
