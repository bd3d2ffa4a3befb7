/*
 * Checks stvopt against a table of cases. Each case sets a few IOp entries, switch 49 and whether
 * core potentials exist, and gives the STVOpt that must result. An IOp entry a case does not list
 * keeps the value of a fresh IOpRec. A field not named in the expected value keeps its STVOpt
 * default, so a case states only what differs from the defaults. The loop decodes every case and
 * compares the fields one by one.
 */
#include "stvopt.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>


namespace mrv {
namespace {

TEST(STVOpt, DecodesEachOptionAndRefusesWhatTheLinkDoesNotProvideInOrder) {
  // These texts must match stvopt's messages character for character, since Err is compared as a
  // string. When two refusals apply, as with sparse core potentials plus IOp(23) = 1, only the
  // first in stvopt's order, here the core-potential message, is expected.
  const std::string ndochg = "No NDO with separate point charges yet.";
  const std::string ndoq = "Point charges (IOp(43)) are not provided with the NDO methods.";
  const std::string ecp = "No sparse with ECPs yet.";
  const std::string zaph = "The IOp(23)=1 step (zaph) is not provided.";
  // Each iop pair is an IOp index and its value; sw49 and ecp go straight to stvopt.
  struct Case {
    const char* name;
    std::vector<std::pair<int, int4>> iop;
    int4 sw49;
    bool ecp;
    // Designated initializers must name STVOpt's fields in their declaration order, so a new
    // expectation lists them as the struct does.
    STVOpt want;
  };
  // Traced examples: IOp(41) = -400001 has 4 as the hundred-thousands digit of its magnitude, so
  // IXNDO is 4, and NDO makes the default Ovl 2 with RedAO false. IOp(41) = 1000000 leaves that
  // digit 0, so only NoNuc is set. IOp(38) = -2 fails the positive test although its units digit
  // is 2. IOp(32) = 7 is kept as Ovl 7 with RedAO false. IOp(59) = 3 with switch 49 at 1 gives
  // 1.0e-3 times 2, that is 2.0e-3.
  const Case cases[] = {
      {"defaults", {}, 0, false, {}},
      {"nuclei left out", {{41, 1}}, 0, false, {.NoNuc = true}},
      {"NDO", {{41, 100000}}, 0, false, {.NDO = true, .IXNDO = 1, .NoNuc = true, .Ovl = 2, .RedAO = false}},
      {"NDO, a higher digit set too",
       {{41, 1100000}},
       0,
       false,
       {.NDO = true, .IXNDO = 1, .NoNuc = true, .Ovl = 2, .RedAO = false}},
      {"NDO, negative", {{41, -400001}}, 0, false, {.NDO = true, .IXNDO = 4, .NoNuc = true, .Ovl = 2, .RedAO = false}},
      {"NDO with two-electron integrals",
       {{41, 200000}, {25, 2}},
       0,
       false,
       {.NDO = true, .IXNDO = 2, .NDO2E = true, .NoNuc = true, .Ovl = 2, .RedAO = false}},
      {"NDO, IOp(25) = 1 gives no two-electron integrals",
       {{41, 200000}, {25, 1}},
       0,
       false,
       {.NDO = true, .IXNDO = 2, .NoNuc = true, .Ovl = 2, .RedAO = false}},
      {"NDO, overlap treatment chosen", {{41, 100000}, {32, 4}}, 0, false, {.NDO = true, .IXNDO = 1, .NoNuc = true}},
      {"NDO with separate point charges",
       {{41, 100000}, {43, -1}},
       0,
       false,
       {.NDO = true,
        .IXNDO = 1,
        .NoNuc = true,
        .Ovl = 2,
        .RedAO = false,
        .Chg = true,
        .ChgApart = true,
        .Err = ndochg}},
      {"NDO with point charges",
       {{41, 100000}, {43, 1}},
       0,
       false,
       {.NDO = true, .IXNDO = 1, .NoNuc = true, .Ovl = 2, .RedAO = false, .Chg = true, .Err = ndoq}},
      {"no NDO from the digit above", {{41, 1000000}}, 0, false, {.NoNuc = true}},
      {"Rys set-up from IOp(40)", {{40, 1}}, 0, false, {.Rys = true, .RysMode = 1}},
      {"Rys set-up from IOp(40), negative", {{40, -3}}, 0, false, {.Rys = true, .RysMode = -3}},
      {"Rys set-up from IOp(38)", {{38, 12}}, 0, false, {.Rys = true}},
      {"Rys set-up clears symmetry", {{38, 2}, {30, 1}}, 0, false, {.Rys = true}},
      {"IOp(38) ending in 1", {{38, 21}}, 0, false, {}},
      {"IOp(38) negative", {{38, -2}}, 0, false, {}},
      {"core potentials", {}, 0, true, {.Ecp = true}},
      {"core potentials left out", {{52, 1}}, 0, true, {}},
      {"core potentials in sparse mode",
       {{57, 1}},
       0,
       true,
       {.Ovl = 2, .RedAO = false, .Sparse = true, .Ecp = true, .Err = ecp}},
      {"core potentials left out in sparse mode", {{57, 1}, {52, 1}}, 0, true, {.Ovl = 2, .RedAO = false, .Sparse = true}},
      {"absolute overlap", {{36, 20}}, 0, false, {.IAbs = 2}},
      {"absolute overlap with primitives, negative", {{36, -31}}, 0, false, {.IAbs = 3}},
      {"absolute overlap, tens digit 7", {{36, 72}}, 0, false, {.IAbs = 7}},
      {"IOp(36) tens digit 1", {{36, 19}}, 0, false, {.IAbs = 1}},
      {"IOp(36) hundreds digit", {{36, 200}}, 0, false, {}},
      {"zaph", {{23, 1}}, 0, false, {.Err = zaph}},
      {"IOp(23) = 2", {{23, 2}}, 0, false, {}},
      {"NDO takes no core potentials",
       {{40, 1}, {41, 100000}},
       0,
       true,
       {.NDO = true, .IXNDO = 1, .NoNuc = true, .Ovl = 2, .RedAO = false, .Rys = true, .RysMode = 1}},
      {"Rys set-up with core potentials",
       {{40, 1}, {36, 20}},
       0,
       true,
       {.Rys = true, .RysMode = 1, .IAbs = 2, .Ecp = true}},
      {"sparse core potentials before zaph",
       {{57, 1}, {23, 1}},
       0,
       true,
       {.Ovl = 2, .RedAO = false, .Sparse = true, .Ecp = true, .Err = ecp}},
      {"absolute overlap with zaph", {{36, 20}, {23, 1}}, 0, false, {.IAbs = 2, .Err = zaph}},
      {"eigenvalue check", {{32, 1}}, 0, false, {.Ovl = 1, .RedAO = false}},
      {"no check", {{32, 2}}, 0, false, {.Ovl = 2, .RedAO = false}},
      {"check with drops", {{32, 3}}, 0, false, {.Ovl = 3}},
      {"threshold loop", {{32, 4}}, 0, false, {}},
      {"other value", {{32, 7}}, 0, false, {.Ovl = 7, .RedAO = false}},
      {"print level", {{33, 1}}, 0, false, {.IPrint = 1}},
      {"IOp(34) raises it", {{33, 1}, {34, 3}}, 0, false, {.IPrint = 3}},
      {"IOp(34) below IOp(33)", {{33, 5}, {34, 3}}, 0, false, {.IPrint = 5}},
      {"IOp(34) = 1 ignored", {{33, 0}, {34, 1}}, 0, false, {}},
      {"cutoff", {{29, 10}}, 0, false, {.Cutoff = 1.0e-10}},
      {"cutoff not positive", {{29, -3}}, 0, false, {}},
      {"threshold", {{59, 3}}, 0, false, {.Thresh = 1.0e-3}},
      {"threshold negative", {{59, -1}}, 0, false, {.Thresh = 10.0}},
      {"threshold doubled by switch 49", {}, 3, false, {.Thresh = 8.0e-4, .Sw49 = 3}},
      {"switch 49 and IOp(59)", {{59, 3}}, 1, false, {.Thresh = 2.0e-3, .Sw49 = 1}},
      {"switch 49 negative", {}, -1, false, {.Sw49 = -1}},
      {"tolerance", {{62, 20}}, 0, false, {.Tol = 1.0e-20}},
      {"point charges", {{43, 1}}, 0, false, {.Chg = true}},
      {"point charges apart", {{43, -1}}, 0, false, {.Chg = true, .ChgApart = true}},
      {"symmetry", {{30, 1}}, 0, false, {.Sym = true}},
      {"IOp(30) = 2", {{30, 2}}, 0, false, {}},
      {"sparse storage", {{57, 1}}, 0, false, {.Ovl = 2, .RedAO = false, .Sparse = true}},
      {"sparse storage with an overlap check",
       {{57, 1}, {32, 1}},
       0,
       false,
       {.Ovl = 1, .RedAO = false, .Sparse = true}},
      {"IOp(57) = 2 is dense", {{57, 2}}, 0, false, {}},
      {"ordering of the factor",
       {{57, 1}, {58, 21}},
       0,
       false,
       {.Ovl = 2, .RedAO = false, .Sparse = true, .CholOrder = 21}},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE adds the case name to every failure reported in this iteration.
    SCOPED_TRACE(c.name);
    // A fresh record for each case, so no setting carries over from the previous case.
    IOpRec iop{};
    for (auto [n, v] : c.iop) iop(n) = v;
    const STVOpt o = stvopt(iop, c.sw49, c.ecp);
    const STVOpt& w = c.want;
    EXPECT_EQ(o.NDO, w.NDO);
    EXPECT_EQ(o.IXNDO, w.IXNDO);
    EXPECT_EQ(o.NDO2E, w.NDO2E);
    EXPECT_EQ(o.NoNuc, w.NoNuc);
    EXPECT_EQ(o.Ovl, w.Ovl);
    EXPECT_EQ(o.RedAO, w.RedAO);
    EXPECT_EQ(o.IPrint, w.IPrint);
    // EXPECT_DOUBLE_EQ allows a difference of up to four units in the last place, since powers of
    // ten from std::pow and doubled thresholds need not equal the literals bit for bit.
    EXPECT_DOUBLE_EQ(o.Cutoff, w.Cutoff);
    EXPECT_DOUBLE_EQ(o.Thresh, w.Thresh);
    EXPECT_EQ(o.Sw49, w.Sw49);
    EXPECT_DOUBLE_EQ(o.Tol, w.Tol);
    EXPECT_EQ(o.Chg, w.Chg);
    EXPECT_EQ(o.ChgApart, w.ChgApart);
    EXPECT_EQ(o.Sym, w.Sym);
    EXPECT_EQ(o.Rys, w.Rys);
    EXPECT_EQ(o.RysMode, w.RysMode);
    EXPECT_EQ(o.IAbs, w.IAbs);
    EXPECT_EQ(o.Sparse, w.Sparse);
    EXPECT_EQ(o.CholOrder, w.CholOrder);
    EXPECT_EQ(o.Ecp, w.Ecp);
    EXPECT_EQ(o.Err, w.Err);
  }
}

}  // namespace
}  // namespace mrv
