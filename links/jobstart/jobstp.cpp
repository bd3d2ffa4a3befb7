#include "jobstp.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "inpend.h"
#include "kit/hosts.h"
#include "mkrout.h"
#include "morvane/iops/l101.h"
#include "morvane/iops/l401.h"
#include "rdrout.h"
#include "runtime/drum.h"
#include "sys/exelookup.h"
#include "util/base/digit.h"
#include "util/base/errend.h"
#include "util/input/cmdline.h"
#include "util/input/ffread.h"
#include "util/job/chainx.h"
#include "util/job/initscm.h"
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

// The links whose programs ("l<N>.exe", executable) lie in the
// directories Dirs, in increasing order.
std::vector<int> haslk(const std::vector<std::string>& Dirs) {
  std::set<int> links;
  for (const std::string& d : Dirs) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(d.empty() ? "." : d, ec)) {
      const std::string n = e.path().filename().string();
      if (n.size() < 6 || n[0] != 'l' || !n.ends_with(".exe")) continue;
      const std::string num = n.substr(1, n.size() - 5);
      if (num.size() > 4 || num.find_first_not_of("0123456789") != std::string::npos || num[0] == '0') continue;
      if (isexe(e.path().c_str())) links.insert(std::stoi(num));
    }
  }
  return {links.begin(), links.end()};
}

// The message for link Link of the route whose program is in no directory
// of the search path Path: the directories (and those that do not exist);
// for a link of Links=, one this build does not have, with the links it
// has; for a link of the keywords' road, an installation that lacks it.
std::string nolink(const JobPlan& Plan, int Link, const std::string& Path) {
  const std::string file = "l" + std::to_string(Link) + ".exe";
  const std::vector<std::string> dirs = pathdirs(Path);
  std::string where;
  for (const std::string& d : dirs) {
    struct stat st {};
    where += (where.empty() ? "" : ", ") + (d.empty() ? std::string(".") : d) +
             (::stat(d.empty() ? "." : d.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? "" : " (no such directory)");
  }
  where = Path.empty() ? "the search path MORVA_EXEDIR, which is not set"
                       : "the directories of the link programs, MORVA_EXEDIR: " + where;
  if (Plan.haslinks && std::find(Plan.links.begin(), Plan.links.end(), Link) != Plan.links.end()) {
    std::string have;
    for (const int l : haslk(Path.empty() ? std::vector<std::string>{} : dirs))
      have += (have.empty() ? "" : ", ") + std::to_string(l);
    return "The road of links (Links=) names link " + std::to_string(Link) +
           ", which this build does not have: its program " + file + " is in none of " + where + "." +
           (have.empty() ? std::string() : "  The links there are " + have + ".");
  }
  return "The route runs link " + std::to_string(Link) + ", and its program " + file + " is in none of " + where +
         ": the installation lacks it, or MORVA_EXEDIR names other directories than those of the suite's programs.";
}

// Every link of the route must have its program before the first one runs.
// One that no directory of the search path holds is named in the user's
// terms (a link with a directory of its own, /Substn/, is left to getexen).
void chkexe(const JobPlan& Plan, const std::vector<RouteEntry>& Route) {
  const std::string path = exepath();
  const int nsub = std::clamp(Substn.NSubst, 0, MaxSubst);
  for (const RouteEntry& e : Route) {
    const std::string file = "l" + std::to_string(e.link) + ".exe";
    std::string found;
    if (std::none_of(Substn.LnkSub, Substn.LnkSub + nsub, [&](int4 l) { return l == e.link; }) &&
        findexe(file.c_str(), path.c_str(), found) == 0 && noexe(file.c_str(), path.c_str()).empty())
      mrverr(nolink(Plan, e.link, path));
    getexen(e.link);
  }
}

// A route that reads from the checkpoint file (Guess=Read: l401::Source = 1;
// Geom=CheckPoint: l101::Source units digit 2, 3, 6 or 7) needs one that an
// earlier job wrote.  A named file that does not exist, or no name at all
// in a new job (whose checkpoint is a new, empty scratch file), is refused
// here, before the job makes any file: the link that reads would fail
// only after a checkpoint of that name had been created.
void chkred(const JobPlan& Plan, const std::vector<RouteEntry>& Route) {
  bool guess = false, geom = false;
  for (const RouteEntry& e : Route) {
    if (e.link == 401 && rteiop(e, l401::Source) == 1) guess = true;
    if (e.link == 101) {
      const int w = digit(rteiop(e, l101::Source), 0);
      if (w == 2 || w == 3 || w == 6 || w == 7) geom = true;
    }
  }
  if (!guess && !geom) return;
  std::string why;
  struct stat st {};
  if (!Plan.chk.empty() && ::stat(Plan.chk.c_str(), &st) != 0 && errno == ENOENT)
    why = "the checkpoint file " + Plan.chk + " does not exist (no earlier job wrote it)";
  else if (Plan.chk.empty() && cmdnew())
    why = "no checkpoint file of an earlier job is named (Checkpoint=)";
  if (why.empty()) return;
  if (guess)
    mrverr("Guess=Read: " + why +
           ", so there are no orbitals to read.  Leave Guess=Read out for the default guess, or name the checkpoint "
           "file of an earlier job with Checkpoint=.");
  mrverr("Geom=CheckPoint: " + why +
         ", so there is no molecule to read.  Give the molecule in the input, or name the checkpoint file of an "
         "earlier job with Checkpoint=.");
}

}  // namespace

void JobStp(real8*) {
  drum();
  // The host file of the worker hosts, checked before any link starts the
  // kit with it, as the counts of the environment are (initscm).
  if (const std::string hosts = kit::hostfile(); !hosts.empty())
    if (const std::string bad = kit::hostbad(hosts); !bad.empty())
      mrverr("Invalid host file \"MORVA_KITHOSTS=" + hosts + "\": it " + bad +
             " (a file naming the machines of the worker hosts, one a line, is wanted).");
  std::vector<std::string> lines;
  rdrout(lines);
  Info(2) = static_cast<int4>(inpcnt());
  prtrte(lines);
  const JobPlan plan = mkrout(sptrte(lines), kwtab());
  const std::vector<RouteEntry> route = bldrte(plan);
  // A route that reads the checkpoint of no earlier job is refused for
  // that first: the input it leaves unread (the molecule after
  // Geom=CheckPoint) is the symptom, not the cause.
  chkred(plan, route);
  // Input that no link of the route reads (a misspelt --Link1-- line and
  // the step after it, a section for a keyword left out) is refused now,
  // not left unread in silence.
  chkend(route);
  chkexe(plan, route);
  jobfil(plan);
  // The job's working memory, now that the route has said how much: a size
  // this process cannot have is refused here, before any later link runs.
  memjob();
  putrte(route);
  chainx(0);
}

}  // namespace mrv
