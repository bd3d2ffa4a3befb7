// The values each link's options may take (IOpRange, iopid.h): one table
// per link, in the link's own header, and here the one look-up over them
// that the job start applies to every IOp(L/n=v) of a route.
#pragma once

#include <span>

#include "morvane/iops/l101.h"
#include "morvane/iops/l1014.h"
#include "morvane/iops/l107.h"
#include "morvane/iops/l115.h"
#include "morvane/iops/l120.h"
#include "morvane/iops/l301.h"
#include "morvane/iops/l302.h"
#include "morvane/iops/l401.h"
#include "morvane/iops/l405.h"
#include "morvane/iops/l502.h"
#include "morvane/iops/l701.h"
#include "morvane/iops/l703.h"
#include "morvane/iops/l716.h"
#include "morvane/iops/l802.h"
#include "morvane/iops/l914.h"
#include "morvane/iops/l918.h"

namespace mrv {

// The table of link L (empty for a link without one).
constexpr std::span<const IOpRange> iopranges(int4 L) {
  switch (L) {
    case 101:
      return l101::Ranges;
    case 107:
      return l107::Ranges;
    case 115:
      return l115::Ranges;
    case 120:
      return l120::Ranges;
    case 301:
      return l301::Ranges;
    case 302:
      return l302::Ranges;
    case 401:
      return l401::Ranges;
    case 405:
      return l405::Ranges;
    case 502:
      return l502::Ranges;
    case 701:
      return l701::Ranges;
    case 703:
      return l703::Ranges;
    case 716:
      return l716::Ranges;
    case 802:
      return l802::Ranges;
    case 914:
      return l914::Ranges;
    case 918:
      return l918::Ranges;
    case 1014:
      return l1014::Ranges;
    default:
      return {};
  }
}

// The first entry of link L's table that value V of option N falls
// outside, or null when V is one of the option's values.
constexpr const IOpRange* iopbad(int4 L, int4 N, int4 V) {
  for (const IOpRange& r : iopranges(L)) {
    if (r.n != N) continue;
    long v = V;
    if (r.digit >= 0) {
      v = v < 0 ? -v : v;
      for (int i = 0; i < r.digit; ++i) v /= 10;
      v %= 10;
    }
    if (v < r.lo || v > r.hi) return &r;
  }
  return nullptr;
}

}  // namespace mrv
