// The options of link 405 decoded from /IOp/ and the molecule.
#include "mcopt.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace mrv {
namespace {

// One decode case: the active space, extra IOp settings, and the expected ICSFTy, IDirCI and
// message.
struct Case {
  const char* what;
  int N, n, M;
  std::vector<std::pair<int, int>> iops;
  int csf;          // ICSFTy decoded
  int dirci;        // IDirCI
  const char* msg;  // the fault's message ("" none)
};

// NAE 20 and NBsUse 60 leave room for every active space here; NBasis is always 80.
McOpt decode(const Case& c, int NAE = 20, int NBsUse = 60) {
  IOpRec iop{};
  iop(17) = c.N;
  iop(18) = c.n;
  for (auto [k, v] : c.iops) iop(k) = v;
  return mcopt(iop, c.M, NAE, 80, NBsUse);
}

TEST(McOpt, RouteDefaultsAndFaults) {
  // Ten orbitals without IOp(43) or IOp(46) take the strings route: singlet 1, triplet 2, doublet
  // 3, and 3 when IOp(21) = 10 sets IDetBs. Eight electrons in three orbitals give IPalC = 3 - 4 =
  // -1.
  const std::vector<Case> cases = {
      {"CAS(6,6) singlet: the Gelfand route", 6, 6, 1, {}, 0, 0, ""},
      {"five electrons, singlet", 5, 6, 1, {}, 0, 0, " Illegal values: Multiplicity= 1 CAS( 5, 6)"},
      {"six electrons, doublet", 6, 6, 2, {}, 0, 0, " Illegal values: Multiplicity= 2 CAS( 6, 6)"},
      {"more electrons than two per orbital", 8, 3, 1, {}, 0, 0, " Illegal values: Multiplicity= 1 CAS( 8, 3)"},
      {"no electrons", 0, 3, 1, {}, 0, 0, " Illegal values: Multiplicity= 1 CAS( 0, 3)"},
      {"ten orbitals, triplet", 10, 10, 3, {}, 2, 0, ""},
      {"ten orbitals, doublet", 9, 10, 2, {}, 3, 0, ""},
      {"ten orbitals, singlet", 10, 10, 1, {}, 1, 0, ""},
      {"ten orbitals, determinants asked for", 10, 10, 1, {{21, 10}}, 3, 0, ""},
      {"IOp(46) kept with both digits", 4, 4, 1, {{46, 13}}, 13, 0, ""},
      {"IOp(43) = 1: matrix elements on disk, no default basis", 10, 10, 3, {{43, 1}}, 0, 0, ""},
      {"IOp(43) = 2: direct", 6, 6, 1, {{43, 2}}, 0, 1, ""},
      {"direct with restrictions",
       6,
       6,
       1,
       {{43, 2}, {19, 2}},
       0,
       1,
       " ERROR: You can only use direct CI matels in a CAS computation."},
      {"direct with NDATA",
       6,
       6,
       1,
       {{43, 3}, {21, 10000}},
       0,
       2,
       "ERROR: Write to Ndata (21=10000) and direct matel options both set."},
      {"more active alpha electrons than the molecule has",
       6,
       6,
       1,
       {},
       0,
       0,
       "The active space needs 3 alpha electrons, more than the molecule's 2."},
      {"active orbitals beyond the basis",
       6,
       6,
       1,
       {},
       0,
       0,
       "The active orbitals reach orbital 23, beyond the 22 orbitals of the basis."},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.what);
    // Cases 14 and 15 alone change the molecule: NAE 2 leaves NCore = 2 - 3 = -1, and NBsUse 22
    // falls short of NCore + NActO = 17 + 6 = 23.
    const McOpt o = decode(c, k == 14 ? 2 : 20, k == 15 ? 22 : 60);
    EXPECT_EQ(o.Msg, c.msg);
    // A fault is set exactly when a message is expected.
    EXPECT_EQ(o.Fault == McOpt::End::None, std::string(c.msg).empty());
    if (o.Fault == McOpt::End::None) {
      EXPECT_EQ(o.SetPar.ICSFTy, c.csf);
      EXPECT_EQ(o.SetPar.IDirCI, c.dirci);
    }
  }
  // The option conflicts end through lnk1e (message printed) and mrverr.
  EXPECT_EQ(decode(cases[12]).Fault, McOpt::End::Lnk1e);
  // IOp(43) = 3 gives IDirCI 2, and IOp(21) = 10000 sets IWrNDa, which ends through mrverr.
  EXPECT_EQ(decode(cases[13]).Fault, McOpt::End::Mrverr);
}

