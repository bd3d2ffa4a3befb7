#include "cissec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "secfix.h"
#include "sys/stop.h"

namespace mrv {
namespace {

TEST(CISSpn, MultiplicityCodeFromTheStateFile) {
  TestRwf rwf;
  struct Case {
    int4 flags;
    std::vector<int4> codes;
    int4 istate;
    bool avail;
    int4 code;  // starts at 7 so that "unchanged" shows
  } cases[] = {
      {3, {0, 2, -1}, 2, true, 2},   // densities and codes: the state's code
      {7, {0, 2, -1}, 3, true, -1},  // transition densities as well
      {2, {0, 2}, 1, true, -1},      // densities without codes: -1
      {1, {0, 2}, 2, false, 7},      // no densities: unavailable, code unchanged
      {3, {0, 2}, 3, false, 7},      // beyond the states
      {3, {0, 2}, 0, false, 7},      // no state 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << " " << c.istate);
    SecFix::state633(c.flags, c.codes);
    bool avail = !c.avail;
    int4 code = 7;
    std::vector<real8> buf(8);
    CISSpn(IRwCDn, avail, buf.data(), code, c.istate);
    EXPECT_EQ(avail, c.avail);
    EXPECT_EQ(code, c.code);
  }
  fileio(5, IRwCDn, 0, nullptr, 0);
  bool avail = true;
  int4 code = 0;
  real8 b[2];
  CISSpn(IRwCDn, avail, b, code, 1);  // no state file: a singlet to the phases
  EXPECT_FALSE(avail);
  EXPECT_EQ(code, 0);
}

// The states degenerate with a state, from link 914's energies (635) and,
// for a closed shell, its spin codes (633).
TEST(CISDeg, PartnersOfOneEnergyAndSpin) {
  TestRwf rwf;
  struct Case {
    const char* what;
    std::vector<real8> e;
    std::vector<int4> codes;
    int4 iunres, istate;
    std::vector<int4> want;
  } cases[] = {
      {"an E pair", {0.30, 0.40, 0.40 + 1e-9, 0.50}, {0, 0, 0, 0}, 0, 2, {3}},
      {"its other component", {0.30, 0.40, 0.40 + 1e-9, 0.50}, {0, 0, 0, 0}, 0, 3, {2}},
      {"a state alone", {0.30, 0.40, 0.40 + 1e-9, 0.50}, {0, 0, 0, 0}, 0, 1, {}},
      {"a T set", {0.40, 0.40, 0.40, 0.50}, {2, 2, 2, 2}, 0, 2, {1, 3}},
      {"a singlet and a triplet of one energy", {0.30, 0.40, 0.40}, {2, 2, 0}, 0, 2, {}},
      {"close but apart", {0.40, 0.40 + 2e-6}, {0, 0}, 0, 1, {}},
      {"an open shell's pair (no spin codes compared)", {0.40, 0.40}, {-1, -1}, 1, 2, {1}},
      {"a state beyond those stored", {0.40, 0.40}, {0, 0}, 0, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 635: the header (the roots stored, their length, sections for 5
    // roots), two vector sets of zeros, the energies.
    const int4 n = int4(c.e.size()), len = 3, w7 = 5;
    std::vector<real8> r(intowp(10) + 2 * w7 * len + w7, 0.0);
    int4 h[10] = {n, len, 0, 0, 0, 0, w7, 0, 0, 0};
    std::memcpy(r.data(), h, sizeof h);
    std::copy(c.e.begin(), c.e.end(), r.begin() + intowp(10) + 2 * w7 * len);
    xwrite(IRwCIS, r.data(), long(r.size()));
    SecFix::state633(3, c.codes);
    real8 e = -1.0;
    EXPECT_EQ(CISDeg(c.istate, c.iunres, 1e-6, e), c.want);
    EXPECT_EQ(e, c.istate <= n ? c.e[c.istate - 1] : 0.0);
  }
  fileio(5, IRwCIS, 0, nullptr, 0);
  real8 e = -1.0;
  EXPECT_TRUE(CISDeg(1, 0, 1e-6, e).empty());  // no results record
}

// The set-up over IOp(13): 585 cleared (NTT3 words; what lies behind them
// kept), 619 and 584 untouched, the accumulators there or not, the files
// sized per degree.
TEST(SecSetup, RecordsAndAccumulatorsFollowIOp13) {
  for (int4 iop13 : {0, 1, 10, 11}) {
    SCOPED_TRACE(iop13);
    SecFix f(2, 2, 5, 0);
    IOp(13) = iop13;
    SecFix::state633(3, {2});
    const std::vector<real8> p619(9 * 2 + 40, 3.5), f584(6, 1.5), f585(21 + 4, 2.5);
    xwrite(IRwPrp, p619.data(), long(p619.size()));
    xwrite(IRwFrc, f584.data(), long(f584.size()));
    xwrite(IRwFC, f585.data(), long(f585.size()));
    std::vector<real8> x(4000);
    SecCtx c;
    ASSERT_TRUE(secsetup(c, x.data(), long(x.size())));
    const std::vector<real8> fc = SecFix::rec(IRwFC);
    ASSERT_EQ(fc.size(), 25u);
    for (int k = 0; k < 21; ++k) EXPECT_EQ(fc[k], 0.0);
    for (int k = 21; k < 25; ++k) EXPECT_EQ(fc[k], 2.5);
    EXPECT_EQ(SecFix::rec(IRwPrp), p619);
    EXPECT_EQ(SecFix::rec(IRwFrc), f584);
    const bool nuc = iop13 != 10, fld = iop13 != 1;
    const int4 ndof = (fld ? 3 : 0) + (nuc ? 6 : 0);
    EXPECT_EQ(c.P.NDOF, ndof);
    EXPECT_EQ(c.IFPol != 0, fld);
    EXPECT_EQ(c.IFDD != 0, fld && nuc);
    EXPECT_EQ(c.IFFC != 0, nuc);
    if (c.IFPol != 0) { EXPECT_EQ(itqry(c.IFPol), 6); }
    if (c.IFDD != 0) { EXPECT_EQ(itqry(c.IFDD), 18); }
    if (c.IFFC != 0) { EXPECT_EQ(itqry(c.IFFC), 21); }
    EXPECT_EQ(itqry(c.DxIJA), 4L * ndof);
    EXPECT_EQ(itqry(c.DxABA), 9L * ndof);
    EXPECT_EQ(itqry(c.LaiA), 6L * ndof);
    EXPECT_EQ(itqry(c.SqF), 25L * ndof);
    EXPECT_EQ(c.DxIJB, c.DxIJA);  // closed shell: one set of block files
    EXPECT_EQ(c.Code, 2);         // a triplet: its own beta response vectors
    EXPECT_NE(c.TxB, c.TxA);
    EXPECT_EQ(c.O.FrozenCore, 0);
    EXPECT_EQ(c.AmpA, IRwCISA);
  }
}

TEST(SecSetup, NoDegreesOfFreedomTouchesNothing) {
  SecFix f(2, 2, 5, 0);
  IOp(13) = 100;
  const std::vector<real8> f585(21, 2.5);
  xwrite(IRwFC, f585.data(), 21);
  std::vector<real8> x(100);
  SecCtx c;
  EXPECT_FALSE(secsetup(c, x.data(), 100));
  EXPECT_EQ(SecFix::rec(IRwFC), f585);
}

// A frozen core in 914's window: IOp(17) becomes 4, the amplitudes are
// expanded over the full window (frozen columns zero), /Orb/ on the file
// stays that of 914 while the phases see the full window.
TEST(SecSetup, FrozenCoreExpandsTheAmplitudes) {
  SecFix f(1, 3, 6, 1);
  const std::vector<real8> orb0 = SecFix::rec(IRwOrb);
  std::vector<real8> x(4000);
  SecCtx c;
  ASSERT_TRUE(secsetup(c, x.data(), long(x.size())));
  EXPECT_EQ(c.O.FrozenCore, 4);
  EXPECT_EQ(c.NFC, 1);
  EXPECT_EQ(c.NOccAw, 2);  // the amplitude window as 914 left it
  EXPECT_EQ(c.NOccA, 3);   // the full window of the phases
  EXPECT_EQ(c.NVirA, 3);
  EXPECT_EQ(SecFix::rec(IRwOrb), orb0);
  ASSERT_NE(c.AmpA, IRwCISA);
  EXPECT_EQ(c.AmpB, c.AmpA);
  const std::vector<real8> t = SecFix::rec(IRwCISA), a = SecFix::rec(c.AmpA);
  ASSERT_EQ(a.size(), 9u);
  for (int v = 0; v < 3; ++v) {
    EXPECT_EQ(a[v], 0.0);  // the frozen core column
    EXPECT_EQ(a[3 + v], t[v]);
    EXPECT_EQ(a[6 + v], t[3 + v]);
  }
}

// IOp(17) 2 and 3 widen the window without expanding the amplitudes; 3
// alone leaves the widened /Orb/ on the file.
TEST(SecSetup, FrozenCoreModesTwoAndThree) {
  for (int4 mode : {2, 3}) {
    SCOPED_TRACE(mode);
    SecFix f(1, 3, 6, 1);
    IOp(17) = mode;
    const std::vector<real8> orb0 = SecFix::rec(IRwOrb);
    std::vector<real8> x(4000);
    SecCtx c;
    ASSERT_TRUE(secsetup(c, x.data(), long(x.size())));
    EXPECT_EQ(c.O.FrozenCore, mode);
    EXPECT_EQ(c.AmpA, IRwCISA);
    EXPECT_EQ(c.NOccAw, 3);  // saved after the widening
    OrbRec o{};
    xread(IRwOrb, o.data(), intowp(28));
    EXPECT_EQ(o(4), mode == 3 ? 3 : 2);
    if (mode == 2) { EXPECT_EQ(SecFix::rec(IRwOrb), orb0); }
  }
}

TEST(SecSetup, FrozenCoreWithNonCanonicalOrbitalsIsRefused) {
  for (int4 tp : {1, 4}) {
    SecFix f(1, 3, 6, 1);
    IOp(23) = tp;
    std::vector<real8> x(4000);
    SecCtx c;
    try {
      secsetup(c, x.data(), long(x.size()));
      ADD_FAILURE() << "no error end";
    } catch (const ErrorEnd& e) {
      EXPECT_NE(e.message.find("CisSec: bad mix of FC and IOrbTp."), std::string::npos) << e.message;
    }
  }
}

TEST(SecSetup, OnlyCISIsDone) {
  SecFix f(1, 1, 2, 0);
  IOp(12) = 3;
  std::vector<real8> x(100);
  SecCtx c;
  EXPECT_THROW(secsetup(c, x.data(), 100), ErrorEnd);
}

}  // namespace
}  // namespace mrv
