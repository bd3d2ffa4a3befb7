#include "util/base/lbit.h"

namespace mrv {

bool lbit(int I, int N) {
  if (N < 0 || N > 31) return false;
  return (static_cast<unsigned>(I) >> N) & 1u;
}

}  // namespace mrv
