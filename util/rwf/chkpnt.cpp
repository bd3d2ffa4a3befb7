#include "util/rwf/chkpnt.h"

#include <string>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "util/base/errend.h"
#include "util/rwf/rwfile.h"

namespace mrv {

int chkpnt(int Mode) {
  if (Mode != 0 && Mode != 1) mrverr("chkpnt: invalid mode " + std::to_string(Mode) + ".");
  const int unit = Munit(9);
  if (unit <= 0 || !jobisopen(unit)) return 0;
  int n = 0;
  for (int f : {IRwZ, IRwZS, IRwGrd, IRwOpt, IRwLST}) {
    const int from = Mode == 0 ? f : filnum(f, unit), to = Mode == 0 ? filnum(f, unit) : f;
    if (itqry(from) <= 0) continue;
    cpyfil(from, to, nullptr, 0);
    ++n;
  }
  return n;
}

bool tochk(int Rec) {
  const int unit = Munit(9);
  if (SavUnx.SavChk == 0 || unit <= 1 || !jobisopen(unit) || itqry(Rec) <= 0) return false;
  cpyfil(Rec, filnum(Rec, unit), nullptr, 0);
  return true;
}

}  // namespace mrv
