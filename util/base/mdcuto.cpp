#include "util/base/mdcuto.h"

namespace mrv {

real8 mdcuto(int) { return 1.0e-12; }

}  // namespace mrv
