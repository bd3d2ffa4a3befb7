/*
 * Checks the array transfers against what can be observed: checksum values, trace and error lines
 * captured from stdout or through errcapt, and which tuples remain in the kit afterwards. Tests
 * without a fixture never reach the tuple space. GLinKit runs a kit so tuples can be put and read
 * back, and GLinUnit writes transfer-unit files in a temporary directory.
 */
#include "parallel/glin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "testing/errcapt.h"
#include "testing/kittest.h"
#include "util/formats/sequnit.h"

namespace mrv {
namespace {

TEST(Cksum, EveryChangedWordChangesIt) {
  std::vector<int4> a = {1, 2, 3, 4, 5, -6, 7, 0};
  const int4 base = cksum(8, a.data());
  // Dropping the trailing 0 still changes the result because each step multiplies by the prime,
  // even after an XOR with 0.
  EXPECT_EQ(cksum(7, a.data()) == base, false) << "the count is part of what is summed";
  for (int i = 0; i < 8; ++i)
    for (int4 d : {1, -1, 1 << 30}) {
      std::vector<int4> b = a;
      b[i] += d;
      EXPECT_NE(cksum(8, b.data()), base) << i << " " << d;
    }
  std::swap(a[0], a[1]);
  EXPECT_NE(cksum(8, a.data()), base) << "the order counts";
}

// Illegal actions, the trace line, and N = 0 need no tuple space: nothing
// of it is touched (the kit is off here, so a use of it would end the test).
TEST(GLin, NothingHappensForNoElementsWhateverTheAction) {
  int4 ia[1] = {0};
  real8 ra[1] = {0};
  testing::internal::CaptureStdout();
  // Actions 0 and 9 are illegal but never reached, because N at most 0 returns first; N -3 on
  // GLinLo and unit 7 on GLinRe show the same.
  for (int act : {1, 2, 3, 4, 0, 9}) {
    GLinIn(act, 6, 0, 1, 0, "Didar -- IntAry", ia, 0);
    GLinLo(act, 6, 0, 1, 0, "Didar -- LogAry", ia, -3);
    GLinRe(act, 6, 0, 1, 7, "Didar -- RelAry", ra, 0);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(GLin, TraceLine) {
  int4 ia[1] = {0};
  real8 ra[1] = {0};
  testing::internal::CaptureStdout();
  // IPrint 3 has bit 0 set and traces like 1, while IPrint 2 does not, so only three lines appear;
  // IPart is printed two wide and N twelve wide.
  GLinIn(1, 6, 1, 3, 0, "/IOp/", ia, 0);
  GLinLo(4, 6, 3, 12, 0, "Didar -- AllowP", ia, 0);
  GLinRe(2, 6, 1, 0, 0, "Results -- FocA", ra, 0);
  GLinRe(2, 6, 2, 0, 0, "no trace: bit 0 clear", ra, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " GLinIn:  IPart= 3 /IOp/                                    Act=1 Len=           0.\n"
            " GLinLo:  IPart=12 Didar -- AllowP                          Act=4 Len=           0.\n"
            " GLinRe:  IPart= 0 Results -- FocA                          Act=2 Len=           0.\n");
}

// With unit 0 the switch in glin names the routine in "Illegal Action in". With a nonzero unit,
// unitio rejects the action first with "Logic error in GLinIn.", even for GLinLo and GLinRe.
TEST(GLin, IllegalActions) {
  int4 ia[2] = {1, 2};
  real8 ra[2] = {1, 2};
  const struct {
    std::function<void()> call;
    const char* msg;
  } cases[] = {
      {[&] { GLinIn(5, 6, 0, 0, 0, "x", ia, 2); }, " Illegal Action in GLinIn.\n"},
      {[&] { GLinLo(0, 6, 0, 0, 0, "x", ia, 2); }, " Illegal Action in GLinLo.\n"},
      {[&] { GLinRe(-1, 6, 0, 0, 0, "x", ra, 2); }, " Illegal Action in GLinRe.\n"},
      {[&] { GLinIn(5, 6, 0, 0, 17, "x", ia, 2); }, " Logic error in GLinIn.\n"},
      {[&] { GLinLo(0, 6, 0, 0, -17, "x", ia, 2); }, " Logic error in GLinIn.\n"},
      {[&] { GLinRe(9, 6, 0, 0, 17, "x", ra, 2); }, " Logic error in GLinIn.\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(errcapt(c.call), c.msg);
}

using GLinKit = kit::KitRun;

TEST_F(GLinKit, PutReadTakeAndRemove) {
  std::vector<int4> ia = {3, 1, 4, 1, 5}, la = {-1, 0, 0, -1};
  std::vector<real8> ra = {0.5, -1.25, 1e300};
  GLinIn(1, 6, 0, 0, 0, "Didar -- IntAry", ia.data(), 5);
  GLinLo(1, 6, 0, 0, 0, "Didar -- LogAry", la.data(), 4);
  GLinRe(1, 6, 0, 0, 0, "Didar -- RelAry", ra.data(), 3);
  // A real array is summed as two integers an element.
  int4 ck = 0, n = 0;
  std::vector<real8> raw(3);
  // Reads the real tuple directly to see its leading integer, which must be the checksum over 6
  // words for 3 reals.
  kit::rd(name40("Didar -- RelAry"), {kit::fI(ck), kit::fRA(raw.data(), 3, n)});
  EXPECT_EQ(ck, cksum(6, reinterpret_cast<const int4*>(ra.data())));

  for (int reader = 0; reader < 2; ++reader) {  // a read leaves the tuple for the next one
    std::vector<int4> gi(5), gl(4);
    std::vector<real8> gr(3);
    // IPart only appears in trace and error lines; it takes no part in matching the tuple.
    GLinIn(2, 6, 0, reader, 0, "Didar -- IntAry", gi.data(), 5);
    GLinLo(2, 6, 0, reader, 0, "Didar -- LogAry", gl.data(), 4);
    GLinRe(2, 6, 0, reader, 0, "Didar -- RelAry", gr.data(), 3);
    EXPECT_EQ(gi, ia);
    EXPECT_EQ(gl, la);
    EXPECT_EQ(gr, ra);
  }
  std::vector<real8> gr(3);
  GLinRe(3, 6, 0, 0, 0, "Didar -- RelAry", gr.data(), 3);
  EXPECT_EQ(gr, ra);
  // rdp's result tells whether a tuple of that name is present, here used to confirm the take
  // removed it.
  EXPECT_FALSE(kit::rdp(name40("Didar -- RelAry"), {kit::fI(ck), kit::fRA(raw.data(), 3, n)})) << "taken";
  // Remove: returns at once whether or not a tuple is there.
  GLinIn(4, 6, 0, 0, 0, "Didar -- IntAry", ia.data(), 5);
  GLinIn(4, 6, 0, 0, 0, "Didar -- IntAry", ia.data(), 5);
  GLinRe(4, 6, 0, 0, 0, "Didar -- RelAry", ra.data(), 3);
  // Only the IntAry and RelAry tuples were removed; the LogAry tuple, put at the start and read
  // twice, is still there.
  EXPECT_FALSE(kit::rdp(name40("Didar -- IntAry"), {kit::fI(ck), kit::fIA(ia.data(), 5, n)}));
  EXPECT_TRUE(kit::rdp(name40("Didar -- LogAry"), {kit::fI(ck), kit::fLA(la.data(), 4, n)}));
}

TEST_F(GLinKit, NamesAreCutAtFortyCharacters) {
  const std::string forty(40, 'N');
  real8 put[2] = {1.5, 2.5}, got[2] = {0, 0};
  // Both names share the same first 40 characters, so the take with a different suffix finds the
  // tuple put under the first.
  GLinRe(1, 6, 0, 0, 0, forty + " one", put, 2);
  GLinRe(3, 6, 0, 0, 0, forty + " another", got, 2);
  EXPECT_EQ(got[1], 2.5);
  // One character less is another tuple.
  GLinRe(1, 6, 0, 0, 0, forty.substr(0, 39), put, 2);
  int4 ck = 0, n = 0;
  EXPECT_FALSE(kit::rdp(forty, {kit::fI(ck), kit::fRA(got, 2, n)}));
}

TEST_F(GLinKit, ACorruptedChecksumStopsWithTheMessage) {
  real8 vals[3] = {1.0, 2.0, 3.0}, got[3];
  // Flipping bit 4 of the good checksum makes the tuple's checksum wrong while its values stay
  // intact.
  const int4 good = cksum(6, reinterpret_cast<const int4*>(vals));
  const int4 bad = good ^ 0x10;
  kit::out(name40("Didar -- RelAry"), {kit::I(bad), kit::RA(vals, 3)});
  std::string out = errcapt([&] { GLinRe(3, 6, 0, 2, 0, "Didar -- RelAry", got, 3); });
  char want[200];
  std::snprintf(want, sizeof want,
                " Tuple checksum error for IPart= 2 tuple: Didar -- RelAry L=           6 Ck=%16X CkI=%16X.\n"
                " Error termination in TplChk.\n",
                static_cast<unsigned>(good), static_cast<unsigned>(bad));
  EXPECT_EQ(out, want);
}

TEST_F(GLinKit, AReceivedCountOtherThanExpectedStops) {
  int4 two[2] = {1, 2}, room[4] = {0, 0, 0, -9};
  GLinIn(1, 6, 0, 0, 0, "Short", two, 2);
  // Two elements arrive where three are expected, so the length error fires before any checksum
  // check.
  std::string out = errcapt([&] { GLinIn(3, 6, 0, 1, 0, "Short", room, 3); });
  EXPECT_EQ(out,
            " Tuple length error for IPart= 1 tuple: Short L=           3 received=           2.\n"
            " Error termination in tplerr.\n");
  int4 five[5] = {1, 2, 3, 4, 5};
  GLinIn(1, 6, 0, 0, 0, "Long", five, 5);
  // Five put into room for three also ends the call inside errcapt; the check that follows is on
  // element 3 of room.
  out = errcapt([&] { GLinIn(3, 6, 0, 1, 0, "Long", room, 3); });
  EXPECT_EQ(room[3], -9) << "nothing is stored past the expected count";
}

// Transfer units: what IAct 1 writes, IAct 2 reads back, formatted (positive
// unit) and unformatted (negative).
TEST(GLinUnit, RoundTrip) {
  // Unit 31 opens formatted and -31 unformatted, through seqopn's unit > 0 argument; the same
  // physical unit 31 serves both.
  testrun::TempDir tmp;
  for (int unit : {31, -31}) {
    SCOPED_TRACE(unit);
    const std::string f = (tmp.path() / ("u" + std::to_string(unit))).string();
    std::vector<int4> ia(12), la = {-1, 0, -1};
    // A repeating fraction, a tiny value, a large exponent and zero test the 17-digit text round
    // trip.
    std::vector<real8> ra = {1.0 / 3.0, -2.5e-300, 6.02214076e23, 0.0};
    for (int i = 0; i < 12; ++i) ia[i] = i * i - 50;
    ASSERT_TRUE(seqopn(31, f, unit > 0, SeqStatus::New));
    GLinIn(1, 6, 0, 0, unit, "Didar -- IntAry", ia.data(), 12);
    GLinLo(1, 6, 0, 0, unit, "Didar -- LogAry", la.data(), 3);
    GLinRe(1, 6, 0, 0, unit, "Didar -- RelAry", ra.data(), 4);
    seqcls(31);
    ASSERT_TRUE(seqopn(31, f, unit > 0, SeqStatus::Old));
    std::vector<int4> gi(12), gl(3);
    std::vector<real8> gr(4);
    // Actions 2, 3 and 4 are used on purpose: on a unit all three read alike, unlike in the tuple
    // space, where 4 receives nothing.
    GLinIn(2, 6, 0, 0, unit, "Didar -- IntAry", gi.data(), 12);
    GLinLo(3, 6, 0, 0, unit, "Didar -- LogAry", gl.data(), 3);
    GLinRe(4, 6, 0, 0, unit, "Didar -- RelAry", gr.data(), 4);
    seqcls(31);
    EXPECT_EQ(gi, ia);
    EXPECT_EQ(gl, la);
    EXPECT_EQ(gr, ra);
  }
}

}  // namespace
}  // namespace mrv
