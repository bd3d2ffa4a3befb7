#include "cycctl.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "testing/testrwf.h"
#include "util/rwf/ilsw.h"

namespace mrv {
namespace {

class CycCtlTest : public ::testing::Test {
 protected:
  TestRwf rwf;
  void SetUp() override { ilsw(3, IRwSw, 0); }
  int4 sw5() {
    int4 v = -1;
    ilsw(2, 5, v);
    return v;
  }
};

// The settings the tests start from: a single point's, without
// incremental formation.
SCFOpt opts() {
  SCFOpt o;
  o.Incr = false;
  return o;
}

// One iteration's decisions, with the output they print.
struct Step {
  CycOut out;
  std::string log;
};
Step step(CycCtl& c, int n, bool conv, real8 rms, int4& icount, real8 e = -1.0, bool extrap = false) {
  testing::internal::CaptureStdout();
  if (!extrap) ++c.NNonEx;
  Step s{cycdec(c, n, conv, extrap, rms, e, false, icount), ""};
  s.log = testing::internal::GetCapturedStdout();
  c.Diag = true;
  return s;
}

TEST(CycCtlRules, PseudoDiagonalisationSchedule) {
  // IOp(16) = -4: the standard diagonaliser when the DIIS count is 0, 1, 5,
  // 9, ...; positive choices stand.
  const int4 want[10] = {1, 1, 3, 3, 3, 1, 3, 3, 3, 1};
  for (int4 k = 0; k < 10; ++k) EXPECT_EQ(idiagc(-4, k), want[k]) << k;
  EXPECT_EQ(idiagc(1, 7), 1);
  EXPECT_EQ(idiagc(2, 7), 2);
  // IOp(16) = -1: a standard diagonalisation every cycle, not never.
  for (int4 k = 0; k < 10; ++k) EXPECT_EQ(idiagc(-1, k), 1) << k;
}

TEST(CycCtlRules, AnnealingOfTheTemperature) {
  // T0 = 3000 K over 10 cycles: 300 K less per cycle to 0 at cycle 11 with
  // scheme 2, 150 K per cycle with scheme 1 (twice the cycles).
  real8 t2 = 3000.0, t1 = 3000.0;
  for (int n = 1; n <= 22; ++n) {
    t2 = anneal(t2, 3000.0, 10, n, 2);
    t1 = anneal(t1, 3000.0, 10, n, 1);
    EXPECT_DOUBLE_EQ(t2, std::max(0.0, 3000.0 - 300.0 * (n - 1))) << n;
    EXPECT_DOUBLE_EQ(t1, std::max(0.0, 3000.0 - 150.0 * (n - 1))) << n;
  }
  EXPECT_DOUBLE_EQ(anneal(500.0, 3000.0, 0, 3, 2), 500.0);  // no annealing
}

TEST(CycCtlRules, OccupationSchemeFromTheGaps) {
  struct {
    int4 iocc, n, nae, m;
    real8 ga, gb;
    int4 want;
  } cases[] = {
      {0, 1, 2, 4, 0.10, 0.10, 2},    // first cycle: no energies yet
      {0, 2, 2, 4, 0.10, 0.10, 1},    // both gaps in range
      {0, 2, 2, 4, 0.02, 0.10, 2},    // one gap below 0.03
      {0, 2, 2, 4, 0.25, 0.125, 1},   // one of them at most 0.15
      {0, 2, 2, 4, 0.25, 0.1875, 2},  // both large
      {0, 2, 4, 4, 0.10, 0.10, 2},    // no virtual orbital
      {-1, 2, 2, 4, 0.10, 0.10, -1},  // the option stands
      {4, 1, 2, 4, 0.10, 0.10, 4},
  };
  for (const auto& c : cases) {
    const real8 ea[4] = {-1.0, -0.5, -0.5 + c.ga, 1.0}, eb[4] = {-1.0, -0.4, -0.4 + c.gb, 1.0};
    EXPECT_EQ(occsch(c.iocc, c.n, c.nae, c.m, ea, eb), c.want) << c.ga << " " << c.gb;
  }
}

// Accuracy mode 4 with an RMS criterion of 1.0D-8: stage 0 converges
// against 1.0D-5 and 1.0D-3, the message prints 1.0D-05, and the full-
// accuracy stage starts with a DIIS restart and a cleared point counter.
TEST_F(CycCtlTest, ReducedAccuracyStageConverges) {
  SCFOpt oc = opts();
  oc.IAcc = 4;
  oc.CrRed = 1.0e-5;
  CycCtl c(oc);
  c.start();
  EXPECT_EQ(c.Stage, 0);
  EXPECT_DOUBLE_EQ(c.CurRMS, 1.0e-5);
  EXPECT_DOUBLE_EQ(c.CurMax, 1.0e-3);
  int4 icount = 5;
  EXPECT_EQ(step(c, 1, false, 2.0, icount).out, CycOut::Go);
  EXPECT_EQ(step(c, 2, false, 1e-3, icount).out, CycOut::Go);
  Step s = step(c, 3, true, 5e-6, icount);
  EXPECT_EQ(s.out, CycOut::Go);
  EXPECT_EQ(s.log, " Initial convergence to 1.0D-05 achieved.  Increase integral accuracy.\n");
  EXPECT_EQ(c.Stage, 1);
  EXPECT_DOUBLE_EQ(c.CurRMS, 1.0e-8);
  EXPECT_DOUBLE_EQ(c.CurMax, 1.0e-6);
  EXPECT_EQ(c.NDIIS, -1);
  EXPECT_EQ(icount, 0);
  EXPECT_EQ(c.StgBeg, 2);
  EXPECT_TRUE(c.First);
  EXPECT_EQ(step(c, 4, false, 1e-6, icount).out, CycOut::Go);
  EXPECT_EQ(c.NDIIS, 2);  // counted from the restart
  EXPECT_FALSE(c.First);
  EXPECT_EQ(step(c, 5, true, 1e-9, icount).out, CycOut::Converged);
}

// With K = 64 the "too long" test fires at cycle 21 (K/3); a density change
// that does not improve for two cycles is a problem.
TEST_F(CycCtlTest, ReducedAccuracyStageGivesUp) {
  SCFOpt oc = opts();
  oc.IAcc = 3;
  oc.CrRed = 1.0e-8;
  CycCtl c(oc);
  c.start();
  int4 icount = 0;
  real8 rms = 1.0;
  for (int n = 1; n < 21; ++n) {
    rms *= 0.9;
    ASSERT_EQ(step(c, n, false, rms, icount).log, "") << n;
    ASSERT_EQ(c.Stage, 0);
  }
  Step s = step(c, 21, false, rms * 0.9, icount);
  EXPECT_EQ(s.log,
            " Failed to achieve initial convergence to 1.0D-08 in 21 cycles.\n Switch to full accuracy anyway.\n");
  EXPECT_EQ(c.Stage, 1);


  SCFOpt od = opts();
  od.IAcc = 4;
  od.CrRed = 1.0e-5;
  CycCtl d(od);
  d.start();
  step(d, 1, false, 2.0, icount);
  step(d, 2, false, 0.1, icount);
  EXPECT_EQ(step(d, 3, false, 0.2, icount).log, "");
  EXPECT_EQ(step(d, 4, false, 0.15, icount).log,
            " Problem detected with inexpensive integrals.\n Switching to full accuracy and repeating last cycle.\n");
  EXPECT_EQ(d.Stage, 1);
}

// A final iteration (IOp(20) = 1): convergence in stage 1 leads to stage 2,
// where the next convergence ends the SCF; a stage 2 that does not converge
// within five cycles fails with its message and switch 5.
TEST_F(CycCtlTest, FinalIteration) {
  SCFOpt oc = opts();
  oc.Final = true;
  CycCtl c(oc);
  c.start();
  int4 icount = 0;
  step(c, 1, false, 2.0, icount);
  EXPECT_EQ(step(c, 2, true, 1e-9, icount).out, CycOut::Go);
  EXPECT_EQ(c.Stage, 2);
  EXPECT_FALSE(c.UseDIIS);  // no DIIS in the final iteration with IOp(20)
  EXPECT_EQ(step(c, 3, true, 1e-9, icount).out, CycOut::Converged);


  SCFOpt od = opts();
  od.Final = true;
  CycCtl d(od);
  d.start();
  step(d, 1, false, 2.0, icount);
  step(d, 2, true, 1e-9, icount);
  for (int n = 3; n <= 5; ++n) EXPECT_EQ(step(d, n, false, 1e-7, icount).out, CycOut::Go);
  EXPECT_EQ(sw5(), 0);
  Step s = step(d, 6, false, 1e-7, icount);
  EXPECT_EQ(s.out, CycOut::Failed);
  EXPECT_EQ(s.log, " >>>>>>>>>> Final iteration diverged -- try SCF=NoFinal.\n");
  EXPECT_EQ(sw5(), 1);
}

// The end test of a converged density in the full-accuracy stage: the SCF
// ends, unless a final iteration is asked for (IOp(20) = 1) or the solvent
// field is updated in stage 2 only (|IOp(40)|/10000 above 2), which lead to
// the final iteration.  Variable accuracy with incremental formation ends as
// any other mode does.
TEST_F(CycCtlTest, EndTestInTheFullAccuracyStage) {
  const struct {
    const char* what;
    int4 iacc;
    bool incr, fin;
    int4 fldup;
    CycOut want;
  } cases[] = {
      {"exact integrals", 1, false, false, 0, CycOut::Converged},
      {"incremental", 1, true, false, 0, CycOut::Converged},
      {"variable accuracy, incremental", 2, true, false, 0, CycOut::Converged},
      {"variable accuracy, final iteration", 2, true, true, 0, CycOut::Go},
      {"reduced until the last iteration", 5, true, false, 0, CycOut::Converged},
      {"a final iteration", 1, false, true, 0, CycOut::Go},
      {"field updated in stages 1 and 2", 1, false, false, 2, CycOut::Converged},
      {"field updated in stage 2 only", 1, false, false, 3, CycOut::Go},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    SCFOpt oc = opts();
    oc.IAcc = t.iacc;
    oc.Incr = t.incr;
    oc.Final = t.fin;
    oc.FldUp = t.fldup;
    CycCtl c(oc);
    c.start();
    ASSERT_EQ(c.Stage, 1);
    int4 icount = 0;
    step(c, 1, false, 2.0, icount);
    EXPECT_EQ(step(c, 2, true, 1e-9, icount).out, t.want);
    if (t.want == CycOut::Go) {
      EXPECT_EQ(c.Stage, 2);
      EXPECT_EQ(step(c, 3, true, 1e-9, icount).out, CycOut::Converged);
    }
  }
}

// More than K cycles: the failure line and switch 5.
TEST_F(CycCtlTest, CycleLimit) {
  SCFOpt oc = opts();
  oc.MaxCyc = 3;
  CycCtl c(oc);
  c.start();
  int4 icount = 0;
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(step(c, n, false, 1.0, icount).out, CycOut::Go);
  Step s = step(c, 4, false, 1.0, icount);
  EXPECT_EQ(s.out, CycOut::Failed);
  EXPECT_EQ(s.log, " >>>>>>>>>> Convergence criterion not met.\n");
  EXPECT_EQ(sw5(), 1);
}

// Single-point cutoffs: an energy that falls by less than the criterion
// ends the SCF, never on the first cycle or after an extrapolation.
TEST_F(CycCtlTest, ConvergenceOnEnergy) {
  SCFOpt oc = opts();
  oc.SPCut = true;
  oc.CrE = 5e-5;
  CycCtl c(oc);
  c.start();
  int4 icount = 0;
  c.PrevE = -76.0;
  EXPECT_EQ(step(c, 1, false, 1.0, icount, -76.00001).out, CycOut::Go);
  EXPECT_EQ(step(c, 2, false, 1.0, icount, -76.00001, true).out, CycOut::Go);
  c.PrevE = -76.0;
  Step s = step(c, 3, false, 1.0, icount, -76.00001);
  EXPECT_EQ(s.out, CycOut::Converged);
  EXPECT_EQ(s.log, " Convergence on energy, delta-E=1.00D-05\n");
  c.PrevE = -76.0;
  EXPECT_EQ(step(c, 4, false, 1.0, icount, -75.99999).out, CycOut::Go);  // a rise is no convergence
}

// When DIIS has stalled: the errors of a DIIS run, oldest first.
TEST(DiisStall, TableOfRuns) {
  // The first twelve errors of CN (UHF/6-31G) from the superposed atoms.
  const std::vector<real8> cn = {1.08e-1, 1.22e-1, 1.69e-2, 1.96e-2, 1.82e-2, 1.80e-2,
                                 1.75e-2, 1.70e-2, 2.36e-2, 1.66e-2, 2.07e-2, 1.64e-2};
  // The SCF of I2 (UHF/def2-SVP) after a correction: near the saddle point
  // it started beside, then leaving it.
  const std::vector<real8> i2 = {2.65e-3, 8.55e-4, 1.42e-4, 1.40e-4, 1.42e-4, 1.43e-4,
                                 1.39e-4, 4.82e-4, 5.57e-4, 9.28e-4, 8.65e-4, 1.44e-3};
  std::vector<real8> conv, slow, tiny, grow;
  for (int i = 0; i < 2 * StallWin; ++i) {
    conv.push_back(0.1 * std::pow(0.5, i));  // halves every cycle
    slow.push_back(0.1 * std::pow(0.8, i));  // a slow DIIS that still converges
    tiny.push_back(i % 2 ? 1.5e-3 : 1.2e-3);  // stands still just above StallMin
    grow.push_back(1.0e-3 * (1.0 + i));       // diverges
  }
  const struct {
    const char* what;
    std::vector<real8> errs;
    bool stalled;
  } cases[] = {
      {"CN's run", cn, true},
      {"CN's run but its last cycle", std::vector<real8>(cn.begin(), cn.end() - 1), false},
      {"halving", conv, false},
      {"slow but converging", slow, false},
      {"standing still", tiny, true},
      {"standing still after an error below StallMin", [&] {
         std::vector<real8> e = tiny;
         e[2] = 0.9e-3;
         return e;
       }(), false},
      {"I2 after a correction", i2, false},
      {"diverging", grow, true},
      {"empty", {}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(diisstall(c.errs), c.stalled) << c.what;
}

}  // namespace
}  // namespace mrv
