#include "util/dft/getdft.h"

#include <gtest/gtest.h>

#include <string>

namespace mrv {
namespace {

// The grid level of every flag in every stage, and the grid of each level:
// the job's, the reduced-accuracy stage's level included.
TEST(GetDFT, GridLevelsByStage) {
  const struct {
    int4 flag, stage, level;
  } lv[] = {{0, 0, 1}, {0, 1, 0}, {0, 2, 0}, {1, 0, 3}, {1, 1, 1},
            {1, 2, 1}, {2, 0, 3}, {2, 1, 2}, {2, 2, 2}, {3, 0, 1}};
  for (const auto& c : lv) EXPECT_EQ(dftlvl(c.flag, c.stage), c.level) << c.flag << " " << c.stage;
  const struct {
    int4 level, code, grid;
  } gr[] = {{0, 75302, 75302}, {1, 75302, 75302}, {2, 150974, 150974}, {3, 75302, 75302}, {3, 150974, 150974}};
  for (const auto& c : gr) EXPECT_EQ(lvlgrd(c.level, c.code), c.grid) << c.level << " " << c.code;
}

// The quadrature word: its ten-thousands digit set by a relaxed density
// check whatever it was, that digit decoded, every other digit refused.
TEST(GetDFT, QuadratureWord) {
  const struct {
    int4 iop48;
    bool relax;
    int4 word;
    bool relaxed;
    bool refused;
  } cs[] = {
      {0, false, 0, false, false},          {0, true, 10000, true, false},     {10000, false, 10000, true, false},
      {10000, true, 10000, true, false},    {20000, true, 10000, true, false}, {20000, false, 20000, false, true},
      {1, false, 1, false, true},           {10010, true, 10010, false, true}, {110000, false, 110000, false, true},
      {-10000, false, -10000, false, true},
  };
  for (const auto& c : cs) {
    SCOPED_TRACE(std::to_string(c.iop48) + (c.relax ? " relaxed" : ""));
    const int4 w = dftqwd(c.iop48, c.relax);
    EXPECT_EQ(w, c.word);
    const DFTQW q = dftqw(w);
    EXPECT_EQ(q.Err.empty(), !c.refused);
    if (c.refused) {
      EXPECT_EQ(q.Err, "IOp(48)=" + std::to_string(c.word) + " is no density-functional setting of this build.");
    } else {
      EXPECT_EQ(q.Relaxed, c.relaxed);
    }
  }
}

}  // namespace
}  // namespace mrv
