#include "lstopt.h"

#include <algorithm>
#include <cmath>

#include "morvane/iops/l107.h"

namespace mrv {

LstOpt lstopt(const IOpRec& IOp, int4 Sw21) {
  LstOpt o;
  o.Scan = IOp(l107::Scan) != 0;
  o.MaxStep = IOp(l107::MaxSteps) != 0 ? IOp(l107::MaxSteps) : (o.Scan ? 9 : 20);
  o.Abs = IOp(9) == 0;
  o.Map = IOp(l107::Order);
  o.IPrint = IOp(lall::Print);
  if (Sw21 == 0) o.IPrint = std::max(o.IPrint, 1);
  // IOp(34) + 1 in 8 bytes: the largest option would wrap to a negative level.
  if (IOp(34) > 0) o.IPrint = static_cast<int>(std::max<long>(o.IPrint, std::min(IOp(34) + 1L, 2147483647L)));
  o.Chk = IOp(35) != 0 ? 1 : IOp(36) == 0 ? 0 : -1;
  o.New = IOp(l107::NewSearch) != 0;
  return o;
}

real8 lstp0(real8 DE) {
  real8 p = 0.5;
  const real8 s = DE < 0.0 ? -0.1 : 0.1;
  if (std::fabs(DE) > 10.0) p += s;
  if (std::fabs(DE) > 30.0) p += s;
  return p;
}

void lstfit(real8* P, real8* E, real8 P4, real8 E4) {
  if (E4 >= E[1]) {
    if (P4 > P[1]) {
      P[0] = P[1];
      E[0] = E[1];
    } else {
      P[2] = P[1];
      E[2] = E[1];
    }
    P[1] = P4;
    E[1] = E4;
  } else if (P4 > P[1]) {
    P[2] = P4;
    E[2] = E4;
  } else {
    P[0] = P4;
    E[0] = E4;
  }
}

// At most the largest 4-byte count, which the route's pass limit holds.
long lstruns(int MaxStep) { return std::min(3L + std::max(MaxStep, 0), 2147483647L); }

}  // namespace mrv
