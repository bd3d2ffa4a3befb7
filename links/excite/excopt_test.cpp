/*
 * Table-driven checks of the link's option decoding and set-up arithmetic. They cover setmsk's
 * state, root and subspace counts, davsiz's resizing, excopt's defaults, method flags and
 * refusals, and the file numbers from CISFNr. Each table row names its case through SCOPED_TRACE,
 * so a failure shows which row broke. The expected numbers follow from the formulas in excopt.cpp,
 * traced in the comments below.
 */
#include "excopt.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cisrho.h"

namespace mrv {
namespace {

TEST(SetMsk, StateAndRootCounts) {
  struct Case {
    const char* what;
    bool stab;
    int4 n, iroot, reduceIter, nop;
    long nov;
    bool nonher;
    // results
    int4 n_out, reduceIterOut, maxdav, maxSubspace, nroots;
    bool usedav;
    int4 nfac;
  };
  // Traces: 10 states and 8 operations give NFac 8 and 80 roots, so IOp6 stays 200 (2 x 80 = 160)
  // and MaxDav becomes 4 x 80 = 320. In the non-Hermitian case IOp6 rises to 320 as well and
  // IOp(43) defaults to 1. For NOV 5, 3 states exceed NOV/2 = 2, so there is no Davidson and NFac
  // is 1. A count of -3 keeps NFac 1 and gives 3 roots. 100 states of NOV 1000 give 400 roots,
  // IOp6 800 and MaxDav 1600.
  const Case cases[] = {
      {"NOV 100, 10 states, 8 operations: Davidson with 8 x 10 roots", false, 10, 1, 0, 8, 100, false, 10, 2, 320,
       200, 80, true, 8},
      // Right and left vectors and two residuals a root: 4 x 80 vectors.
      {"non-Hermitian: root reduction at iteration 1", false, 10, 1, 0, 8, 100, true, 10, 1, 320, 320, 80, true, 8},
      {"NOV 5, 3 states: the whole matrix", false, 3, 1, 0, 1, 5, false, 3, 0, 200, 200, 3, false, 1},
      {"stability, no states asked: 3", true, 0, -1, 0, 1, 100, false, 3, 2, 200, 200, 12, true, 4},
      {"excitations, no states asked, root 5: 5", false, 0, 5, 0, 1, 100, false, 5, 2, 200, 200, 20, true, 4},
      {"states raised to the requested root", false, 2, 4, 0, 1, 100, false, 4, 2, 200, 200, 16, true, 4},
      {"negative count keeps NFac 1 and its sign", false, -3, 1, 0, 8, 100, false, -3, 2, 200, 200, 3, true, 1},
      {"3 states, one operation: 4 x 3 roots", false, 3, 1, 0, 1, 100, false, 3, 2, 200, 200, 12, true, 4},
      {"IOp(43) given: the reduction at that iteration", false, 3, 1, 5, 1, 100, false, 3, 5, 200, 200, 12, true, 4},
      {"more roots than pairs: NFac from the division", false, 20, 1, 0, 8, 50, false, 20, 2, 200, 200, 50, true, 3},
      {"all states: NRoots NOV", false, 60, 1, 0, 1, 50, false, 60, 0, 200, 200, 50, false, 1},
      {"large subspace raised by the roots", false, 100, 1, 0, 1, 1000, false, 100, 2, 1600, 800, 400, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // maxSubspace starts at 200, the default IOp(6). The outputs start at 0, so each of them must
    // be written by setmsk.
    int4 n = c.n, reduceIter = c.reduceIter, maxSubspace = 200, maxdav = 0, nroots = 0, nfac = 0;
    bool usedav = false;
    setmsk(c.stab, n, c.iroot, reduceIter, c.nop, c.nov, false, maxdav, maxSubspace, c.nonher, nroots, usedav,
           nfac);
    EXPECT_EQ(n, c.n_out);
    EXPECT_EQ(reduceIter, c.reduceIterOut);
    EXPECT_EQ(maxdav, c.maxdav);
    EXPECT_EQ(maxSubspace, c.maxSubspace);
    EXPECT_EQ(nroots, c.nroots);
    EXPECT_EQ(usedav, c.usedav);
    EXPECT_EQ(nfac, c.nfac);
  }
}

// The subspace for the roots sought, as the driver sizes it again once
// both kinds of a closed shell have doubled them: room for a restart and
// an expansion of every root (two vectors a root, four in the
// non-Hermitian problem), never below what IOp(6) asks.
TEST(DavSiz, TheSubspaceHoldsARestartAndAnExpansionOfEveryRoot) {
  struct Case {
    int4 nroots;
    bool nonher;
    int4 iop6, maxdav;  // in: IOp(6) and MaxDav as setmsk left them
    int4 iop6Out, maxdavOut;
  };
  // The MaxDav passed in is discarded. 128 non-Hermitian roots give IOp6 max(200, 512) = 512 and
  // MaxDav 512 whatever the 256 given; 104 Hermitian roots give 208 and 416.
  const Case cases[] = {
      {48, false, 200, 200, 200, 200},    // one kind: as setmsk
      {104, false, 200, 208, 208, 416},   // 13 states of both kinds, 4 x 13 x 2 roots
      {128, true, 200, 256, 512, 512},    // TDHF, 16 of both kinds
      {80, true, 200, 320, 320, 320},     // TDHF, 20 states
      {120, true, 1000, 1000, 1000, 1000},  // IOp(6) above what the roots need
  };
  for (const Case& c : cases) {
    int4 iop6 = c.iop6, maxdav = c.maxdav;
    davsiz(c.nroots, c.nonher, iop6, maxdav);
    EXPECT_EQ(iop6, c.iop6Out) << c.nroots << " " << c.nonher;
    EXPECT_EQ(maxdav, c.maxdavOut) << c.nroots << " " << c.nonher;
  }
}

// With TakeAll, n 0 becomes NOV 7. Since 7 exceeds NOV/2 = 3, Davidson is turned off, overwriting
// the true set before the call, and all 7 roots are taken.
TEST(SetMsk, TakeAllAsksForTheWholeSpace) {
  int4 n = 0, reduceIter = 0, maxSubspace = 200, maxdav = 0, nroots = 0, nfac = 0;
  bool usedav = true;
  setmsk(false, n, 1, reduceIter, 1, 7, true, maxdav, maxSubspace, false, nroots, usedav, nfac);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(nroots, 7);
  EXPECT_FALSE(usedav);
}

TEST(ExcOpt, BlocksDefaultsAndMethodFlags) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int4>> iop;
    bool dft;
    real8 fachfx;
    int4 iblk, naabb, nab, nba, iroot, transProps, spinSel;
    bool stab, rpa, scal, nonher;
    real8 thresh;
  };
  // The IBlk digits split into units, tens and hundreds: 331 is NAABB 1, NAB 3, NBA 3. A hybrid
  // with FacHFX 0.2 is RPA and non-Hermitian. A pure functional with IOp(70) = 2 is scaled and
  // therefore not NonHer. A stability run turns RPA off even with a functional.
  const Case cases[] = {
      {"defaults", {}, false, 0, 3, 3, 0, 0, 1, 2, 1, false, false, false, false, 1e-4},
      {"IOp(42) = -2: in-core <AA,BB>", {{42, -2}}, false, 0, 2, 2, 0, 0, 1, 2, 1, false, false, false, false, 1e-4},
      {"IOp(42) = 4", {{42, 4}}, false, 0, 4, 4, 0, 0, 1, 2, 1, false, false, false, false, 1e-4},
      {"IOp(42) = 30: <AB> alone", {{42, 30}}, false, 0, 30, 0, 3, 0, 1, 2, 1, false, false, false, false, 1e-4},
      {"IOp(42) = 331", {{42, 331}}, false, 0, 331, 1, 3, 3, 1, 2, 1, false, false, false, false, 1e-4},
      {"stability: IOp(44) -1, both spins", {{8, -1}}, false, 0, 3, 3, 0, 0, -1, -1, 2, true, false, false, false,
       1e-4},
      {"gradient tightens the threshold", {{15, 1}}, false, 0, 3, 3, 0, 0, 1, 2, 1, false, false, false, false, 1e-6},
      {"IOp(9) = 8", {{9, 8}}, false, 0, 3, 3, 0, 0, 1, 2, 1, false, false, false, false, 1e-8},
      {"IOp(70) = 1: RPA", {{70, 1}}, false, 0, 3, 3, 0, 0, 1, 2, 1, false, true, false, true, 1e-4},
      {"hybrid functional: RPA", {}, true, 0.2, 3, 3, 0, 0, 1, 2, 1, false, true, false, true, 1e-4},
      {"pure functional, IOp(70) = 2: scaled", {{70, 2}}, true, 0, 3, 3, 0, 0, 1, 2, 1, false, true, true, false,
       1e-4},
      {"functional, IOp(70) = -1: Tamm-Dancoff", {{70, -1}}, true, 0.2, 3, 3, 0, 0, 1, 2, 1, false, false, false,
       false, 1e-4},
      {"functional in a stability run: no RPA", {{8, -2}}, true, 0, 3, 3, 0, 0, -2, -1, 2, true, false, false, false,
       1e-4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // IOpRec{} starts with every word 0, so only the listed IOps differ from the defaults.
    IOpRec iop{};
    for (auto [n, v] : c.iop) iop(n) = v;
    const ExcOpt o = excopt(iop, c.dft, c.fachfx);
    EXPECT_EQ(o.IBlk, c.iblk);
    EXPECT_EQ(o.NAABB, c.naabb);
    EXPECT_EQ(o.NAB, c.nab);
    EXPECT_EQ(o.NBA, c.nba);
    EXPECT_EQ(o.IRoot, c.iroot);
    EXPECT_EQ(o.TransProps, c.transProps);
    EXPECT_EQ(o.SpinSel, c.spinSel);
    EXPECT_EQ(o.DoStab, c.stab);
    EXPECT_EQ(o.DoRPA, c.rpa);
    EXPECT_EQ(o.DoScal, c.scal);
    EXPECT_EQ(o.NonHer, c.nonher);
    EXPECT_DOUBLE_EQ(o.Thresh, c.thresh);
    EXPECT_LE(o.PrtThr, 1e-4);
    EXPECT_EQ(o.Err, "");
  }
}

TEST(ExcOpt, RefusedValues) {
  IOpRec iop{};
  // Each bad value is reset to a valid one before the next is set, since excopt reports only the
  // first failing check.
  iop(48) = 4;
  EXPECT_EQ(excopt(iop, false, 0).Err,
            "Spin selection IOp(48)=4 is none of 1 (singlets), 2 (singlets and triplets) and 3 (triplets).");
  iop(48) = 0;
  // A negative threshold leaves Thresh at its default but is still refused.
  iop(9) = -2;
  EXPECT_EQ(excopt(iop, false, 0).Err, "Convergence threshold IOp(9)=-2 is negative.");
  // The relaxed density: 0, 1 (with the two-particle density) or 2 (without
  // it), and for CIS states of Hartree-Fock alone.
  iop(9) = 0;
  for (int v : {1, 2}) {
    iop(18) = v;
    EXPECT_EQ(excopt(iop, false, 0).Err, "");
    EXPECT_EQ(excopt(iop, false, 0).IRelax, v);
  }
  for (int v : {3, -1}) {
    iop(18) = v;
    EXPECT_EQ(excopt(iop, false, 0).Err,
              "Relaxed-density option IOp(18)=" + std::to_string(v) + " is none of 0, 1 and 2.");
  }
  // IOp(70) = 1 makes the run RPA, which the relaxed density forbids even without a functional.
  iop(18) = 2;
  iop(70) = 1;
  EXPECT_EQ(excopt(iop, false, 0).Err,
            "The relaxed density IOp(18)=2 is for the CIS states of a Hartree-Fock reference only.");
  iop(70) = 0;
  iop(18) = 1;
  const std::string only = "The relaxed density IOp(18)=1 is for the CIS states of a Hartree-Fock reference only.";
  iop(70) = 1;  // TDHF
  EXPECT_EQ(excopt(iop, false, 0).Err, only);
  iop(70) = 0;
  iop(8) = -2;  // stability
  EXPECT_EQ(excopt(iop, false, 0).Err, only);
  iop(8) = 0;
  // With IOp(8) back at 0, the functional alone is enough to refuse the relaxed density.
  EXPECT_EQ(excopt(iop, true, 0.2).Err, only);
}

// Options that each stand but not together: the CIS-MP2 correction, the
// gradient terms, the densities between excited states and the spin-flip
// blocks refused beside a method that lacks them, and allowed with CI
// singles of a Hartree-Fock reference.
TEST(ExcOpt, RefusedCombinations) {
  const std::string mp2 = "The CIS-MP2 correction (IOp(23)=1) is for CI-singles states alone.",
                    mp2m = "The CIS-MP2 correction (IOp(23)=-1) is for CI-singles states alone.",
                    grad = "The gradient terms of TDDFT states (IOp(15)) are not available in this build.",
                    flip = "The spin-flip blocks <AB> and <BA> (IOp(42)=33) are solved for CI singles only, not "
                           "for TDHF, TDDFT or the stability analysis.",
                    trden = RhoRPA;
  // Every case calls excopt with FacHFX 0.2, so a functional here is a hybrid and runs as RPA
  // unless IOp(70) = -1. IOp(23) = 2 passes beside a functional because only |IOp(23)| = 1 is
  // refused. IOp(44) = 3 with the Tamm-Dancoff form passes because RPA is off.
  struct Combo {
    std::vector<std::pair<int, int4>> set;  // (n, IOp(n))
    bool dft;
    std::string err;
  } cases[] = {
      {{{23, 1}}, false, ""},          {{{23, 1}}, true, mp2},          {{{23, -1}, {70, 1}}, false, mp2m},
      {{{23, 1}, {8, -1}}, false, mp2}, {{{23, 2}}, true, ""},           {{{15, 1}}, false, ""},
      {{{15, 1}}, true, grad},          {{{42, 33}}, false, ""},         {{{42, 33}}, true, flip},
      {{{42, 33}, {70, 1}}, false, flip}, {{{42, 33}, {8, -1}}, false, flip},
      // Densities between excited states: CI singles (and the Tamm-Dancoff
      // form of TDDFT) only, refused before the solve.
      {{{44, 3}}, false, ""},           {{{44, 3}, {70, 1}}, false, trden}, {{{44, 4}}, true, trden},
      {{{44, 3}, {70, -1}}, true, ""},
  };
  for (const Combo& c : cases) {
    IOpRec iop{};
    for (const auto& [n, v] : c.set) iop(n) = v;
    // The failure message names only the first IOp of each case.
    EXPECT_EQ(excopt(iop, c.dft, 0.2).Err, c.err) << "IOp(" << c.set[0].first << ")=" << c.set[0].second
                                                  << (c.dft ? " with a functional" : "");
  }
}

TEST(CISFNr, ClosedOpenAndStability) {
  std::array<int4, 50> b{};
  // Index 44 lies outside the words CISFNr writes (0-31 and 40-42), so it must keep 77.
  b[44] = 77;  // left as it is
  CISFiles f = CISFNr(0, false, b);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[30], 31);
  EXPECT_EQ(b[31], 0);
  EXPECT_EQ(b[40], 2981);
  EXPECT_EQ(b[42], 2979);
  EXPECT_EQ(b[44], 77);
  // For a closed shell, BA and BB repeat the AB and AA numbers, and MatA is BuckNr[1] = 2, shared
  // by MatB.
  EXPECT_EQ(f.BA, 2998);
  EXPECT_EQ(f.BB, 2999);
  EXPECT_EQ(f.MatA, 2);
  EXPECT_EQ(f.MatB, 2);
  // For an open shell with stability, the beta blocks get their own numbers and the matrices get
  // IRwSsMA and IRwSsMB.
  f = CISFNr(1, true, b);
  EXPECT_EQ(f.BA, 2997);
  EXPECT_EQ(f.BB, 2996);
  EXPECT_EQ(f.MatA, 2994);
  EXPECT_EQ(f.MatB, 2995);
}

}  // namespace
}  // namespace mrv
