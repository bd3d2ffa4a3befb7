// Turning the route's keywords into the route of the job step.
#pragma once

#include <vector>

#include "keywd.h"
#include "util/rwf/route.h"

namespace mrv {

// Option Id of the route entry E, an entry of Id's link.
inline int4& rteiop(RouteEntry& E, IOpId Id) { return E.iop[Id.n - 1]; }
inline int4 rteiop(const RouteEntry& E, IOpId Id) { return E.iop[Id.n - 1]; }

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

// The route of a layered model (Plan.oniom not empty; bldrte hands it over):
// link 101, then for each grid point in order a run of link 120 that saves
// the previous one and makes the next layer's system, and the calculation
// of the level on it (the road of the level's method with the route's
// other keywords), and a last run of link 120 that combines the grid points
// (then link 716 with Gradient).  Levels that cannot compute a layer's
// system (NDO methods, other roads, job switches, MP2 with Gradient) end the
// link with a message.  docs/oniom.md.
std::vector<RouteEntry> bldoni(const JobPlan& Plan);

// The route of IRCMax (Plan.ircmax not empty; bldrte hands it over): the
// road of the path (ReactionPath's, the route's method) with, after link 101,
// the road of the second method (301, 302, 401, 502, and 802, 901 for MP2:
// its energy only) and a run of link 115 that enters that energy into the
// path (IOp(48) = 2); the path's loop goes back to the second method's first
// link.  A second method that is neither an SCF nor an MP2 energy ends the
// link with a message.
// docs/rxnpath.md.
std::vector<RouteEntry> bldirc(const JobPlan& Plan);

// Keyword Kw (as written) gives the setting What (as the refusal names it:
// "the checkpoint file", "IOp(101/20)") the value Val.  The same setting
// given another value before ends the link, since one of the two would go
// unsaid: " Route keywords "Checkpoint=a" and "Checkpoint=b" exclude each
// other: they give the checkpoint file two values; give one of them."  The
// same value again is no harm, and neither is a keyword's own default
// (Weak) changed by its options in the same keyword as written
// (IsoSolv=(Eps=2)).  Key tells settings of one name apart that are not
// one (empty: What itself).
void kwonce(JobPlan& Plan, const std::string& Kw, const std::string& What, const std::string& Val,
            const std::string& Key = {}, bool Weak = false);

// A whole number from Text (an optional sign and digits, within int4);
// false when Text is not one.
bool kwint(const std::string& Text, long& Val);

}  // namespace mrv
