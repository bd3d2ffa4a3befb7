#include "util/basis/rdwrb.h"

#include <string>

#include "morvane/basis.h"
#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void rdwrb(int IOper, int) {
  if (IOper == 1) {
    xwrite(IRwB, &B, BWords);
    return;
  }
  if (IOper != 2 && IOper != 3) mrverr("rdwrb: illegal operation " + std::to_string(IOper) + ".");
  if (itqry(IRwB) != BWords)
    mrverr("No basis set on the read-write file (file " + std::to_string(IRwB) +
           "): the route has no basis step before this link.");
  xread(IRwB, &B, BWords);
}

}  // namespace mrv
