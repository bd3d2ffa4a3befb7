/*
 * Checks whether a step has the memory it asks for and, when it does not, prints the shortfall and
 * a Memory= size that would cover it, then ends the link. memsize formats sizes for that message,
 * and memask rounds the request up to whole megabytes.
 */
#include "util/base/tstcor.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "morvane/records.h"
#include "util/base/errend.h"
#include "util/print/strout.h"

namespace mrv {

namespace {
// With eight-byte words, 1024 * 1024 / 8 = 131072 words.
constexpr long mb = 1024L * 1024 / 8;  // words in a megabyte
}  // namespace

std::string memsize(long Words, bool Whole) {
  const double bytes = 8.0 * static_cast<double>(Words);
  const double unit = Whole ? 1.0 : 0.1;
  char t[64];
  // Words == 0 prints "0 MB", not "0 bytes". With Whole, 131071 words are 1048568 bytes, just
  // under a megabyte, so they print as "1024 KB".
  if (bytes >= unit * 1024 * 1024 || Words == 0)
    std::snprintf(t, sizeof t, Whole ? "%.0f MB" : "%.1f MB", bytes / (1024 * 1024));
  else if (bytes >= unit * 1024)
    std::snprintf(t, sizeof t, Whole ? "%.0f KB" : "%.1f KB", bytes / 1024);
  else
    std::snprintf(t, sizeof t, "%.0f bytes", bytes);
  return t;
}

long memask(long Need, long Have, long Total, bool Spare) {
  // The job's memory grown by the shortfall, in whole megabytes rounded
  // up, and a tenth more for the steps after this one.
  const long want = Total + std::max(Need - Have, 0L);
  // Example: Need 155299, Have 131072, Total 131072 gives want 155299. Adding a tenth (15529)
  // gives 170828 words, which rounds up to 2 MB.
  return (want + (Spare ? want / 10 : 0) + mb - 1) / mb;
}

std::string memadv(long Need, long Have, long Total) {
  if (Need <= Have || Total <= 0) return {};
  const long short_ = Need - Have;
  return " The step needs " + memsize(short_) + " more than the " + memsize(Have) +
         " left to it (the working memory is " + memsize(Total) + "): give Memory=" +
         std::to_string(memask(Need, Have, Total)) + "MB or more on the route.\n";
}

void tstcor(long Need, long Have, std::string_view Label) {
  if (Need <= Have) return;
  int n = linend(Label);
  std::printf(" Out of memory in %.*s:\n Need=%ld words, Have=%ld words.\n", n, Label.data(), Need, Have);
  std::fputs(memadv(Need, Have, MaxMem.MaxMem).c_str(), stdout);
  lnk1e();
}

}  // namespace mrv
