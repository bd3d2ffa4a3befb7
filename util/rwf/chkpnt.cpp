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

namespace {

// Record 637: the job type (A10), the method (A30) and the basis set (A30)
// and two blanks, 9 words.
constexpr wlen HeadWords = 9;
constexpr std::size_t MethodAt = 10, MethodLen = 30;

// The checkpoint file's unit when the job keeps it and it holds record
// 637, else 0.
int headunit() {
  const int unit = Munit(9);
  if (SavUnx.SavChk == 0 || unit <= 1 || !jobisopen(unit) || itqry(filnum(IRwFHd, unit)) != HeadWords) return 0;
  return unit;
}

}  // namespace

bool chkmeth(const std::string& Method) {
  const int unit = headunit();
  if (unit == 0) return false;
  std::string h(HeadWords * 8, ' ');
  xread(filnum(IRwFHd, unit), h.data(), HeadWords);
  std::string m = Method.substr(0, MethodLen);
  m.resize(MethodLen, ' ');
  h.replace(MethodAt, MethodLen, m);
  xwrite(filnum(IRwFHd, unit), h.data(), HeadWords);
  return true;
}

bool tochk(int Rec) {
  const int unit = Munit(9);
  if (SavUnx.SavChk == 0 || unit <= 1 || !jobisopen(unit) || itqry(Rec) <= 0) return false;
  cpyfil(Rec, filnum(Rec, unit), nullptr, 0);
  return true;
}

}  // namespace mrv
