#include "jobstp.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "util/job/chainx.h"
#include "runtime/drum.h"
#include "runtime/sys/exelookup.h"
#include "util/input/ffread.h"
#include "mkrout.h"
#include "rdrout.h"
#include "util/rwf/route.h"

namespace mrv {

void JobStp(real8*) {
  drum();
  std::vector<std::string> lines;
  rdrout(lines);
  Info(2) = static_cast<int4>(inpcnt());
  const char* rule = " ----------------------------------------------------------------------\n";
  std::fputs(rule, stdout);
  for (const std::string& l : lines) std::printf(" %s\n", l.c_str());
  std::fputs(rule, stdout);
  JobPlan plan = mkrout(sptrte(lines), kwtab());
  std::vector<RouteEntry> route = bldrte(plan);
  // Every link of the route must have its program before the first one runs.
  for (const RouteEntry& e : route) getexen(e.link);
  jobfil(plan);
  putrte(route);
  chainx(0);
}

}  // namespace mrv
