/*
 * Tests SetChg through card input. The Charge fixture loads a card with inptxt, runs SetChg on
 * input set 0 and captures what it prints, and sw1 reads back ilsw slot 1, which SetChg sets from
 * the last layer's multiplicity. Accepted cards are checked for each layer's pair, for Mol's
 * charge and multiplicity, and for the printed lines. Refused cards are checked by a piece of the
 * error output that errcapt collects. The checkpoint path and the blank card after the charge card
 * are checked last.
 */
#include "testing/gfix.h"

namespace mrv {
namespace {

class Charge : public GeoFix {
 protected:
  // These are sized beyond the three layers that any case uses.
  int4 q[4] = {}, m[4] = {};
  std::string set(const std::string& Card, int NLayer, bool ChkBlank = false) {
    inptxt(Card);
    testing::internal::CaptureStdout();
    SetChg(0, false, ChkBlank, NLayer, q, m);
    return testing::internal::GetCapturedStdout();
  }
  int4 sw1() {
    // v starts at -1, so a read that leaves it untouched cannot pass for either expected switch
    // value, 0 or 1.
    int4 v = -1;
    ilsw(2, 1, v);
    return v;
  }
};

TEST_F(Charge, PairsOfTheLayers) {
  struct Case {
    const char* card;
    int nlayer;
    std::vector<int4> q, m;
    int4 sw;
    const char* print;
  };
  // A short card fills the remaining layers from the last pair read: "-1 2" for two layers gives
  // -1 2 twice, and "0 1 0 3" for three layers copies 0 3 to the low level. A comma separates
  // fields, and a multiplicity of 1 leaves the switch at 0.
  for (const Case& c : std::vector<Case>{
           {"-1 2\n",
            2,
            {-1, -1},
            {2, 2},
            1,
            " Charge = -1 Multiplicity = 2\n Charge = -1 Multiplicity = 2 in low level.\n"},
           {"0 1 0 3\n",
            3,
            {0, 0, 0},
            {1, 3, 3},
            1,
            " Charge =  0 Multiplicity = 1\n Charge =  0 Multiplicity = 3 in medium level.\n"
            " Charge =  0 Multiplicity = 3 in low level.\n"},
           {"0 1 1 2\n", 3, {0, 1, 1}, {1, 2, 2}, 1, nullptr},
           {"2,1\n", 1, {2}, {1}, 0, " Charge =  2 Multiplicity = 1\n"},
       }) {
    SCOPED_TRACE(c.card);
    std::string out = set(c.card, c.nlayer);
    EXPECT_EQ(std::vector<int4>(q, q + c.nlayer), c.q);
    EXPECT_EQ(std::vector<int4>(m, m + c.nlayer), c.m);
    // Mol keeps the last layer's pair, the low level's.
    EXPECT_EQ(Mol.ICharg, c.q.back());
    EXPECT_EQ(Mol.Multip, c.m.back());
    EXPECT_EQ(sw1(), c.sw);
    // A null print skips the output check for that case.
    if (c.print) {
      EXPECT_EQ(out, c.print);
    }
  }
}

TEST_F(Charge, DefectiveCards) {
  struct Case {
    const char* card;
    const char* msg;
    int nlayer = 1;
  };
  // For a real field that holds a whole number, the message rewrites the card with that field as
  // an integer, so "2.0 3." becomes "2 3".
  for (const Case& c : std::vector<Case>{
           {"0\n",
            " Charge and multiplicity card seems defective:\n Input line 1: 0\n The card holds the charge, 0, and no "
            "multiplicity after it.  The card gives the charge and then the spin multiplicity 2S+1 of the molecule, "
            "each a whole number: \"0 1\" for a neutral molecule whose electrons are all paired, \"0 3\" for one "
            "with two unpaired electrons, \"1 2\" for a cation with one.\n"},
           {"q 1\n", " Input line 1: q 1\n The charge \"q\" is not a number.  The card gives"},
           {"0 1.0\n",
            " The multiplicity \"1.0\" is written as a real number: write it as a whole number, as in \"0 1\"."},
           {"2.0 3.\n", " The charge \"2.0\" is written as a real number: write it as a whole number, as in \"2 3\"."},
           {"0 1.5\n", " The multiplicity \"1.5\" is not a whole number.  The card gives"},
           {"0 1 x 1\n",
            " The charge \"x\" of pair 2 is not a number.  The card gives the charge and then the spin multiplicity "
            "2S+1 of the molecule, each a whole number: \"0 1\" for a neutral molecule whose electrons are all paired, "
            "\"0 3\" for one with two unpaired electrons, \"1 2\" for a cation with one; a layered model has a pair "
            "for each layer, the high level's first.\n",
            2},
           // A blank card: no charge is taken for granted, as one layer or
           // as the first of several.
           {"\n",
            " Input line 1, where the charge and multiplicity card belongs, is blank: no charge or multiplicity is "
            "taken for granted.  Write them there (\"0 1\" for a neutral molecule whose electrons are all paired), or "
            "take out a blank line too many before it.\n"},
           {" \t\n", " Input line 1, where the charge and multiplicity card belongs, is blank", 2},
           {"0 0\n", "Multiplicity is zero."},
           // The pair in the wrong order: the order, and the pair swapped.
           {"1 0\n",
            " Input line 1: 1 0\n The card gives the charge first and then the spin multiplicity 2S+1, which is at "
            "least 1 (\"0 1\" for a neutral molecule whose electrons are all paired, \"0 2\" for one unpaired "
            "electron).  Is \"0 1\" meant: charge 0 and multiplicity 1?\n Multiplicity is zero.\n"},
           {"0 0\n", "which is at least 1 (\"0 1\" for a neutral molecule whose electrons are all paired, \"0 2\" for "
                     "one unpaired electron).\n Multiplicity is zero.\n"},
           {"0 -2\n", "Multiplicity -2 is negative."},
           {"0 -1\n", "Multiplicity -1 is negative."},
           {"", " The input ends after line 0, where the charge and multiplicity card should follow.\n The input has no "
                "molecule: a title section, a blank line, the charge and multiplicity card and the molecule cards "
                "follow the route section.\n"},
           // A pair beyond the layers would be dropped without a word.
           {"0 1 0 1\n", " Input line 1: 0 1 0 1\n The charge and multiplicity card holds more than 1 pair of numbers: "
                         "the model has 1 layer, each with one pair, the high level's first.\n"},
           // Beyond any molecule (20000 atoms of element 104): the electron
           // count would no longer fit a 4-byte integer.
           {"-2147483648 1\n", "Charge -2147483648 is out of range (-2080000 to 2080000)."},
           {"2080001 1\n", "Charge 2080001 is out of range (-2080000 to 2080000)."},
           {"0 4160002\n", "Multiplicity 4160002 is out of range (1 to 4160001)."},
       }) {
    SCOPED_TRACE(c.card);
    inptxt(c.card);
    // Each message is matched as a piece of the collected output; "0 0" appears twice so that both
    // the note and the message are checked.
    std::string out = errcapt([&] { SetChg(0, false, false, c.nlayer, q, m); });
    EXPECT_NE(out.find(c.msg), std::string::npos) << out;
  }
}

TEST_F(Charge, FromTheCheckpointAndTheBlankCard) {
  // With FromChk and one layer, the pair comes from Mol rather than from a card, and multiplicity
  // 3 sets the switch to 1.
  Mol.ICharg = 1;
  Mol.Multip = 3;
  testing::internal::CaptureStdout();
  SetChg(0, true, true, 1, q, m);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " Charge =  1 Multiplicity = 3\n");
  EXPECT_EQ(sw1(), 1);
  // ChkBlank: the card after the charge card must be blank; the end of the
  // input is accepted there.
  set("0 1\n", 1, true);
  set("0 1\n\n", 1, true);
  EXPECT_EQ(inpcnt(), 2);
  inptxt("0 1\nO\n");
  std::string out = errcapt([&] { SetChg(0, false, true, 1, q, m); });
  EXPECT_NE(out.find("Z-Matrix unexpectedly found in input stream."), std::string::npos) << out;
  // A damaged checkpoint file's charge is refused as a card's would be.
  Mol.ICharg = -2147483647 - 1;
  Mol.Multip = 1;
  out = errcapt([&] { SetChg(0, true, true, 1, q, m); });
  EXPECT_NE(out.find("Charge -2147483648 is out of range (-2080000 to 2080000)."), std::string::npos) << out;
}

}  // namespace
}  // namespace mrv
