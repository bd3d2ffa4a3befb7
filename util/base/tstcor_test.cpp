// The memory advice of a step that lacks memory: its megabytes and the
// Memory= that would give them.
#include "util/base/tstcor.h"

#include <gtest/gtest.h>

namespace mrv {
namespace {

TEST(MemAdv, ShortfallInMegabytesAndTheMemoryToGive) {
  struct Case {
    long need, have, total;
    const char* line;
  } cases[] = {
      // MP2's UHFOPN on benzene with Memory=1MB: 24227 words short.
      {155299, 131072, 131072,
       " The step needs 0.2 MB more than the 1.0 MB left to it (the working memory is 1.0 MB): give Memory=2MB or "
       "more on the route.\n"},
      // Part of a 128 MB memory left to the step: the whole memory grown.
      {3000000, 1000000, 16L * 1024 * 1024,
       " The step needs 15.3 MB more than the 7.6 MB left to it (the working memory is 128.0 MB): give "
       "Memory=158MB or more on the route.\n"},
      // MP2's SCF on water 6-31G* with Memory=1MB: 1223 words short, which
      // is no "0.0 MB"; a shortfall of a few words, in bytes.
      {132295, 131072, 131072,
       " The step needs 9.6 KB more than the 1.0 MB left to it (the working memory is 1.0 MB): give Memory=2MB or "
       "more on the route.\n"},
      {131080, 131072, 131072,
       " The step needs 64 bytes more than the 1.0 MB left to it (the working memory is 1.0 MB): give Memory=2MB or "
       "more on the route.\n"},
      {100, 100, 131072, ""},  // nothing lacks
      {200, 100, 0, ""},       // the job's memory unknown
  };
  for (const Case& c : cases) EXPECT_EQ(memadv(c.need, c.have, c.total), c.line) << c.need;
}

// Sizes in whole units: megabytes from one up, else kilobytes, else bytes
// (never "0 MB" for a store that holds something).
TEST(MemAdv, SizesInWholeUnits) {
  const struct {
    long words;
    const char* whole;
  } cases[] = {{2301585, "18 MB"}, {131072, "1 MB"},   {131071, "1024 KB"}, {36864, "288 KB"},
               {128, "1 KB"},      {100, "800 bytes"}, {0, "0 MB"}};
  for (const auto& c : cases) EXPECT_EQ(memsize(c.words, true), c.whole) << c.words;
}

}  // namespace
}  // namespace mrv
