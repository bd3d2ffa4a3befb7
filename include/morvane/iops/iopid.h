// The name of a link's option: the link and the option's number, IOp(L/n).
//
// The job start's keywords set options of the links on the route
// (links/jobstart/keywd.cpp, mkrout.cpp) and each link decodes its own
// /IOp/ (its *opt.cpp, and the driver where it reads an option itself).
// An option that a keyword or the route builder sets has one name, in the
// header of its link beside this one (morvane/iops/l914.h for link 914),
// with its meaning, its values and the keywords that set it; both ends
// write that name, so that one search for it finds who sets the option and
// who reads it.  Options that only a user's IOp(L/n=v) reaches may stay
// numbers in the decoder.
#pragma once

#include "morvane/types.h"

namespace mrv {

struct IOpId {
  int4 link = 0;  // the link whose option it is (0: every link of the road)
  int4 n = 0;     // the option's number, 1 to 100
  // A link indexes its own /IOp/ (numbered from 1) with the name:
  // IOp(l914::NStates) is IOp(41) of link 914.
  constexpr operator int() const { return n; }
};

// The values an option may take, where its link gives them meaning: a
// user's IOp(L/n=v) outside them is refused by the job start before any
// link runs (links/jobstart/mkrout.cpp), naming the option and the values.
// An entry covers the whole value (Digit -1) or one decimal digit of its
// magnitude (Digit 0 the units digit).  Options without an entry take any
// value: each value has a meaning (a flag tested for 1, a count whose
// limit is set by the memory).  Why states the values in the user's words;
// the refusal reads "IOp(L/n=v): " Why ".".
struct IOpRange {
  int4 n = 0;
  int4 digit = -1;
  int4 lo = 0, hi = 0;
  const char* why = "";
};

// Options that every link of the road reads alike.
namespace lall {
// Print level: 0 the default log; from 1 the CPU-time stamps of the steps
// and more.  Set by Print=N on every link of the road.
constexpr IOpId Print{0, 33};
}  // namespace lall

}  // namespace mrv
