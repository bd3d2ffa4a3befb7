#include "d2eopt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mrv {
namespace {

using Stop = D2EAlg::Refuse;

// The algorithm table, row by row: the banner, the control word, the Rys
// step's window and variant, and the refusals, for a first-derivative RHF
// run with f shells (MaxTyp 3), then the conditions that refuse some rows.
TEST(D2EAlgTab, EveryRowOfTheTable) {
  struct Row {
    int4 ialg;
    std::vector<std::string> banner;
    int4 icntrl, lo, hi, rysv;
    bool useos, usephn;
    Stop stop;
  };
  const Row rows[] = {
      {2, {" SPDF integral derivatives using scalar Rys method."}, -1, 0, 3, 1, false, true, Stop::None},
      {3, {" DF integral derivatives using scalar Rys method."}, -1, 2, 3, 1, false, true, Stop::None},
      {4, {" SPDF integral derivatives using old vector Rys method."}, -1, 0, 3, 2, false, true, Stop::None},
      {5, {" DF integral derivatives using old vector Rys method."}, -1, 2, 3, 2, false, true, Stop::None},
      {6, {" Integral derivatives from FoFDir, Rys(SPDF)."}, 2121, -1, -1, -1, true, false, Stop::None},
      {8, {" Integral derivatives from FoFDir, HGP(SP) Rys(DF)."}, 2124, -1, -1, -1, true, false, Stop::None},
      {10, {" Integral derivatives from FoFDir, HGP(SPD) Rys(F)."}, -1, -1, -1, -1, true, false, Stop::Illegal},
      {11, {" Integral derivatives from FoFDir, HGP(D) Rys(F)."}, 2125, -1, -1, -1, true, false, Stop::None},
      {12, {" Integral derivatives from FoFDir, HGP(SPDF)."}, 2122, -1, -1, -1, true, false, Stop::None},
      {13, {" Integral derivatives from FoFDir, HGP(DF)."}, 2126, -1, -1, -1, true, false, Stop::None},
      {14, {" Integral derivatives from FoFDir, DIDAR(SPDF)."}, 2127, -1, -1, -1, true, false, Stop::None},
      {15, {" Integral derivatives from FoFDir, DIDAR(DF)."}, -1, -1, -1, -1, true, false, Stop::Lnk1e},
      {16,
       {" Integral derivatives from FoFDir,", " DIDAR(SPD) Scalar Rys(F)."},
       2128,
       3,
       3,
       1,
       true,
       true,
       Stop::None},
      {18,
       {" Integral derivatives from FoFDir,", " DIDAR(SPD) Vector Rys(F)."},
       2128,
       3,
       3,
       2,
       true,
       true,
       Stop::None},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.ialg);
    const D2EAlg a = d2ealg(r.ialg, false, 0, 0, 0, 3);
    EXPECT_EQ(a.Banner, r.banner);
    EXPECT_EQ(a.ICntrl, r.icntrl);
    EXPECT_EQ(a.LoTyp, r.lo);
    EXPECT_EQ(a.HiTyp, r.hi);
    EXPECT_EQ(a.IRysV, r.rysv);
    EXPECT_EQ(a.UseOS, r.useos);
    EXPECT_EQ(a.UsePhn, r.usephn);
    EXPECT_EQ(a.Stop, r.stop);
    // IAlg 15 ends the link, and says why after its banner.
    EXPECT_EQ(a.Line, r.ialg != 15 ? ""
                                    : " IAlg=15 leaves the quartets of s and p shells to no step, so it gives no "
                                      "derivatives: IAlg 13 (the same with those quartets by the Rys step) or 14 "
                                      "(every quartet) computes them.");
  }
  // Any other value: the line, whatever the print suppression, then lnk1e.
  for (int4 v : {0, 1, 7, 9, 17, 19, -2}) {
    const D2EAlg a = d2ealg(v, false, 0, 0, 0, 3);
    EXPECT_EQ(a.Stop, Stop::Lnk1e) << v;
    EXPECT_EQ(a.Line, " Unrecognized value for IAlg=" + std::string(10 - std::to_string(v).size(), ' ') +
                          std::to_string(v) + ".");
  }
}

