// The molecule cards read by zget: Z-matrix, Cartesian and mixed cards,
// literal and symbolic values, variables, constants, units, and the errors.
#include <gtest/gtest.h>

#include <cmath>

#include "testing/zfix.h"

namespace mrv {

using V = std::vector<std::string>;

TEST(ZGet, LiteralZMatrixLeavesTheNextSectionUnread) {
  ZFix f;
  std::string out = f.run("O\nH 1 0.96\nH 1 0.96 2 104.5\n\nnext section\n");
  const ZMatRec& z = *f.Z;
  ASSERT_EQ(z.NZ, 3);
  EXPECT_EQ(z.NVar, 0);
  EXPECT_EQ(z.IAnZ[0], 8);
  EXPECT_EQ(z.IAnZ[2], 1);
  EXPECT_EQ(z.IZ(1, 1), 1);  // card 1 holds only its atom
  EXPECT_EQ(z.IZ(2, 1), 1);
  EXPECT_EQ(z.IZ(3, 1), 1);
  EXPECT_EQ(z.IZ(3, 2), 2);
  EXPECT_DOUBLE_EQ(z.BL[1], 0.96 / TestA0);
  EXPECT_DOUBLE_EQ(z.BL[2], 0.96 / TestA0);
  EXPECT_DOUBLE_EQ(z.Alpha[2], 104.5 * Deg);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(z.LBl[i] | z.LAlpha[i] | z.LBeta[i], 0);
  EXPECT_EQ(f.syms(), (V{"0", "0", "0", "0", "0", "0", "0", "0", "0", "<5>"}));
  // No variables section was read: the next card is the next section's.
  EXPECT_EQ(inpcnt(), 4);
  ASSERT_EQ(ffread(), 0);
  EXPECT_EQ(ffget().S, "next");
  EXPECT_EQ(out.find("Variables:"), std::string::npos);
  // The echo of the cards.
  EXPECT_NE(out.find(" O\n H                    1     0.96000\n"), std::string::npos) << out;
}

TEST(ZGet, SymbolsVariablesAndConstants) {
  const char* in =
      "C1\n"
      "O2 C1 rco\n"
      "H3 C1 rch O2 aoch\n"
      "H4 C1 rch O2 aoch H3 -dih 0\n"
      "Variables:\n"
      "rco 1.2\n"
      "rch 1.09 F\n"
      "Constants:\n"
      "aoch 121.5\n"
      "dih 180\n"
      "\n";
  // Constants become frozen variables.
  {
    ZFix f;
    std::string out = f.run(in);
    const ZMatRec& z = *f.Z;
    ASSERT_EQ(z.NZ, 4);
    EXPECT_EQ(z.IZ(4, 1), 1);  // labels name earlier cards
    EXPECT_EQ(z.IZ(4, 2), 2);
    EXPECT_EQ(z.IZ(4, 3), 3);
    EXPECT_EQ(z.IZ(4, 4), 0);
    ASSERT_EQ(z.NVar, 4);
    EXPECT_EQ(f.names(), (V{"rco", "rch", "aoch", "dih", "<5>"}));
    EXPECT_EQ(z.LBl[1], 1);
    EXPECT_EQ(z.LBl[2], 2);
    EXPECT_EQ(z.LBl[3], 2);
    EXPECT_EQ(z.LAlpha[2], 3);
    EXPECT_EQ(z.LBeta[3], -4);  // written with a minus sign
    const ZSubstRec& s = *f.S;
    EXPECT_DOUBLE_EQ(s.ZVals[0], 1.2 / TestA0);
    EXPECT_DOUBLE_EQ(s.ZVals[1], 1.09 / TestA0);
    EXPECT_DOUBLE_EQ(s.ZVals[2], 121.5 * Deg);
    EXPECT_DOUBLE_EQ(s.ZVals[3], 180.0 * Deg);  // "180": a whole number is a real
    EXPECT_EQ(s.ZFlags[0], 0);
    EXPECT_EQ(s.ZFlags[1], -1);
    EXPECT_EQ(s.ZFlags[2], -1);
    EXPECT_EQ(s.ZFlags[3], -1);
    EXPECT_EQ(f.syms(), (V{"0", "0", "0", "rco", "0", "0", "rch", "aoch", "0", "rch", "aoch", "dih", "<5>"}));
    // Listing lines: values with their decimal points lined up, the flag
    // code of a card that gives one, and no code for the constants (they are
    // frozen after the listing).
    EXPECT_NE(out.find("\n       Variables:\n"
                       " rco                   1.20000\n"
                       " rch                   1.09000 -1        0.00000\n"
                       "       Constants:\n"
                       " aoch                121.50000\n"
                       " dih                 180.00000\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\n H4                   C1   rch      O2   aoch     H3   -dih     0\n"), std::string::npos)
        << out;
  }
  // Constants stored in the values that name them.
  {
    ZFix f;
    f.run(in, 0, false);
    const ZMatRec& z = *f.Z;
    ASSERT_EQ(z.NVar, 2);
    EXPECT_EQ(f.names(), (V{"rco", "rch", "<5>"}));
    EXPECT_EQ(z.LAlpha[2], 0);
    EXPECT_EQ(z.LBeta[3], 0);
    EXPECT_DOUBLE_EQ(z.Alpha[2], 121.5 * Deg);
    EXPECT_DOUBLE_EQ(z.Alpha[3], 121.5 * Deg);
    EXPECT_DOUBLE_EQ(z.Beta[3], -180.0 * Deg);  // minus the constant
  }
}

TEST(ZGet, CartesianAndMixedCards) {
  ZFix f;
  f.run(
      "C 0 0.0 0.0 0.0\n"        // 0 and three values
      "O 0 0. 0. zo\n"           // a symbol among them
      "H 0.5 -y3 1.0\n"          // a real first: x, then y and z
      "N -1 1.0 2.0 3.0\n"       // a negative integer: numbers only
      "H 1 1.09 2 120.0 3 0.\n"  // a Z-matrix card after Cartesian ones
      "H 1 1.09 2 120.0 5 110. 1\n"
      "Variables:\n"
      "zo 1.2\n"
      "y3 0.7\n"
      "\n");
  const ZMatRec& z = *f.Z;
  ASSERT_EQ(z.NZ, 6);
  EXPECT_EQ(z.IZ(1, 1), 0);
  EXPECT_EQ(z.IZ(2, 1), 0);
  EXPECT_EQ(z.IZ(3, 1), 0);
  EXPECT_EQ(z.IZ(4, 1), -1);
  EXPECT_EQ(z.IZ(5, 1), 1);
  EXPECT_EQ(z.IZ(6, 4), 1);  // a second angle
  EXPECT_EQ(z.LBeta[1], 1);
  EXPECT_EQ(z.LAlpha[2], -2);
  // Cartesian values are lengths, all three of them.
  EXPECT_DOUBLE_EQ(z.BL[2], 0.5 / TestA0);
  EXPECT_DOUBLE_EQ(z.Beta[2], 1.0 / TestA0);
  EXPECT_DOUBLE_EQ(z.BL[3], 1.0 / TestA0);
  EXPECT_DOUBLE_EQ(z.Alpha[3], 2.0 / TestA0);
  EXPECT_DOUBLE_EQ(z.Beta[3], 3.0 / TestA0);
  EXPECT_DOUBLE_EQ(z.Alpha[4], 120.0 * Deg);
  EXPECT_DOUBLE_EQ(f.S->ZVals[0], 1.2 / TestA0);  // a variable of a Cartesian card is a length
  EXPECT_DOUBLE_EQ(f.S->ZVals[1], 0.7 / TestA0);
  EXPECT_FALSE(AllCon(z));
  EXPECT_TRUE(vdist(1, z));
  EXPECT_TRUE(vdist(2, z));
}

TEST(ZGet, AllConstantCartesianCards) {
  ZFix f;
  f.run("C 0 0.0 0.0 0.0\nO 0. 0. 1.2\n\n");
  EXPECT_TRUE(AllCon(*f.Z));
  f.run("C\nO 1 1.2\n\n");
  EXPECT_FALSE(AllCon(*f.Z));
}

TEST(ZGet, AtomFieldsAndReferencesByNumberAndLabel) {
  ZFix f;
  f.run(
      "8\n"                       // an atomic number; its label is "8"
      "X1 1 1.0\n"                // a dummy centre
      "H2-3-0.4 1 0.96 X1 90.\n"  // label H2, type 3, value 0.4
      "Cl 1 1.7 2 90. H2 180. 0\n"
      "\n");
  const ZMatRec& z = *f.Z;
  ASSERT_EQ(z.NZ, 4);
  EXPECT_EQ(z.IAnZ[0], 8);
  EXPECT_EQ(z.IAnZ[1], -1);
  EXPECT_EQ(z.IAnZ[2], 1);
  EXPECT_EQ(z.IAtTyZ[2], 3);
  EXPECT_DOUBLE_EQ(z.ZChg[2], 0.4);
  EXPECT_EQ(z.IAnZ[3], 17);
  EXPECT_EQ(z.IZ(3, 2), 2);
  EXPECT_EQ(z.IZ(4, 1), 1);
  EXPECT_EQ(z.IZ(4, 3), 3);
  EXPECT_EQ(ZFix::items(f.Lab.data(), LenLab).front(), "8");
}

TEST(ZGet, InputUnitsByIOp20) {
  // An angle that is sound in degrees and in radians.
  const char* in = "O\nH 1 r\nH 1 r 2 a\nVariables:\nr 0.96 S 4 0.05\na 1.8 H 0.2\n\n";
  struct Case {
    int4 iop20;
    real8 lf, af;
  } cases[] = {{0, 1.0 / TestA0, Deg}, {1, 1.0, Deg}, {2, 1.0 / TestA0, 1.0}, {3, 1.0, 1.0}};
  for (const Case& c : cases) {
    ZFix f;
    f.run(in, c.iop20, true, false);
    EXPECT_DOUBLE_EQ(f.S->ZVals[0], 0.96 * c.lf) << c.iop20;
    EXPECT_DOUBLE_EQ(f.S->ZVals[1], 1.8 * c.af) << c.iop20;
    EXPECT_DOUBLE_EQ(f.S->ZSteps[0], 0.05 * c.lf) << c.iop20;
    EXPECT_DOUBLE_EQ(f.S->ZSteps[1], 0.2) << c.iop20;  // flag H: a force constant, not converted
    EXPECT_EQ(f.S->ZFlags[0], -1005);
    EXPECT_EQ(f.S->ZFlags[1], 1);
  }
}

// Angles in degrees read in radians: a literal angle or a variable's beyond
// pi names the card; one within pi is an angle in radians.
TEST(ZGet, DegreesReadAsRadiansAreNamed) {
  struct Case {
    const char* input;
    const char* msg;  // empty: read
  } cases[] = {
      {"O\nH 1 0.96\nH 1 0.96 2 104.5\n\n",
       " The angles are read in radians (Units=Rad), and the angle alpha of card 3, 104.5, lies beyond pi: it looks "
       "like degrees.  Degrees are the default: leave Rad out of Units, or give every angle in radians.\n"},
      {"O\nH 1 r\nH 1 r 2 a\nVariables:\nr 0.96\na 104.5\n\n", "the angle alpha of card 3, 104.5, lies beyond pi"},
      {"O\nH 1 r\nH 1 r 2 -a\nVariables:\nr 0.96\na 3.5\n\n", "the angle alpha of card 3, 3.5, lies beyond pi"},
      {"O\nH 1 0.96\nH 1 0.96 2 1.8239\n\n", ""},
      {"C\nO 1 1.2\nH 1 1.0 2 2.0\nH 1 1.0 2 2.0 3 3.1\n\n", ""},
  };
  for (const Case& c : cases) {
    ZFix f;
    const std::string out = *c.msg ? f.fail(c.input, 2) : f.run(c.input, 2);
    EXPECT_NE(out.find(c.msg), std::string::npos) << "input:\n" << c.input << "output:\n" << out;
  }
}

TEST(ZGet, ErrorsNameTheCardAndTheProblem) {
  struct Case {
    const char* input;
    const char* msg;
  } cases[] = {
      // Unknown element, atomic number out of range.
      {"C\nQq 1 1.0\n\n", " Unknown element \"Qq\" in atom field \"Qq\".\n Input line 2: Qq 1 1.0\n"},
      {"C\n105 1 1.0\n\n", " Atomic number 105 of card 2 is out of range (1 to 104).\n Input line 2: 105 1 1.0\n"},
      // References to centres not defined before the card.
      {"C\nO 2 1.2\n\n", " Center 2 referred to on card 2 is not defined before it.\n Input line 2: O 2 1.2\n"},
      {"C 1\n\n", " Center 1 referred to on card 1 is not defined before it.\n"},
      {"C\nO 1 1.2\nH 1 1.0 O3 90.\n\n", " Unknown center O3\n Input line 3: H 1 1.0 O3 90.\n"},
      {"C\nO 1 1.2\nH 1 1.0 0 90.\n\n", " Center number 0 on card 3 is not a reference to an earlier card.\n"},
      {"C\nO 1 1.2\nH 1 1.0 1 90.\n\n", " Card 3 refers to center 1 more than once.\n"},
      {"C\nO 1 1.2\nH 2 1.0 1 90.\nH 1 1. 2 90. 2 0.\n\n", " Card 4 refers to center 2 more than once.\n"},
      // Labels.
      {"Carbo\n\n", " The name of the center is too long.\n Field 1 \"Carbo\" (STR) is not accepted here.\n"},
      {"C\nO Carbo 1.2\n\n", " Center name \"Carbo\" is too long.\n Input line 2: O Carbo 1.2\n"},
      // A label that two cards carry: a reference to it could mean either.
      {"C\nH1 1 1.1\nH1 1 1.1 2 109.5\nH 1 1.1 H1 109.5 3 120.\n\n",
       " Center name \"H1\" is the label of cards 2 and 3: a reference to it on card 4 could mean either.  Give each "
       "card a label of its own, or refer to the card by its number.\n Input line 4: H 1 1.1 H1 109.5 3 120.\n"},
      // Wrong field counts and kinds.
      // A card that ends before a value: the value named, with a card that
      // has it; a file cut within its last card is said to be so.
      {"C\nO 1\n\n",
       " Card 2 ends before its bond length: a Z-matrix card gives the centre it is bonded to and then the bond "
       "length, as in \"H 1 0.96\".\n Input line 2: O 1\n"},
      {"C\nO 1 1.2\nH 1 1.0 2 90.\nH 2 1.0 1 105.0 3",
       " Card 4 ends before its dihedral angle: from the fourth card on, a Z-matrix card gives a third centre and "
       "then the dihedral angle, as in \"H 2 0.96 1 105.0 3 120.0\".\n Input line 4: H 2 1.0 1 105.0 3\n The input "
       "ends with this card: the file seems cut short within it.  Complete the card, and end the molecule with a "
       "blank line.\n"},
      {"C\nO 1 1.2\nH 1 1.0 2\n\n", " Card 3 ends before its angle: from the third card on, a Z-matrix card gives"},
      {"O 0.0 0.0 0.0\nH 0.0 0.757",
       " Card 2 ends before its z coordinate: a card of Cartesian coordinates gives x, y and z after the atom, as in "
       "\"H 0.0 0.757 0.587\".\n Input line 2: H 0.0 0.757\n The input ends with this card"},
      {"C\nO 1 1.2\nH 1 1.0\n",
       " Card 3 ends after its distance: an atom after the second needs a second reference atom and the angle to it, "
       "as in \"H 1 0.96 2 104.5\".\n Input line 3: H 1 1.0\n The input ends with this card"},
      {"C\nO 0 0.0 0.0\n\n", " Card 2 ends before its z coordinate"},
      // The constants' header where the variables' belongs.
      {"C\nO 1 r\nConstants:\nr 1.2\n\n",
       " Input line 3: Constants:\n \"Constants:\" follows the molecule cards directly, but the "
       "molecule cards end at a blank line or at a \"Variables:\" line, and the constants come after the "
       "variables.  Put a \"Variables:\" line (or a blank line) before \"Constants:\".\n"},
      // A card that stops before a reference it needs: what it lacks.
      {"C\nO 1 1.2\nH 1 1.0\n\n",
       " Card 3 ends after its distance: an atom after the second needs a second reference atom and the angle to it, "
       "as in \"H 1 0.96 2 104.5\".\n Input line 3: H 1 1.0\n"},
      {"C\nO 1 1.2\nH 1 1.0 2 90.\nH 1 1.0 2 90.\n\n",
       " Card 4 ends after its angle: an atom after the third needs a third reference atom and the dihedral angle to "
       "it, as in \"H 2 0.96 1 105.0 3 120.0\".\n Input line 4: H 1 1.0 2 90.\n"},
      // A real where a reference goes: the field is named.
      {"C\nO 1 1.2\nH 1 1.0 2.5 90.\n\n", " Field 4 \"2.5\" (FP) is not accepted here.\n Input line 3: H 1 1.0 2.5 90.\n"},
      {"C\nO 1 1.2 2 90.\n\n",
       " Input line 2: O 1 1.2 2 90.\n Card 2 has a field too many: \"2\" follows its coordinates, where the card "
       "ends (or where a layered model's card gives its layer: High, Medium or Low).  Remove it.\n"},
      {"O 0.0 0.0 0.22 2593\n\n",
       " Card 1 has a field too many: \"2593\" follows its coordinates, where the card ends (or where a layered "
       "model's card gives its layer: High, Medium or Low).  Remove it.  A blank within a number splits it in two: "
       "is \"0.22 2593\" meant to be \"0.222593\"?\n"},
      {"C\nO 1 1.2\nH 1 1. 2 90.\nH 1 1. 2 90. 3 0. High\n\n", " Field 8 \"High\" is STR: INT or END expected.\n"},
      {"C\nO 1 1.2\nH 1 1. 2 90.\nH 1 1. 2 90. 3 0. 2\n\n", " The fourth integer of card 4 must be -1, 0 or 1.\n"},
      {"1.5\n\n", " Field 1 \"1.5\" is FP: INT or STR expected.\n"},
      {"N -1 1.0 y 3.0\n\n", " Field 4 \"y\" is STR: FP expected.\n"},
      // A number mistyped ("9O." for "90.") is a symbol that is never defined.
      {"C\nO 1 1.2\nH 1 1. 2 9O.\n\n",
       " Undefined symbol \"9O.\" (the angle alpha of card 3): no variable or constant of that name follows the "
       "molecule.\n"},
      // The label of card 1 is "8", but "8" in a centre field is a number.
      {"8\nH 1 1.\nH 1 1. 2 90.\nH 8 1. 2 90. 3 0.\n\n", " Center 8 referred to on card 4 is not defined before it.\n"},
      // The molecule cards end with a blank card or a Variables card, not
      // both: the header is then taken for a definition.
      {"C\nO 1 r\n\nVariables:\nr 1.2\n\n", " Symbol \"Variables:\" not found in Z-matrix.\n"},
      // Symbols and definitions.
      {"C\nO 1 rlongername13\n\n", " Symbol \"rlongername13\" is longer than 12 characters.\n"},
      {"C\nO 1 r\nVariables:\nrlongername13 1.2\n\n",
       " Variable name \"rlongername13\" is longer than 12 characters.\n"},
      {"C\nO 1 r\nVariables:\nr 1.2\ns 1.0\n\n", " Symbol \"s\" not found in Z-matrix.\n Input line 5: s 1.0\n"},
      {"C\nO 1 r\nH 1 r 2 a\nVariables:\nr 1.2\n\n",
       " Undefined symbol \"a\" (the angle alpha of card 3): no variable or constant of that name follows the "
       "molecule.\n"},
      {"C\nO 1 r\nH 1 1.0 2 a\nH 1 1.0 2 b 3 d\nVariables:\nr 1.2\na 90.\nd 0.\n\n",
       " Undefined symbol \"b\" (the angle alpha of card 4): no variable or constant of that name follows the "
       "molecule.\n"},
      {"C\nO 1 r\nVariables:\nr 1.2 F 0.1 9\n\n", " Field 5 \"9\" is one field too many.\n"},
      // A value that is no number: a name (one variable given by another),
      // or a number mistyped; a card of numbers among the definitions.
      {"C\nO 1 r\nVariables:\nr abc\n\n",
       " Input line 4: r abc\n The value of r, \"abc\", is not a number: a variable's or a constant's value is a "
       "number, as in \"r 0.96\", and one variable cannot be given by another.  To give two coordinates the same "
       "value, write one name on both molecule cards.\n"},
      // A value after "=", as other programs write it: the card as meant,
      // however the blanks stand around the "=".
      {"C\nO 1 roh\nVariables:\nroh=0.96\n\n",
       " Input line 4: roh=0.96\n A variable's or a constant's value follows its name after a blank, without \"=\": "
       "write \"roh 0.96\".\n"},
      {"C\nO 1 roh\nVariables:\n roh = 0.96 F\n\n", " without \"=\": write \"roh 0.96 F\".\n"},
      {"C\nO 1 roh\nVariables:\nroh =0.96\n\n", " without \"=\": write \"roh 0.96\".\n"},
      {"C\nO 1 roh\nVariables:\nroh= 0.96\n\n", " without \"=\": write \"roh 0.96\".\n"},
      {"C\nO 1 r\nVariables:\nr 1.2.3\n\n",
       " The value of r, \"1.2.3\", is not a number: a variable's or a constant's value is a number, as in \"r "
       "0.96\".\n"},
      {"C\nO 1 r\nVariables:\nr 1.2\n1 2\n\n",
       " Input line 5: 1 2\n A card among the variables begins with a variable's name, as in \"r1 0.96\"; this one "
       "begins with the number \"1\".  A blank line ends the variables: is it missing before this card?"},
      {"C\nO 1 r\nVariables:\nr 1.2 Q\n\n", " Field 3 \"Q\" is STR: INT expected.\n"},
      {"C\nO 1 r\nVariables:\nr 1.2 7\n\n", " Flag code 7 of variable r is out of range (-1 to 3).\n"},
      {"C\nO 1 r\nVariables:\nr 1.2 S -2\n\n", " The number of scan steps -2 is out of range (0 to 99999).\n"},
      {"C\nO 1 r\nVariables:\nr 1.2 F x\n\n", " Field 4 \"x\" is STR: FP expected.\n"},
      {"C\nO 1 r\nH 1 r 2 a\nVariables:\nr 1.2\n",
       " Undefined symbol \"a\" (the angle alpha of card 3): no variable or constant of that name follows the "
       "molecule.\n"},
      {"C\nO 1 r\nH 1 1. 2 r\nVariables:\nr 1.2\n\n", " Variable   1 is used for an angle and a distance.\n"},
      // End of the input inside the molecule cards.
      {"C\nO 1 1.2\n",
       " The input ends within the molecule cards, after line 2: a blank line must follow the last of "
       "them.\n"},
      {"C\nO 1 1.2", " The input ends within the molecule cards, after line 2: a blank line must follow"},
      // "nan" and "inf" are no variables' names: they are numbers that are
      // not finite.  A symbol of a Cartesian card is named by its axis.
      {"O 0.0 0.0 nan\n\n",
       " Input line 1: O 0.0 0.0 nan\n \"nan\" is not a finite number: the values of a "
       "molecule card are finite numbers or the names of variables.\n"},
      {"O 0.0 -INF 0.0\n\n", " \"-INF\" is not a finite number"},
      {"C\nO 1 Infinity\n\n", " \"Infinity\" is not a finite number"},
      {"O 0 0.0 0.0 zo\n\n",
       " Undefined symbol \"zo\" (the z of card 1): no variable or constant of that name follows the molecule.\n"},
      // Numbers and cards out of range.
      {"C\nO 1 1.2e400\n\n", " Number \"1.2e400\" in field 3 is out of range.\n Input line 2: O 1 1.2e400\n"},
      {"C\nO 1 12345678901\n\n", " Number \"12345678901\" in field 3 is out of range.\n"},
  };
  for (const Case& c : cases) {
    ZFix f;
    std::string out = f.fail(c.input);
    EXPECT_NE(out.find(c.msg), std::string::npos) << "input:\n" << c.input << "output:\n" << out;
  }
}

TEST(ZGet, OverLongCardEndsTheLink) {
  ZFix f;
  std::string out = f.fail("C\nO 1 1.2 " + std::string(1100, ' ') + "x\n\n");
  EXPECT_NE(out.find(" Input line 2 is longer than 1024 characters.\n"), std::string::npos) << out;
}

// More cards than the tables hold: the bound is named, with a blank
// between it and the words.
TEST(ZGet, TableBoundsAreNamed) {
  std::string cards;
  for (int i = 0; i <= MaxZ; ++i) cards += "H 0.0 0.0 " + std::to_string(i) + ".0\n";
  ZFix f;
  std::string out = f.fail(cards + "\n");
  EXPECT_NE(out.find(" The maximum of 20000 Z-matrix cards has been exceeded.\n"), std::string::npos) << out;
}

// A symbol defined twice must not hide a symbol that is never defined: the
// count of undefined values alone would come out right (two uses, two
// definitions) and give a wrong geometry without an error.
TEST(ZGet, DuplicateDefinitionDoesNotHideAnUndefinedSymbol) {
  ZFix f;
  std::string out = f.fail("C\nO 1 r\nH 1 1.0 2 a\nVariables:\nr 1.2\nr 1.3\n\n");
  EXPECT_NE(out.find(" Symbol \"r\" is defined more than once.\n Input line 6: r 1.3\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Undefined symbol \"a\" (the angle alpha of card 3): no variable or constant of that name "
                     "follows the molecule.\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" Duplicate variable definitions found.\n"), std::string::npos) << out;
  // A variable defined again as a constant is a duplicate as well, and the
  // constants section is read while symbols are left.
  out = f.fail("C\nO 1 r\nH 1 1.0 2 a\nVariables:\nr 1.2\nConstants:\nr 1.3\na 90.\n\n");
  EXPECT_NE(out.find(" Symbol \"r\" is defined more than once.\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Undefined"), std::string::npos) << out;
  EXPECT_NE(out.find(" Duplicate variable definitions found.\n"), std::string::npos) << out;
}

TEST(ZGet, SectionEndsAndCounts) {
  // Molecule cards ended by "Variables" (any case), variables by the end of
  // the input; a name alone defines a variable of value 0.
  ZFix f;
  f.run("C\nO 1 r\nVARIABLES\nr");
  EXPECT_EQ(f.Z->NVar, 1);
  EXPECT_DOUBLE_EQ(f.S->ZVals[0], 0.0);
  EXPECT_EQ(inpcnt(), 4);
  // All symbols defined as variables: the constants section is not read.
  f.run("C\nO 1 r\nVariables:\nr 1.2\nConstants:\nq 1.0\n\n");
  EXPECT_EQ(inpcnt(), 5);
  ASSERT_EQ(ffread(), 0);
  EXPECT_EQ(ffget().S, "q");
}

}  // namespace mrv
