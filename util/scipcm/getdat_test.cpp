/*
 * Tests GetDat and PutDat. In each case the test passes its text to inptxt as the job input GetDat
 * reads, calls GetDat, and then either compares the fields of the result or searches the captured
 * output for an error message. The first three tests call GetDat with INew 1, so the parameters
 * are the defaults plus the line. The last test writes record 573 with PutDat into a TestRwf and
 * reads it back with INew 2.
 */
#include "util/scipcm/getdat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/errcapt.h"
#include "testing/testrwf.h"
#include "util/input/ffread.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

// The nuclear charges 8, 1, 1. With ISurf 4 only atom 1 has a charge above 1, so it is the one
// origin.
const real8 Water[3] = {8.0, 1.0, 1.0};
// Two charges of 1. ISurf 4 finds no origin here, which gives "There are no non-H solvent
// origins."
const real8 Hydrogens[2] = {1.0, 1.0};

// Input lines to parameters: what each case reads, and the fields that
// differ from the defaults.
TEST(GetDat, InputLinesToParameters) {
  struct Case {
    const char* input;
    // When this is nonzero the line gives no dielectric constant, so its first field is RhoIso.
    // For example, "0.001 194" with 5.0 gives RhoIso 0.001 and NAng2 194.
    real8 epsi;  // the caller's
    // An iread of 0 skips the line: the last case's "0.1 1 1 1 1 1 1" leaves every default. An
    // iphase of 1 gives NSrfIt 25.
    int4 iread, iphase;
    SciPar want;
  };
  // Builds a SciPar from the defaults and applies f, so each case lists only the fields that
  // differ.
  auto par = [](auto f) {
    SciPar p;
    f(p);
    return p;
  };
  // The default ISurf 3 on Water gives the origins {1, 2, 3}. Origin method 2 gives the one origin
  // {1}, and in that case the omitted scaling stays 2.
  const std::vector<Case> cases = {
      // The line's scaling, left out, is 0 with several origins, 2 with one.
      {"\n", 78.39, 1, 0, par([](SciPar& p) { p.epsi = 78.39, p.IOrig = {1, 2, 3}, p.Iscal = 0; })},
      {"0.001 194\n", 5.0, 1, 0,
       par([](SciPar& p) { p.epsi = 5.0, p.RhoIso = 0.001, p.NAng2 = 194, p.IOrig = {1, 2, 3}, p.Iscal = 0; })},
      {"0.001 194 1 2\n", 5.0, 1, 0,
       par([](SciPar& p) { p.epsi = 5.0, p.RhoIso = 0.001, p.NAng2 = 194, p.ISurf = 2, p.IOrig = {1}; })},
      {"78.39, 0.0005, 110, 1, 2, T, 0\n", 0.0, 1, 1, par([](SciPar& p) {
         // The T is NoMerge, so Merge is false. Because iphase is 1, NSrfIt is 25.
         p.epsi = 78.39, p.RhoIso = 0.0005, p.NAng2 = 110, p.ISurf = 2, p.Merge = false, p.Iscal = 0, p.NSrfIt = 25;
         p.IOrig = {1};
       })},
      {"2.0 0.0004 302 1 4\n", 0.0, 1, 0, par([](SciPar& p) { p.epsi = 2.0, p.ISurf = 4, p.IOrig = {1}; })},
      {"2.0 0.0004 302 1 5 F\n0 3 1\n", 0.0, 1, 0,
       par([](SciPar& p) { p.epsi = 2.0, p.ISurf = 5, p.IOrig = {3, 1}, p.Iscal = 0; })},
      {"2.0 0.0004 302 1 5 F 2\n0 3 0\n", 0.0, 1, 0, par([](SciPar& p) { p.epsi = 2.0, p.ISurf = 5, p.IOrig = {3}; })},
      {"0.1 1 1 1 1 1 1\n", 10.0, 0, 0, par([](SciPar& p) { p.epsi = 10.0, p.IOrig = {1, 2, 3}; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    inptxt(c.input);
    SciPar p;
    p.epsi = c.epsi;
    p.PtThr = 9.0;  // presets come back on every call
    // INew 1 is odd, so record 573 is not read and NAtoms is 3.
    GetDat(1, 573, 0, 3, c.iphase, c.iread, Water, p);
    const SciPar& w = c.want;
    EXPECT_EQ(p.epsi, w.epsi);
    EXPECT_EQ(p.RhoIso, w.RhoIso);
    EXPECT_EQ(p.NAng2, w.NAng2);
    EXPECT_EQ(p.NAng1, w.NAng1);
    EXPECT_EQ(p.ISurf, w.ISurf);
    EXPECT_EQ(p.Merge, w.Merge);
    EXPECT_EQ(p.Iscal, w.Iscal);
    EXPECT_EQ(p.NSrfIt, w.NSrfIt);
    EXPECT_EQ(p.IOrig, w.IOrig);
    // These fields never come from the line, so they must still hold their defaults.
    EXPECT_EQ(p.RStart, 0.1);
    EXPECT_EQ(p.SrfTol, 1.0e-4);
    EXPECT_EQ(p.PtThr, 0.15);
    EXPECT_EQ(p.PhiThr, 0.03);
    EXPECT_EQ(p.PtStep, 0.05);
    EXPECT_EQ(p.PhiStep, 0.01);
    // NPtsOld stays 0 because no record was read.
    EXPECT_EQ(p.NPtsOld, 0);
  }
}

TEST(GetDat, BadInputEndsTheLink) {
  struct Case {
    const char* input;
    int4 natoms;
    const real8* chg;
    real8 epsi;
    const char* msg;
  };
  // "0.0004 302 1 5" gives ISurf 5 but no second line of atoms, so the reader reaches end of file.
  // "0 0 0" gives only zeros, which are skipped, so no origin is left.
  const std::vector<Case> cases = {
      {"", 3, Water, 2.0, "End of File Reading Reaction Field Parameters."},
      {"0.0004 302 1 5\n", 3, Water, 2.0, "End of File Reading Reaction Field Parameters."},
      {"0.0004 302 1 4\n", 2, Hydrogens, 2.0, "There are no non-H solvent origins."},
      {"0.0004 302 1 5\n0 0 0\n", 3, Water, 2.0, "There are no solvent origins."},
      {"0.0004 302 1 5\n2 4\n", 3, Water, 2.0, "Invalid solvent origin 4 in GetDat (SCIPCM)"},
      {"0.0004 302 1 5\n-1\n", 3, Water, 2.0, "Invalid solvent origin -1 in GetDat (SCIPCM)"},
      {"0.0004 302 1 7\n", 3, Water, 2.0,
       " The reaction-field line gives the origin method 7 in its field 4: 2, 3, 4 or 5 is wanted.\n"
       " Invalid ISurf in GetDat (SCIPCM)"},
      {"0.0004 302 1 3 maybe\n", 3, Water, 2.0, "maybe"},
      // Each field in the range the route's options take, named by its
      // place on the line (one further when the line gives the dielectric
      // constant).
      {"\n", 3, Water, 0.0,
       "The reaction-field line gives no dielectric constant (its field 1), and the route none (IsoSolv=Eps=E or "
       "Solvent=NAME)."},
      {"1.0\n", 3, Water, 0.0,
       "The reaction-field line gives the dielectric constant 1 in its field 1: a value from 1.0001 to 200000 is "
       "wanted."},
      {"1e308\n", 3, Water, 0.0, "the dielectric constant 1e+308 in its field 1: a value from 1.0001"},
      {"-0.0004\n", 3, Water, 2.0,
       "The reaction-field line gives the isodensity value -0.0004 in its field 1: a value from 1e-06 to 0.1 au is "
       "wanted."},
      {"78.39 1e-12\n", 3, Water, 0.0, "the isodensity value 1e-12 in its field 2: a value from 1e-06 to 0.1 au"},
      {"302 -1 3\n", 3, Water, 78.39, "the isodensity value 302 in its field 1:"},
      {"0.0004 -1 3\n", 3, Water, 78.39, "the count NAng2 -1 in its field 2: a count from 1 is wanted."},
      {"78.39 0.0004 302 0\n", 3, Water, 0.0, "the count NAng1 0 in its field 4: a count from 1 is wanted."},
      {"78.39 0.0004 302 99999\n", 3, Water, 0.0,
       "The reaction-field line gives NAng2 302 (field 3) and NAng1 99999 (field 4), 30199698 directions from each "
       "origin: at most 5810 are wanted."},
      {"0.0004 1 5811\n", 3, Water, 78.39, "NAng2 1 (field 2) and NAng1 5811 (field 3), 5811 directions"},
      {"0.0004 7\n", 3, Water, 78.39,
       "The reaction-field line gives NAng2 7 (field 2) and NAng1 1 (its default): with one of them 1, the other is "
       "the points of a Lebedev rule (6, 14, 26, "},
      {"0.0004 302 1 3 F 1\n", 3, Water, 78.39, "the scaling method 1 in its field 6: 0 (none) or 2 (scaled) is wanted."},
      {"0.0004 302 1 3 F -2\n", 3, Water, 78.39, "the scaling method -2 in its field 6"},
      // The scaled charges asked for with several origins.
      {"0.0004 302 1 3 F 2\n", 3, Water, 78.39,
       "The reaction-field line asks for the scaled charges (scaling method 2, field 6) with 3 origins (origin "
       "method 3, every nucleus): the scaled charges of several origins have no smooth energy, and the SCF does not "
       "converge on them.  Give one origin (origin method 2, or 5 with one atom, in field 4) or the unscaled charges "
       "(scaling method 0 in field 6)."},
      {"78.39 0.0004 302 1 5 F 2\n1 2 0\n", 3, Water, 0.0,
       "scaled charges (scaling method 2, field 7) with 2 origins (origin method 5, the atoms of the second line)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    inptxt(c.input);
    SciPar p;
    p.epsi = c.epsi;
    // errcapt returns the output of the failing call, and each case's msg is looked for as a
    // substring, so it may give only part of the message.
    const std::string out = errcapt([&] { GetDat(1, 573, 0, c.natoms, 0, 1, c.chg, p); });
    EXPECT_NE(out.find(c.msg), std::string::npos) << out;
  }
}

// The edges of the ranges are taken: the line's fields reach as far as the
// route's options.
TEST(GetDat, FieldsAtTheEdgesOfTheirRanges) {
  // Each field at the edge of its range is accepted: epsi 1.0001 and 200000, RhoIso 1e-6 and 0.1,
  // and NAng1 * NAng2 = 1 * 5810 or 5 * 1162 = 5810, which equals SciMaxDir. Both counts above 1,
  // as in 2 * 2, need no Lebedev rule.
  const struct {
    const char* input;
    int4 nang2, nang1;
  } cases[] = {
      {"1.0001 1e-6 6 1 3 F 0\n", 6, 1},
      {"200000 0.1 1 5810 2 F 2\n", 1, 5810},
      {"78.39 0.0004 5 1162 2 F 2\n", 5, 1162},  // a product rule of 5810 directions
      {"78.39 0.0004 2 2\n", 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    inptxt(c.input);
    SciPar p;
    GetDat(1, 573, 0, 3, 0, 1, Water, p);
    EXPECT_EQ(p.NAng2, c.nang2);
    EXPECT_EQ(p.NAng1, c.nang1);
  }
}

// What a step stores comes back on the next, with the pruning thresholds
// at their defaults whatever the step used; a merge flag of false is
// stored as the logical -1 in the first half of word 1.
TEST(GetDat, ReadBackFromRecord573) {
  TestRwf rwf;
  SciPar p;
  p.epsi = 4.9;
  p.RhoIso = 0.001;
  p.NAng1 = 12, p.NAng2 = 24;
  p.ISurf = 5;
  p.IOrig = {3, 1, 2};
  p.Merge = false;
  p.Iscal = 0;
  p.PtThr = 0.35, p.PhiThr = 0.07;
  // Sizes record 573 to lendat(3) header words for three origins plus 2 * 600 words beyond the
  // header, which PutDat leaves untouched.
  conddf(573, lendat(3) + 2 * 600);
  // The NPts of 600 is read back below as NPtsOld.
  PutDat(573, p, 600);
  real8 w1 = 0.0;
  // Reads one word at position 0 of record 573, which is word 1 of the header.
  fileio(2, -573, 1, &w1, 0);
  int4 i1 = 0, i2 = 0;
  // Splits word 1 into its two halves. With Merge false, the first half holds the logical -1.
  bnupak(&w1, i1, i2);
  EXPECT_EQ(i1, -1);
  EXPECT_EQ(i2, 0);
  SciPar q;
  // INew 2 is even, so the parameters come from the record and not the line. IPhase 1 still sets
  // NSrfIt to 25.
  GetDat(2, 573, 0, 3, 1, 1, Water, q);
  EXPECT_EQ(q.epsi, 4.9);
  EXPECT_EQ(q.RhoIso, 0.001);
  EXPECT_EQ(q.NAng1, 12);
  EXPECT_EQ(q.NAng2, 24);
  EXPECT_EQ(q.ISurf, 5);
  EXPECT_EQ(q.NPtsOld, 600);
  EXPECT_EQ(q.IOrig, p.IOrig);
  EXPECT_FALSE(q.Merge);
  EXPECT_EQ(q.Iscal, 0);
  EXPECT_EQ(q.NSrfIt, 25);
  // Although 0.35 and 0.07 were stored, the pruning thresholds come back at 0.15 and 0.03.
  EXPECT_EQ(q.PtThr, 0.15);
  EXPECT_EQ(q.PhiThr, 0.03);
  // A record whose origin count does not fit the molecule is refused.
  EXPECT_NE(errcapt([&] { GetDat(2, 573, 0, 2, 0, 0, Water, q); }).find("holds 3 origins"), std::string::npos);
}

}  // namespace
}  // namespace mrv