TEST(D2EAlgTab, RefusalsAndTheFShellWindow) {
  // The Fock-derivative rows 6, 8, 11, 12, 13 refuse second derivatives,
  // IOp(41), IOp(40) and ISCF above 1; 14, 16 and 18 refuse none of them.
  for (int4 v : {6, 8, 11, 12, 13}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(d2ealg(v, false, 0, 0, 1, 2).Stop, Stop::None);
    EXPECT_EQ(d2ealg(v, true, 0, 0, 0, 2).Stop, Stop::Illegal);
    EXPECT_EQ(d2ealg(v, false, 1, 0, 0, 2).Stop, Stop::Illegal);
    EXPECT_EQ(d2ealg(v, false, 0, 3, 0, 2).Stop, Stop::Illegal);
    EXPECT_EQ(d2ealg(v, false, 0, 0, 2, 2).Stop, Stop::Illegal);
  }
  for (int4 v : {14, 16, 18}) EXPECT_EQ(d2ealg(v, true, 1, 3, 5, 2).Stop, Stop::None) << v;
  // The vector Rys rows refuse IOp(41) and IOp(40).
  for (int4 v : {4, 5}) {
    EXPECT_EQ(d2ealg(v, false, 1, 0, 0, 2).Stop, Stop::Illegal) << v;
    EXPECT_EQ(d2ealg(v, false, 0, 1, 0, 2).Stop, Stop::Illegal) << v;
    EXPECT_EQ(d2ealg(v, true, 0, 0, 4, 2).Stop, Stop::None) << v;
  }
  // 16 and 18 leave the Rys step to f shells: without them it does not run.
  for (int4 v : {16, 18}) {
    EXPECT_FALSE(d2ealg(v, false, 0, 0, 0, 2).UsePhn) << v;
    EXPECT_EQ(d2ealg(v, false, 0, 0, 0, 2).HiTyp, 3) << v;
  }
  // 2 and 3 always run it, up to the basis's highest type.
  EXPECT_TRUE(d2ealg(2, false, 0, 0, 0, 0).UsePhn);
  EXPECT_EQ(d2ealg(3, false, 0, 0, 0, 1).HiTyp, 1);
  // The rows that name d and f shells alone leave the s and p quartets to
  // the fast path; the others compute them themselves.
  for (int4 v : {2, 3, 4, 5, 6, 8, 11, 12, 13, 14, 16, 18})
    EXPECT_EQ(d2ealg(v, false, 0, 0, 0, 3).SPFast, v == 3 || v == 5 || v == 11 || v == 13) << v;
  EXPECT_EQ(ialdin(0, false, 0, 0, 1, 3), 2);
}

TEST(D2EOpt, OptionsAndSwitches) {
  struct Case {
    std::vector<std::pair<int, int4>> iop;
    bool dod1, dod2e;
    int4 identy, istate, icut;
    bool nuc, fld;
    int4 iop40;
    std::string err;
  };
  const Case cases[] = {
      {{}, true, false, 1, 1, 0, true, true, 0, ""},
      {{{10, 1}}, false, true, 1, 1, 0, true, true, 0, ""},
      {{{10, 2}, {13, 25}, {14, 3}, {18, 123}}, true, true, 5, 3, 2, true, true, 0, ""},
      {{{15, 10}}, true, false, 1, 1, 0, false, true, 0, ""},
      {{{15, 1}, {41, 1}}, true, false, 1, 1, 0, true, false, 3, ""},
      {{{41, 1}, {40, 2}}, true, false, 1, 1, 0, true, true, 2, ""},
      {{{10, 3}}, false, false, 1, 1, 0, true, true, 0, "Illegal IOp(10)=3: 0, 1 or 2 is wanted."},
      {{{10, -1}}, false, false, 1, 1, 0, true, true, 0, "Illegal IOp(10)=-1: 0, 1 or 2 is wanted."},
      {{{60, 9}}, true, false, 1, 1, 0, true, true, 0, "Unrecognized density functional IOp(60)=9."},
      {{{61, 5}}, true, false, 1, 1, 0, true, true, 0, "Illegal integration grid IOp(61)=5."},
      {{{62, 1}}, true, false, 1, 1, 0, true, true, 0, "IOp(62)=1 is no density-functional setting of this build."},
  };
  for (const Case& c : cases) {
    IOpRec iop{};
    for (auto [n, v] : c.iop) iop(n) = v;
    const D2EOpt o = d2eopt(iop);
    SCOPED_TRACE(c.err);
    EXPECT_EQ(o.DoD1, c.dod1);
    EXPECT_EQ(o.DoD2E, c.dod2e);
    EXPECT_EQ(o.IDenTy, c.identy);
    EXPECT_EQ(o.IState, c.istate);
    EXPECT_EQ(o.ICutMd, c.icut);
    EXPECT_EQ(o.NucDer, c.nuc);
    EXPECT_EQ(o.FldDer, c.fld);
    EXPECT_EQ(o.QuartetSel, c.iop40);
    EXPECT_EQ(o.Err, c.err);
  }
  // The cutoff set of the second-derivative pass: the hundreds digit.
  {
    IOpRec i18{};
    i18(18) = 1234;
    EXPECT_EQ(d2eopt(i18).ICutD2, 2);
    EXPECT_EQ(d2eopt(i18).ICutMd, 3);
  }
  // The functional and its grid.
  IOpRec iop{};
  iop(60) = 3;
  iop(61) = 99590;
  const D2EOpt o = d2eopt(iop);
  EXPECT_EQ(o.Fun.Name, "B3LYP");
  EXPECT_NEAR(o.Fun.ExxFrac, 0.2, 1e-12);
  EXPECT_EQ(o.Grid, 99590);
  EXPECT_EQ(d2eopt(IOpRec{}).Grid, 75302);
  EXPECT_TRUE(d2eopt(IOpRec{}).Fun.Ids.empty());
}

TEST(D2EOpt, WavefunctionFromTheSwitches) {
  struct Case {
    int4 sw1, sw22, iscf, identy;
  };
  const Case cases[] = {{0, 0, 0, 1}, {1, 0, 1, 1}, {1, 3, 1, 1}, {0, 1, 1, 1}, {0, 2, 4, 1}, {0, 3, 5, -1}, {0, 7, 0, 1}};
  for (const Case& c : cases) {
    int4 id = 1;
    EXPECT_EQ(iscfsw(c.sw1, c.sw22, id), c.iscf) << c.sw1 << " " << c.sw22;
    EXPECT_EQ(id, c.identy);
  }
}

}  // namespace
}  // namespace mrv