// Paldus numbers, the set-up parameters and the flags with their digit defaults.
TEST(McOpt, ParametersAndFlags) {
  IOpRec iop{};
  iop(17) = 6, iop(18) = 6;
  McOpt o = mcopt(iop, 1, 20, 80, 60);
  EXPECT_EQ(o.IPalA, 3);
  EXPECT_EQ(o.IPalB, 0);
  EXPECT_EQ(o.IPalC, 3);
  EXPECT_EQ(o.SetPar.NBas, 80);
  // NCore = 20 - 3 - 0; NActTT = 6 * 7 / 2 = 21 and NActInt = 21 * 22 / 2 = 231.
  EXPECT_EQ(o.SetPar.NCore, 17);
  EXPECT_EQ(o.SetPar.NActO, 6);
  EXPECT_EQ(o.SetPar.NActTT, 21);
  EXPECT_EQ(o.SetPar.NActInt, 231);
  EXPECT_EQ((std::vector<int4>(o.MCOpt.ITapCd, o.MCOpt.ITapCd + 8)), (std::vector<int4>{4, 2, 3, 11, 13, 1, 4, 2}));
  EXPECT_FALSE(o.SetUpOnly);

  // Two GVB pairs: two orbitals from the core, two from the virtuals.
  iop(45) = 2, iop(48) = McSetUpOnly;
  o = mcopt(iop, 3, 21, 80, 60);
  // A triplet with six electrons gives IPalA = (6 - 3 + 1) / 2 = 2 and IPalB = 2; two GVB pairs
  // add four orbitals to the six active ones.
  EXPECT_EQ(o.IPalA, 2);
  EXPECT_EQ(o.IPalB, 2);
  EXPECT_EQ(o.SetPar.NCore, 21 - 4 - 2);
  EXPECT_EQ(o.SetPar.NActO, 10);
  EXPECT_EQ(o.SetPar.NGVBAd, 2);
  EXPECT_TRUE(o.SetUpOnly);
  // A negative IOp(45) stays in NGVBAd but counts as no pairs in SetPar.
  iop(45) = -1;
  o = mcopt(iop, 1, 20, 80, 60);
  EXPECT_EQ(o.NGVBAd, -1);
  EXPECT_EQ(o.SetPar.NGVBAd, 0);
  EXPECT_EQ(o.SetPar.NActO, 6);

  struct F {
    int i21, i25, i44;
    int flag1, flag5, detbs;
  };
  // IOp(21) = 1100 sets IGenOn and IDetB2, which fill flags 1 and 5 when their bits are clear;
  // IOp(44) = 1 forces IDetBs to 1, which then fills flag 5; IOp(25) = 16 sets flag 5 through bit
  // 4.
  for (const F f : {F{0, 0, 0, 0, 0, 0}, F{1100, 0, 0, 1, 1, 0}, F{0, 16, 0, 0, 1, 0}, F{10, 0, 0, 0, 1, 1},
                    F{0, 0, 1, 0, 1, 1}, F{100, 1, 0, 1, 0, 0}, F{0, 1023, 0, 1, 1, 0}}) {
    SCOPED_TRACE("IOp(21)=" + std::to_string(f.i21) + " IOp(25)=" + std::to_string(f.i25));
    IOpRec p{};
    p(17) = 4, p(18) = 4, p(21) = f.i21, p(25) = f.i25, p(44) = f.i44;
    const McOpt q = mcopt(p, 1, 20, 80, 60);
    EXPECT_EQ(q.MCOpt.IFlag[0], f.flag1);
    EXPECT_EQ(q.MCOpt.IFlag[4], f.flag5);
    EXPECT_EQ(q.MCOpt.IDetBs, f.detbs);
  }
  IOpRec p{};
  // IOp(25) sets bits 2, 6 and 9; flags 1 and 5 stay 0 because the digits of 110000 that default
  // them are 0, and IRdRes 5 is no fault without direct CI.
  p(17) = 4, p(18) = 4, p(21) = 110000, p(22) = 31, p(23) = 2, p(24) = 3, p(29) = 1, p(19) = 5, p(25) = 0b1001000100;
  const McOpt q = mcopt(p, 1, 20, 80, 60);
  EXPECT_EQ(q.MCOpt.IWrNDa, 1);
  EXPECT_EQ(q.MCOpt.IWrMC0, 1);
  EXPECT_EQ(q.MCOpt.IHolDl, 1);
  EXPECT_EQ(q.MCOpt.NDiagW, 2);
  EXPECT_EQ(q.MCOpt.NRowW, 3);
  EXPECT_EQ(q.MCOpt.NCorW, 1);
  EXPECT_EQ(q.MCOpt.IRdRes, 5);
  EXPECT_EQ((std::vector<int4>(q.MCOpt.IFlag, q.MCOpt.IFlag + 10)), (std::vector<int4>{0, 0, 1, 0, 0, 0, 1, 0, 0, 1}));
}

}  // namespace
}  // namespace mrv
