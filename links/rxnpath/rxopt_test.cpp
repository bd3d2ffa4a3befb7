/*
 * Checks the option decoding, the control-parameter defaults, the expert switch and the path
 * layout against hand-worked cases. Each table row builds an option record with iops from (index,
 * value) pairs and runs rxopt or optdef. It then compares every decoded field, labelling failures
 * with the options that produced them. The last test fixes the layout lengths for 3 variables and
 * 3 cards and pins the stored positions of the /OptGrd/ integer words.
 */
#include "rxopt.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rxirc.h"
#include "rxlay.h"
#include "testing/iopset.h"

namespace mrv {
namespace {

// Rows cover the point limits with one and with both directions, the step-size forms and the
// IRCMax digits. For example, IOp(42) 401 with IOp(22) 1 reserves 401 rows, ends at 802 points and
// reports the one-direction limit.
TEST(RxOpt, PointsStepAndIrcMaxLimits) {
  const struct {
    std::vector<std::pair<int, int4>> iop;
    const char* limit;  // start of the message, "" none
    int maxpt, maxptt;
    real8 step;
    bool read, both;
    int nircmx, nextra;
  } cases[] = {
      {{}, "", 400, 12, 0.1, false, true, 0, 2},
      {{{42, 200}}, "", 400, 400, 0.1, false, true, 0, 2},
      {{{42, 201}},
       "Maximum of 200 points on each side exceeded\n Optimization stopped.",
       400,
       402,
       0.1,
       false,
       true,
       0,
       2},
      {{{42, 400}, {22, 1}}, "", 400, 800, 0.1, false, false, 0, 2},
      {{{42, 401}, {22, 1}},
       "Maximum of 400 points exceeded\n Optimization stopped.",
       401,
       802,
       0.1,
       false,
       false,
       0,
       2},
      {{{42, 450}, {22, 5}}, "Maximum of 400 points exceeded", 450, 900, 0.1, false, false, 0, 2},
      {{{42, 300}, {22, 3}}, "Maximum of 200 points on each side", 400, 600, 0.1, false, true, 0, 2},
      {{{22, 12}}, "", 400, 12, 0.1, false, false, 0, 2},  // IOp(22) 12: one direction, the first as 0
      {{{39, 25}}, "", 400, 12, 0.25, false, true, 0, 2},
      {{{39, -1}}, "", 400, 12, 0.0, true, true, 0, 2},
      {{{39, -1}, {35, 1}}, "", 400, 12, 0.0, false, true, 0, 2},
      {{{58, 1}, {49, 3}}, "", 400, 12, 0.1, false, true, 6, 3},
      {{{58, 2}, {49, 50}}, "", 400, 12, 0.1, false, true, 20, 3},
      {{{58, 21}}, "", 400, 12, 0.1, false, true, 6, 4},
      {{{58, 10}}, "", 400, 12, 0.1, false, true, 0, 3},
  };
  for (const auto& c : cases) {
    const RxOpt o = rxopt(iops(c.iop));
    const std::string at = "IOp(42) " + std::to_string(iops(c.iop)(42)) + " IOp(22) " +
                           std::to_string(iops(c.iop)(22)) + " IOp(58) " + std::to_string(iops(c.iop)(58));
    // Where the row gives a message, only its start is compared; an empty expectation requires no
    // message at all.
    if (*c.limit)
      EXPECT_TRUE(o.Limit.starts_with(c.limit)) << at << ": " << o.Limit;
    else
      EXPECT_EQ(o.Limit, "") << at;
    EXPECT_EQ(o.MaxPt, c.maxpt) << at;
    EXPECT_EQ(o.MaxPtT, c.maxptt) << at;
    EXPECT_DOUBLE_EQ(o.StepSz, c.step) << at;
    EXPECT_EQ(o.ReadStep, c.read) << at;
    EXPECT_EQ(o.BothSd, c.both) << at;
    EXPECT_EQ(o.NIRCMx, c.nircmx) << at;
    EXPECT_EQ(o.NExtra, c.nextra) << at;
  }
  // Dir keeps values 0 to 9 and turns anything outside that range into 0.
  EXPECT_EQ(rxopt(iops({{22, 12}})).Dir, 0);
  EXPECT_EQ(rxopt(iops({{22, 6}})).Dir, 6);
}

// IOp(10) 9 and -1 keep their values as Source and only set SrcBad, while 3 maps to 5 with a
// warning.
TEST(RxOpt, SourceOfTheSecondDerivativesAndMetric) {
  const struct {
    int4 iop10, source;
    bool warn, bad, triple;
  } cases[] = {{0, 5, false, false, false}, {1, 1, false, false, true},  {2, 2, false, false, false},
               {3, 5, true, false, true},   {4, 4, false, false, true},  {5, 5, false, false, true},
               {6, 6, false, false, true},  {7, 5, false, false, true},  {8, 8, false, false, false},
               {9, 9, false, true, false},  {-1, -1, false, true, false}};
  for (const auto& c : cases) {
    const RxOpt o = rxopt(iops({{10, c.iop10}}));
    EXPECT_EQ(o.Source, c.source) << c.iop10;
    EXPECT_EQ(o.SrcWarn, c.warn) << c.iop10;
    EXPECT_EQ(o.SrcBad, c.bad) << c.iop10;
    EXPECT_EQ(o.Triple, c.triple) << c.iop10;
  }
  // Metric keeps 0 to 3 and maps 4 and -1 to 0.
  for (const auto& [in, out] : std::vector<std::pair<int4, int4>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}})
    EXPECT_EQ(rxopt(iops({{44, in}})).Metric, out) << in;
  // NoCap: tens digit of IOp(9) 0 with a minimum sought, or 2.
  EXPECT_TRUE(rxopt(iops({})).NoCap);
  // A saddle-point search (IOp(5) 1) with tens digit 0 loses NoCap, and tens digit 2 restores it.
  // Tens digit 1 clears it even for a minimum.
  EXPECT_FALSE(rxopt(iops({{5, 1}})).NoCap);
  EXPECT_TRUE(rxopt(iops({{5, 1}, {9, 20}})).NoCap);
  EXPECT_FALSE(rxopt(iops({{9, 10}})).NoCap);
}

