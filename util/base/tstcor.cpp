#include "util/base/tstcor.h"

#include <algorithm>
#include <cstdio>

#include "morvane/records.h"
#include "util/base/errend.h"
#include "util/print/strout.h"

namespace mrv {

namespace {
constexpr long mb = 1024L * 1024 / 8;  // words in a megabyte
}  // namespace

long memask(long Need, long Have, long Total, bool Spare) {
  // The job's memory grown by the shortfall, in whole megabytes rounded
  // up, and a tenth more for the steps after this one.
  const long want = Total + std::max(Need - Have, 0L);
  return (want + (Spare ? want / 10 : 0) + mb - 1) / mb;
}

std::string memadv(long Need, long Have, long Total) {
  if (Need <= Have || Total <= 0) return {};
  const long short_ = Need - Have;
  const long mbs = memask(Need, Have, Total);
  char line[256];
  std::snprintf(line, sizeof line,
                " The step needs %.1f MB more than the %.1f MB left to it (the working memory is %.1f MB): "
                "give Memory=%ldMB or more on the route.\n",
                static_cast<double>(short_) / mb, static_cast<double>(Have) / mb, static_cast<double>(Total) / mb,
                mbs);
  return line;
}

void tstcor(long Need, long Have, std::string_view Label) {
  if (Need <= Have) return;
  int n = linend(Label);
  std::printf(" Out of memory in %.*s:\n Need=%ld words, Have=%ld words.\n", n, Label.data(), Need, Have);
  std::fputs(memadv(Need, Have, MaxMem.MaxMem).c_str(), stdout);
  lnk1e();
}

}  // namespace mrv
