#include "jobstp.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mkrout.h"
#include "rdrout.h"
#include "runtime/drum.h"
#include "sys/exelookup.h"
#include "util/input/ffread.h"
#include "util/job/chainx.h"
#include "util/rwf/route.h"

namespace mrv {

namespace {

// The route cards as the job's output shows them, between two rules.
void prtrte(const std::vector<std::string>& Lines) {
  const char* rule = " ----------------------------------------------------------------------\n";
  std::fputs(rule, stdout);
  for (const std::string& l : Lines) std::printf(" %s\n", l.c_str());
  std::fputs(rule, stdout);
}

// Every link of the route must have its program before the first one runs.
void chkexe(const std::vector<RouteEntry>& Route) {
  for (const RouteEntry& e : Route) getexen(e.link);
}

}  // namespace

void JobStp(real8*) {
  drum();
  std::vector<std::string> lines;
  rdrout(lines);
  Info(2) = static_cast<int4>(inpcnt());
  prtrte(lines);
  const JobPlan plan = mkrout(sptrte(lines), kwtab());
  const std::vector<RouteEntry> route = bldrte(plan);
  chkexe(route);
  jobfil(plan);
  putrte(route);
  chainx(0);
}

}  // namespace mrv
