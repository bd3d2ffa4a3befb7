// Layer fields at the end of molecule cards, read through zget.
#include <gtest/gtest.h>

#include "testing/zfix.h"

namespace mrv {

namespace {
// Six Cartesian cards before the card under test (card 7).
const std::string Head = "C 0 0. 0. 0.\nC 0 1.5 0. 0.\nC 0 1.5 1.5 0.\nC 0 0. 1.5 0.\nC 0 0. 0. 1.5\nC 0 1.5 0. 1.5\n";
}  // namespace

TEST(ZSyOni, LayerFields) {
  struct Case {
    const char* card;
    int4 layer, ian, typ, bnd;
    real8 chg, scl;
    const char* echo;  // the end of the echo line
  } cases[] = {
      {"H 0 1. 1. 1.", 1, 0, 0, 0, 0.0, 0.0, "1.00000\n"},
      {"H 0 1. 1. 1. Low", 3, 0, 0, 0, 0.0, 0.0, " 1.00000  Lo\n"},
      {"H 0 1. 1. 1. M", 2, 0, 0, 0, 0.0, 0.0, " M\n"},
      {"H 0 1. 1. 1. high", 1, 0, 0, 0, 0.0, 0.0, " hi\n"},
      {"H 0 1. 1. 1. L H", 3, 1, 0, 0, 0.0, 0.0,
       "L    H        0     0.00\n"},                                   // Cartesian: no default; the echo cut at 80
      {"H 5 1.0 4 109.5 3 120. 0 L H", 3, 1, 0, 5, 0.0, 0.0, nullptr},  // the first reference
      {"H 0 1. 1. 1. L H 2 0.72", 3, 1, 0, 2, 0.0, 0.72, "H        2     0.72\n"},
      {"H 0 1. 1. 1. L H 2 1", 3, 1, 0, 2, 0.0, 1.0, nullptr},  // a whole number as the factor
      {"H 0 1. 1. 1. Medium H-3-0.1 7", 2, 1, 3, 7, 0.1, 0.0, nullptr},
  };
  for (const Case& c : cases) {
    ZFix f;
    std::string out = f.run(Head + c.card + "\n\n");
    ASSERT_EQ(f.Z->NZ, 7) << c.card;
    EXPECT_EQ(f.Layer[6], c.layer) << c.card;
    EXPECT_EQ(f.LIAn[6], c.ian) << c.card;
    EXPECT_EQ(f.LTyp[6], c.typ) << c.card;
    EXPECT_EQ(f.LBnd[6], c.bnd) << c.card;
    EXPECT_DOUBLE_EQ(f.LChg[6], c.chg) << c.card;
    EXPECT_DOUBLE_EQ(f.LScl[6], c.scl) << c.card;
    EXPECT_EQ(f.Layer[0], 1);
    if (c.echo) {
      EXPECT_NE(out.find(c.echo), std::string::npos) << c.card << "\n" << out;
    }
  }
}

TEST(ZSyOni, BadLayerFields) {
  struct Case {
    const char* card;
    const char* msg;
  } cases[] = {
      {"H 0 1. 1. 1. Lowest", " Unrecognized layer \"Lowest\".\n"},
      {"H 0 1. 1. 1. L H 0.72", " Link atom not specified for center    7.\n"},
      {"H 0 1. 1. 1. L 3", " Field 7 \"3\" is INT: STR or END expected.\n"},
      {"H 0 1. 1. 1. L H 2 0.7 x", " Field 10 \"x\" is one field too many.\n"},
      {"H 0 1. 1. 1. L H 2 x", " Field 9 \"x\" is STR: FP or END expected.\n"},
      {"H 0 1. 1. 1. L H 2 -0.5", " The scale factor of the link atom of card 7 is negative.\n"},
      {"H 0 1. 1. 1. L H 99", " The link atom of card 7 is bonded to center 99, which does not exist.\n"},
      {"H 0 1. 1. 1. L H -2", " The link atom of card 7 is bonded to center -2, which does not exist.\n"},
      {"H 0 1. 1. 1. L Qz", " Unknown element \"Qz\" in atom field \"Qz\".\n"},
      {"H 0 1. 1. 1. L H-1-0.123456789012345678901234567890123456",
       " Link-atom field of card 7 is longer than 40 characters.\n"},
      // An atom of the high layer is in every system: no link atom replaces
      // it (its field was printed as a cut that no system made).
      {"H 0 1. 1. 1. High H 2", " Card 7 gives a link atom (\"H\") to an atom of the high layer: only atoms of the "
                                "medium and low layers, which a link atom replaces in the inner systems, have one.\n"},
      {"H 0 1. 1. 1. h H-H_-0.1", " Card 7 gives a link atom (\"H-H_-0.1\") to an atom of the high layer"},
  };
  for (const Case& c : cases) {
    ZFix f;
    std::string out = f.fail(Head + c.card + "\n\n");
    EXPECT_NE(out.find(c.msg), std::string::npos) << c.card << "\n" << out;
  }
}

}  // namespace mrv
