/*
 * Tests the element table and the atom-field parser. Every symbol must round-trip through elnum,
 * fillel must place each symbol at Z - IFirst, and msubst must split good fields into number, type
 * and value. Each bad field must print its exact message followed by the current input line. The
 * last test reads one card first through inptxt, ffset and ffread, so that ffshow has a line to
 * print.
 */
#include "util/molecule/elements.h"

#include <gtest/gtest.h>

#include "testing/errcapt.h"
#include "util/input/ffread.h"

namespace mrv {

TEST(Elements, TableRoundTripAndFillel) {
  // Covers -1 to 104 in full, X and Bq included, so a duplicate or misspelled symbol shows as a
  // wrong number.
  for (int z = MinElem; z <= MaxElem; ++z) EXPECT_EQ(elnum(elsym(z)), z) << z;
  EXPECT_EQ(elsym(-1), "X");
  EXPECT_EQ(elsym(0), "Bq");
  EXPECT_EQ(elsym(1), "H");
  EXPECT_EQ(elsym(17), "Cl");
  EXPECT_EQ(elsym(26), "Fe");
  EXPECT_EQ(elsym(54), "Xe");
  EXPECT_EQ(elsym(92), "U");
  EXPECT_EQ(elsym(104), "Rf");
  EXPECT_EQ(elsym(105), "");
  EXPECT_EQ(elnum("CL"), 17);
  EXPECT_EQ(elnum("cl"), 17);
  EXPECT_EQ(elnum("Q"), NoElem);
  EXPECT_EQ(elnum("Hx"), NoElem);
  // 106 rows hold atomic numbers -1 to 104, so atomic number Z sits at row Z + 1.
  char tab[106][2];
  fillel(-1, 104, tab);
  EXPECT_EQ(std::string(tab[-1 + 1], 2), "X ");
  EXPECT_EQ(std::string(tab[6 + 1], 2), "C ");  // the symbol of Z at Z - IFirst
  EXPECT_EQ(std::string(tab[17 + 1], 2), "Cl");
  EXPECT_EQ(std::string(tab[104 + 1], 2), "Rf");
}

TEST(Elements, AtomFields) {
  struct Case {
    const char* fld;
    int4 ian, ity;
    real8 val;
  } cases[] = {
      {"C", 6, 0, 0.0},          {"C12", 6, 0, 0.0},       {"cl3", 17, 0, 0.0},    {"CL", 17, 0, 0.0},
      {"X", -1, 0, 0.0},         {"X2", -1, 0, 0.0},       {"H1a", 1, 0, 0.0},     {"C-3", 6, 3, 0.0},
      {"O2-7-0.25", 8, 7, 0.25}, {"N-2--0.8", 7, 2, -0.8}, {"Na-1-1", 11, 1, 1.0},
  };
  for (const Case& c : cases) {
    // Outputs start at 99, so a field that left them unset would fail against the expected zeros.
    int4 ian = 99, ity = 99;
    real8 val = 99.0;
    msubst(c.fld, ian, ity, val);
    EXPECT_EQ(ian, c.ian) << c.fld;
    EXPECT_EQ(ity, c.ity) << c.fld;
    EXPECT_DOUBLE_EQ(val, c.val) << c.fld;
  }
}

TEST(Elements, BadAtomFieldsNameTheFieldAndCard) {
  struct Case {
    const char* fld;
    const char* msg;
  } cases[] = {
      {"Q1", " Unknown element \"Q\" in atom field \"Q1\".\n"},
      {"Hx", " Unknown element \"Hx\" in atom field \"Hx\".\n"},
      {"1C", " Atom field \"1C\": no element symbol at its start.\n"},
      {"Bq", " Atom field \"Bq\": a centre without a nucleus (Bq) is not allowed on a molecule card.\n"},
      {"C-a", " Atom field \"C-a\": the atom type after the first \"-\" must be an integer.\n"},
      {"C-", " Atom field \"C-\": the atom type after the first \"-\" must be an integer.\n"},
      {"C-1-x", " Atom field \"C-1-x\": the value after the second \"-\" must be a number.\n"},
  };
  // This card's text is the input-line suffix that every expected message below ends with.
  inptxt("Q1 0 0. 0. 0.\n");
  ffset(0);
  ASSERT_EQ(ffread(), 0);
  for (const Case& c : cases) {
    // The output errcapt returns for each bad field must equal its message followed by that input
    // line.
    std::string out = errcapt([&] {
      int4 a, t;
      real8 v;
      msubst(c.fld, a, t, v);
    });
    EXPECT_EQ(out, std::string(c.msg) + " Input line 1: Q1 0 0. 0. 0.\n") << c.fld;
  }
}

}  // namespace mrv
