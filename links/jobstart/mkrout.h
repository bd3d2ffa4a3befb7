// Turning the route's keywords into the route of the job step.
#pragma once

#include <vector>

#include "keywd.h"
#include "util/rwf/route.h"

namespace mrv {

// Applies the keywords, in order, through the table Tbl to a plan that
// starts with the single-point road.  Ends the link with a message that names
// the first unknown, malformed, refused or conflicting keyword.
JobPlan mkrout(const std::vector<KwTok>& Toks, const std::vector<KwEntry>& Tbl);

// The route entries of a plan: the road (Links=(...) when given, else the
// job type's road with the links the keywords add, in link-number order but
// for the links that loop, which come last),
// each entry with the options the keywords set for its link and then the
// IOp(L/n=v) settings, and the loops the keywords make (RouteLoop).  Ends
// the link when such a setting names a link that is not on the road, or a
// loop cannot be made on it.
std::vector<RouteEntry> bldrte(const JobPlan& Plan);

// A whole number from Text (an optional sign and digits, within int4);
// false when Text is not one.
bool kwint(const std::string& Text, long& Val);

}  // namespace mrv
