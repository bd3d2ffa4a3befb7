// The options of link 120.
#include "onopt.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace mrv {

// Each case writes only its listed IOp words into an empty record, and every option it leaves out
// must keep its default, so a case also shows that the other digits add nothing.
TEST(OnOpt, Digits) {
  struct Case {
    std::initializer_list<std::pair<int, int4>> iop;
    OnOpt want;
  } cases[] = {
      {{}, {}},
      {{{33, 2}, {38, 1}, {52, 12}, {53, 391}},
       {.IPrint = 2, .Assign = true, .NLayer = 2, .Embed = true, .Step = 1, .Save = 9, .Restore = 3}},
      {{{35, 1}, {52, 3}, {53, 65}}, {.Restart = true, .NLayer = 3, .Step = 5, .Save = 6}},
      {{{35, 1}, {36, 1}}, {}},  // IOp(36) set: no restart
      {{{54, 321}}, {.Fcs = {1, 2, 3}}},
      {{{54, -1}}, {.ReadFcs = true}},
      {{{54, -21}}, {}},  // negative digits count as 0
  };
  for (const Case& c : cases) {
    IOpRec iop{};
    // IOpRec's call operator is used here as an assignable reference to word n.
    for (const auto& [n, v] : c.iop) iop(n) = v;
    // Fields are compared one at a time, so a failure names the option.
    const OnOpt o = onopt(iop), &w = c.want;
    EXPECT_EQ(o.IPrint, w.IPrint);
    EXPECT_EQ(o.Restart, w.Restart);
    EXPECT_EQ(o.Assign, w.Assign);
    EXPECT_EQ(o.NLayer, w.NLayer);
    EXPECT_EQ(o.Embed, w.Embed);
    EXPECT_EQ(o.Step, w.Step);
    EXPECT_EQ(o.Save, w.Save);
    EXPECT_EQ(o.Restore, w.Restore);
    EXPECT_EQ(o.ReadFcs, w.ReadFcs);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(o.Fcs[k], w.Fcs[k]);
  }
}

}  // namespace mrv
