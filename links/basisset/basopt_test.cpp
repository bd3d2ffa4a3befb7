/*
 * Checks that basopt turns IOp(5), IOp(6) and IOp(7) into a basis name and d/f overrides, or
 * reports the first refused value. It also checks that the job start's range for IOp(5) of link
 * 301 accepts exactly the codes of the basis table and that its message lists them.
 */
#include "basopt.h"

#include <gtest/gtest.h>

#include <string>

#include "morvane/iops/ranges.h"

namespace mrv {
namespace {

TEST(BasOpt, DecodesTheBasisAndTheDAndFFunctionsOrTheFirstRefusal) {
  struct Case {
    int4 iop5, iop6, iop7;
    const char* name;
    int ovrd, ovrf;
    const char* err;
  };
  // The override is IOp minus 1. For example, IOp(6) = 1 gives OvrD 0 (pure), and IOp(7) = 2 gives
  // OvrF 1 (Cartesian).
  const Case cases[] = {
      {1, 0, 0, "STO-3G", -1, -1, ""},
      {2, 0, 0, "3-21G", -1, -1, ""},
      {3, 0, 0, "6-31G", -1, -1, ""},
      {4, 1, 0, "6-31G*", 0, -1, ""},
      {5, 0, 2, "6-31G**", -1, 1, ""},
      {6, 2, 1, "cc-pVDZ", 1, 0, ""},
      // No basis set named: how to write one, and the sets there are.
      {0, 0, 0, "", -1, -1,
       "No basis set: the route names none; write it after the method, Method/Basis as in B3LYP/6-31G*.  The sets of "
       "this build are STO-3G, 3-21G, 6-31G, 6-31G*, 6-31G**, cc-pVDZ, 6-31+G*, 6-311G**, cc-pVTZ, aug-cc-pVDZ, "
       "def2-SVP, def2-TZVP."},
      {7, 0, 0, "6-31+G*", -1, -1, ""},
      {12, 1, 1, "def2-TZVP", 0, 0, ""},
      {13, 0, 0, "", -1, -1, "Basis set code 13 is not known."},
      {-1, 0, 0, "", -1, -1, "Basis set code -1 is not known."},
      {19, 3, 0, "", -1, -1, "Basis set code 19 is not known."},  // the code first
      {4, 3, 0, "6-31G*", -1, -1, "Illegal choice of d functions, IOp=3."},
      {4, -1, 5, "6-31G*", -1, -1, "Illegal choice of d functions, IOp=-1."},  // d before f
      {4, 2, 3, "6-31G*", 1, -1, "Illegal choice of f functions, IOp=3."},
      {4, 0, -2, "6-31G*", -1, -1, "Illegal choice of f functions, IOp=-2."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.iop5) + " " + std::to_string(c.iop6) + " " + std::to_string(c.iop7));
    IOpRec iop{};
    iop(5) = c.iop5, iop(6) = c.iop6, iop(7) = c.iop7;
    const BasOpt o = basopt(iop);
    EXPECT_EQ(o.Code, c.iop5);
    EXPECT_EQ(o.Name, c.name);
    EXPECT_EQ(o.Err, c.err);
    // After a refusal the overrides hold whatever the loop had reached, so they are compared only
    // for accepted options.
    if (o.Err.empty()) {
      EXPECT_EQ(o.OvrD, c.ovrd);
      EXPECT_EQ(o.OvrF, c.ovrf);
    }
  }
}

// The job start's refusal of a basis code names every set with its code,
// and takes each code this build has.
TEST(BasOpt, TheRangeOfTheBasisCodeNamesEachSet) {
  // Code 0 must be refused, and the range's why text is what lists the sets.
  const IOpRange* r = iopbad(301, 5, 0);
  ASSERT_NE(r, nullptr);
  std::string sets;
  int4 code = 1;
  // Walks the codes from 1 until basnam returns "". It builds the list "1 STO-3G, 2 3-21G, …" and
  // checks that the range accepts each code.
  for (; *basnam(code) != '\0'; ++code) {
    sets += (sets.empty() ? "" : ", ") + std::to_string(code) + " " + basnam(code);
    EXPECT_EQ(iopbad(301, 5, code), nullptr) << basnam(code);
  }
  // The refusal must contain the whole list followed by " (", which ties the message to the
  // table's order and length.
  EXPECT_NE(std::string(r->why).find(sets + " ("), std::string::npos) << r->why;
  // The first code past the table is refused, so the range and the table end at the same code.
  EXPECT_NE(iopbad(301, 5, code), nullptr);
}

}  // namespace
}  // namespace mrv
