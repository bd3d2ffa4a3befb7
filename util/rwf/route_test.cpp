#include "util/rwf/route.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/testrwf.h"

namespace mrv {
namespace {

// A route of links 1, 2, ... with the successors and limits given:
// {next0, next1, maxrun} per entry.
std::vector<RouteEntry> rte(const std::vector<std::array<int4, 3>>& E) {
  std::vector<RouteEntry> r(E.size());
  for (std::size_t i = 0; i < E.size(); ++i) {
    r[i].link = 100 + static_cast<int4>(i) + 1;
    r[i].next0 = E[i][0];
    r[i].next1 = E[i][1];
    r[i].maxrun = E[i][2];
  }
  return r;
}

TEST(Route, LoopsNeedAnExitAndAPassLimit) {
  constexpr int4 End = RouteEnd;
  const struct {
    const char* what;
    std::vector<std::array<int4, 3>> e;
    std::string why;  // "" accepted, else the start of the message
  } cases[] = {
      {"straight road", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, ""},
      {"empty route", {}, ""},
      {"back to entry 2, out after chainx(1), limited", {{0, 0, 0}, {0, 0, 0}, {2, End, 9}}, ""},
      {"the limit on another entry of the loop", {{0, 0, 0}, {0, 0, 5}, {2, End, 0}}, ""},
      {"an entry that loops on itself", {{0, 0, 0}, {2, 3, 4}, {0, 0, 0}}, ""},
      {"two loops, one limit each", {{0, 0, 0}, {1, 3, 3}, {0, 0, 0}, {3, End, 7}}, ""},
      {"no limit", {{0, 0, 0}, {0, 0, 0}, {2, End, 0}}, "The loop through route entries 2, 3 (links 102, 103)"},
      {"a self-loop without limit", {{1, 2, 0}, {0, 0, 0}}, "The loop through route entries 1 (links 101)"},
      {"no exit",
       {{0, 0, 0}, {0, 0, 0}, {2, 2, 9}},
       "The route never reaches its end from route entries 1, 2, 3 (links 101, 102, 103): a loop without exit."},
      {"a second loop without limit behind a limited one",
       {{0, 0, 0}, {1, 3, 3}, {0, 0, 0}, {3, End, 0}},
       "The loop through route entries 3, 4 (links 103, 104)"},
      {"a loop without exit that never runs", {{3, 3, 0}, {2, 2, 0}, {0, 0, 0}}, ""},
      {"a successor beyond the route", {{0, 4, 0}, {0, 0, 0}}, "Route entry 1: successor after chainx(1) 4"},
  };
  for (const auto& c : cases) {
    const std::string why = rtechk(rte(c.e));
    if (c.why.empty())
      EXPECT_EQ(why, "") << c.what;
    else
      EXPECT_TRUE(why.starts_with(c.why)) << c.what << ": " << why;
  }
}

TEST(Route, RunsAreCountedAndTheLimitSetByTheRunningEntry) {
  constexpr int4 End = RouteEnd;
  TestRwf rwf;
  putrte(rte({{0, 0, 0}, {1, End, 3}}));
  std::vector<RouteEntry> r;
  int cur = -1;
  ASSERT_TRUE(getrte(r, cur));
  EXPECT_EQ(cur, 0);
  EXPECT_EQ(r[1].maxrun, 3);
  EXPECT_EQ(r[1].next0, 1);
  EXPECT_EQ(r[1].next1, RouteEnd);
  setrte(2);
  setrte(1);
  setrte(2);
  rtelim(40);
  ASSERT_TRUE(getrte(r, cur));
  EXPECT_EQ(cur, 2);
  EXPECT_EQ(r[0].nrun, 1);
  EXPECT_EQ(r[1].nrun, 2);
  EXPECT_EQ(r[1].maxrun, 40);
  // The entry now running, as the link that runs it sees it.
  RouteEntry now;
  ASSERT_TRUE(rtenow(now));
  EXPECT_EQ(now.link, 102);
  EXPECT_EQ(now.nrun, 2);
  EXPECT_EQ(now.maxrun, 40);
  // A new route of the next job step starts its counts afresh, before any
  // entry runs.
  putrte(rte({{0, 0, 0}, {1, End, 3}}));
  EXPECT_FALSE(rtenow(now));
  ASSERT_TRUE(getrte(r, cur));
  EXPECT_EQ(r[1].nrun, 0);
  EXPECT_EQ(r[1].maxrun, 3);
}

// The question of a link about the route: any entry, or only those after
// the one running; no route, no entry.
TEST(Route, AnEntryOfTheRouteOrOfItsRestIsFound) {
  TestRwf rwf;
  auto is = [](int4 L) { return [L](const RouteEntry& E) { return E.link == L; }; };
  EXPECT_FALSE(rtehas(is(101)));
  putrte(rte({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));  // links 101, 102, 103
  for (int4 l : {101, 102, 103}) {
    EXPECT_TRUE(rtehas(is(l))) << l;
    EXPECT_TRUE(rtehas(is(l), true)) << l;  // before the first entry all follow
  }
  EXPECT_FALSE(rtehas(is(104)));
  setrte(2);
  EXPECT_TRUE(rtehas(is(101)));
  EXPECT_FALSE(rtehas(is(101), true));
  EXPECT_FALSE(rtehas(is(102), true));  // the running entry is not after itself
  EXPECT_TRUE(rtehas(is(103), true));
  setrte(3);
  EXPECT_FALSE(rtehas(is(103), true));
}

}  // namespace
}  // namespace mrv