TEST(RxOpt, ControlParameterDefaultsAndOptions) {
  using namespace og;
  const struct {
    std::vector<std::pair<int, int4>> iop;
    int nvar;
    real8 convf, fmaxt, dxmax, dx0, eigmax, eigmin, fswtch;
    int nstep, nhist;
    bool prtf;
  } cases[] = {
      // Defaults: IOp(10) 0 keeps the trust radius at 0.1; 5 triples it.
      {{}, 3, 3.0e-4, 1.0e20, 0.1, 0.1, 250.0, 1.0e-4, 0.0, 20, -1, false},
      {{{10, 5}}, 3, 3.0e-4, 1.0e20, 0.3, 0.3, 250.0, 1.0e-4, 0.0, 20, -1, false},
      {{{10, 4}}, 3, 3.0e-4, 1.0e20, 0.3, 0.3, 250.0, 1.0e-4, 0.0, 20, 0, false},
      {{{10, 2}}, 30, 3.0e-4, 1.0e20, 0.1, 0.1, 250.0, 1.0e-4, 0.0, 40, -1, false},
      // IOp(39) scales the threshold with the step (the default step 0.1
      // written out, 10, keeps the default), IOp(7) replaces it; a negative
      // IOp(39) (step size from the input) leaves it.
      {{{39, 10}}, 3, 3.0e-4, 1.0e20, 0.1, 0.1, 250.0, 1.0e-4, 0.0, 20, -1, false},
      {{{39, 25}}, 3, 7.5e-4, 1.0e20, 0.1, 0.1, 250.0, 1.0e-4, 0.0, 20, -1, false},
      {{{39, 25}, {7, 50}}, 3, 5.0e-5, 1.0e20, 0.1, 0.1, 250.0, 1.0e-4, 0.0, 20, -1, false},
      {{{39, -1}}, 3, 3.0e-4, 1.0e20, 0.1, 0.1, 250.0, 1.0e-4, 0.0, 20, -1, false},
      // IOp(8) after the printed value; IOp(14), (15), (16), (17).
      {{{10, 6}, {8, 15}, {14, 3}}, 3, 3.0e-4, 1.0e20, 0.15, 0.3, 250.0, 1.0e-4, 3.0e-4, 20, -1, false},
      {{{15, 5}, {16, 100}, {17, 50}}, 3, 3.0e-4, 0.5, 0.1, 0.1, 100.0, 0.02, 0.0, 20, -1, true},
      {{{15, 5}, {21, 1}}, 3, 3.0e-4, 1.0e20, 0.1, 0.1, 250.0, 1.0e-4, 0.0, 20, -1, false},
      {{{33, 1}}, 3, 3.0e-4, 1.0e20, 0.1, 0.1, 250.0, 1.0e-4, 0.0, 20, -1, true},
      // IOp(6), capped at MaxStp (100 for 3 variables).
      {{{6, 7}}, 3, 3.0e-4, 1.0e20, 0.1, 0.1, 250.0, 1.0e-4, 0.0, 7, -1, false},
      {{{6, 150}}, 3, 3.0e-4, 1.0e20, 0.1, 0.1, 250.0, 1.0e-4, 0.0, 100, -1, false},
  };
  for (const auto& c : cases) {
    const IOpRec iop = iops(c.iop);
    real8 dx0 = 0.0;
    bool prtf = false;
    // MaxStp comes from rxsize, so the IOp(6) cap row sees 100 for 3 variables.
    const OptGrdRec g =
        optdef(iop, rxopt(iop), c.nvar, static_cast<int>(rxsize(c.nvar, 3, 400, 0, 2).MaxStp), dx0, prtf);
    std::string at;
    for (const auto& [n, v] : c.iop) at += " IOp(" + std::to_string(n) + ")=" + std::to_string(v);
    EXPECT_DOUBLE_EQ(g.R[ConvF], c.convf) << at;
    EXPECT_DOUBLE_EQ(g.R[FMAXT], c.fmaxt) << at;
    EXPECT_DOUBLE_EQ(g.R[DXMaxT], c.dxmax) << at;
    EXPECT_DOUBLE_EQ(dx0, c.dx0) << at;
    EXPECT_DOUBLE_EQ(g.R[EigMax], c.eigmax) << at;
    EXPECT_DOUBLE_EQ(g.R[EigMin], c.eigmin) << at;
    EXPECT_DOUBLE_EQ(g.R[FSwtch], c.fswtch) << at;
    EXPECT_EQ(g.I[NStep], c.nstep) << at;
    EXPECT_EQ(g.I[NHist], c.nhist) << at;
    EXPECT_EQ(g.I[MaxHst], c.nvar + 1) << at;
    EXPECT_EQ(prtf, c.prtf) << at;
    EXPECT_DOUBLE_EQ(g.R[ETol], 1.0e-7);
    EXPECT_DOUBLE_EQ(g.R[EScal], 1.0);
  }
  // The expert switch scales the defaults: 0.1 becomes 1.0, 250 becomes 2500 and 1.0e-4 becomes
  // 1.0e-5.
  real8 dx0 = 0.0;
  bool prtf = false;
  OptGrdRec g = optdef(iops({}), rxopt(iops({})), 3, 100, dx0, prtf);
  expert(g);
  EXPECT_DOUBLE_EQ(g.R[DXMaxT], 1.0);
  EXPECT_DOUBLE_EQ(g.R[EigMax], 2500.0);
  EXPECT_DOUBLE_EQ(g.R[EigMin], 1.0e-5);
}

