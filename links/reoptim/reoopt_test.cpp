/*
 * Checks the three decoders of link 918's inputs: the option bits taken from /IOp/, the column
 * card with its clamping rules case by case, the errors a bad card raises (captured as printed
 * text), and the word layout of the instability record.
 */
#include "reoopt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testing/errcapt.h"

namespace mrv {
namespace {

// A zeroed IOp leaves every flag off; 1 and 2 in IOp(14) set Card and OneRot one at a time, and 3
// sets both.
TEST(ReoOpt, Options) {
  IOpRec iop{};
  ReoOpt o = reoopt(iop);
  EXPECT_FALSE(o.Card || o.OneRot || o.NoRed || o.PrtJ);
  iop(14) = 1;
  o = reoopt(iop);
  EXPECT_TRUE(o.Card);
  EXPECT_FALSE(o.OneRot);
  iop(14) = 2;
  o = reoopt(iop);
  EXPECT_FALSE(o.Card);
  EXPECT_TRUE(o.OneRot);
  iop(14) = 3, iop(17) = 1, iop(31) = 1, iop(33) = -1, iop(34) = 5;
  o = reoopt(iop);
  EXPECT_TRUE(o.Card && o.OneRot && o.NoRed && o.PrtJ);
  EXPECT_EQ(o.IPrint, -1);
  EXPECT_EQ(o.IPrt34, 5);
}

// The card's fields right-justified in their columns (1-2, 3-4, 5-10,
// 11-30, 31-50).
std::string card(const char* MinPt, const char* MaxPt, const char* MaxSrc = "", const char* Tau = "",
                 const char* SymCrt = "") {
  // Left-pads each field with blanks to its width, so an empty field stays all blank.
  auto pad = [](const char* F, std::size_t W) { return std::string(W - std::strlen(F), ' ') + F; };
  return pad(MinPt, 2) + pad(MaxPt, 2) + pad(MaxSrc, 6) + pad(Tau, 20) + pad(SymCrt, 20);
}

// The card's fields and their rules, applied in order (MaxPt, MinPt,
// MinPt <= MaxPt, MaxSrc, Tau, SymCrt).
TEST(ReoOpt, ParameterCard) {
  struct Case {
    std::string card;
    int4 minpt, maxpt, maxsrc;
    real8 tau, symcrt;
  };
  // MinPt 1 is raised to 2, MaxPt 12 is capped at 10, MinPt 9 drops to MaxPt 5, negative Tau and
  // SymCrt keep 0.25 and 1e-7, and the empty string reads like a blank card.
  const Case cases[] = {
      {"", 2, 10, 15, 0.25, 1.0e-7},
      {card("1", ""), 2, 10, 15, 0.25, 1.0e-7},
      {card("4", "6", "20", "0.1", "1.0D-5"), 4, 6, 20, 0.1, 1.0e-5},
      {card("", "12"), 2, 10, 15, 0.25, 1.0e-7},
      {card("9", "5"), 5, 5, 15, 0.25, 1.0e-7},
      {card("", "", "", "-1.0", "-3.0"), 2, 10, 15, 0.25, 1.0e-7},
      {card("", "", "", "0.125"), 2, 10, 15, 0.125, 1.0e-7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    const SrchPar p = srchpar(&c.card);
    EXPECT_EQ(p.MinPt, c.minpt);
    EXPECT_EQ(p.MaxPt, c.maxpt);
    EXPECT_EQ(p.MaxSrc, c.maxsrc);
    EXPECT_DOUBLE_EQ(p.Tau, c.tau);
    EXPECT_DOUBLE_EQ(p.SymCrt, c.symcrt);
  }
  const SrchPar d = srchpar(nullptr);
  EXPECT_EQ(d.MaxPt, 10);
  EXPECT_DOUBLE_EQ(d.Tau, 0.25);
  // Too few points for a fit, negative counts, a field that is no number.
  for (const std::string& bad : {card("2", "2"), card("-1", ""), card("", "", "-4"), card("", "", "", "x")}) {
    SCOPED_TRACE(bad);
    // errcapt gathers what srchpar prints as it ends the link; each message must name the
    // parameter card.
    const std::string out = errcapt([&] { srchpar(&bad); });
    EXPECT_NE(out.find("parameter card"), std::string::npos) << out;
  }
}

TEST(ReoOpt, InstabilityRecord) {
  // SkipB's word is 3, which is odd, so that spin space is skipped. Words 8 and 9 are overwritten
  // below with Curv's bytes. Word 10 gives NewSCF 1.
  int4 w[12] = {14, 1, 5, 2, 2, 0, 3, 0, 0, 0, 1, 0};
  const real8 curv = -0.75;
  std::memcpy(w + 8, &curv, sizeof curv);
  const InstRec r = instrec(w);
  EXPECT_EQ(r.NVec, 14);
  EXPECT_EQ(r.NOcA, 1);
  EXPECT_EQ(r.NViA, 5);
  EXPECT_EQ(r.NOcB, 2);
  EXPECT_EQ(r.NViB, 2);
  EXPECT_FALSE(r.SkipA);
  EXPECT_TRUE(r.SkipB);
  EXPECT_EQ(r.NewSCF, 1);
  EXPECT_DOUBLE_EQ(r.Curv, -0.75);
}

}  // namespace
}  // namespace mrv