TEST(RxOpt, SizesAndTheRestartRecord) {
  // 3 variables, 3 cards, no IRCMax: the layout's lengths.
  const RxSize s = rxsize(3, 3, 400, 0, 2);
  EXPECT_EQ(s.NTT, 6);
  EXPECT_EQ(s.MaxStp, 100);
  EXPECT_EQ(s.NHs, 101);
  EXPECT_EQ(s.NCol, 11);
  EXPECT_EQ(s.LTab, 801 * 11);
  EXPECT_EQ(s.LSide, 2 * 6 + 18 + 2);
  EXPECT_EQ(s.NSum, 802);
  const RxLay l = rxlay(s);
  EXPECT_EQ(l.IStep, 0);
  // At two integers per word, 101 integers need 51 words before X.
  EXPECT_EQ(l.X, 51);
  // The record length counts block 1 and the listed path sizes: 24 + L1 + 12 + 6 + 8811 + 3 + 1 +
  // 32.
  EXPECT_EQ(l.L575, 24 + l.L1 + 4 * 3 + 6 + 801 * 11 + 3 + 1 + s.LSide);
  // Block 2 starts directly after block 1, with no gap.
  EXPECT_EQ(l.Frc, l.L1);
  EXPECT_GT(l.E3, l.E);
  // With 60 variables, 2 NVar = 120 exceeds the floor of 100.
  EXPECT_EQ(rxsize(60, 30, 400, 0, 2).MaxStp, 120);
  // The passes the link allows itself: 2 initialisation passes, 21 for
  // each of 12 points, the transition structure and the 2 (MaxHalf + 1)
  // points sought again on the two sides, and 2 NVar + 2.
  EXPECT_EQ(rxruns(1, 3, 20, 12, 0), 1 + 1 + (13 + 12) * 21 + 8);
  // /OptGrd/ as 575 stores it: the IRCMax flag is integer word 15 (records
  // of earlier builds hold it there), the words the path added since take
  // the free words 14, 16 and 17, within the 20 integers.
  EXPECT_EQ(og::IrcMxS + 1, 15);
  // Each og::Int enumerator plus one is its 1-based word in the stored record, and SdLast must
  // stay within the record's integer array.
  EXPECT_EQ(og::NPtSd + 1, 14);
  EXPECT_EQ(og::NHalf + 1, 16);
  EXPECT_EQ(og::SdLast + 1, 17);
  EXPECT_LE(og::SdLast + 1, static_cast<int>(sizeof(OptGrdRec{}.I) / sizeof(int4)));
}

}  // namespace
}  // namespace mrv
