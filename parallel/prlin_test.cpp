/*
 * Tests the value tables behind prlin1 and the shipping of inputs and results. The table tests
 * check that intary's words, LogAryVals, RelAryVals and value 48 place each of the 70 values
 * exactly once, each in an array of its kind. Shipping runs prlin1 and PrLin3 on the tuple space
 * and restores the globals /IOp/, /IO/ and MaxTyp after each test; ShippingUnit writes and reads
 * back the same data on a formatted and an unformatted transfer unit. filled and expectsame fill
 * every integer and real slot with a value of its own and compare slot by slot, so a value landing
 * in the wrong word shows.
 */
#include "parallel/prlin.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "morvane/records.h"
#include "parallel/glin.h"
#include "testing/errcapt.h"
#include "testing/kittest.h"
#include "util/formats/sequnit.h"

namespace mrv {
namespace {

TEST(PrLin1Tables, IntAryWordsHoldTheValuesInTheirOrder) {
  // Word by word: value numbers, 0 for the zero words, -1 for MaxTyp.
  std::vector<int> want = {1, 2, 0, 0, 3};
  for (int v = 5; v <= 26; ++v) want.push_back(v);
  for (int v : {29, 30, 31, 4, 27, 28, 46, 47}) want.push_back(v);
  for (int v = 50; v <= 65; ++v) want.push_back(v);
  for (int v : {68, 69, -1}) want.push_back(v);
  ASSERT_EQ(want.size(), 54u);
  for (int w = 1; w <= 54; ++w) EXPECT_EQ(intary(w), want[w - 1]) << "word " << w;
}

// where counts each value number over all four places; 70 keys, each with count 1, means no value
// is shipped twice or left out.
TEST(PrLin1Tables, EveryValueTravelsOnceInAnArrayOfItsType) {
  std::map<int, int> where;  // value -> times shipped
  for (int w = 1; w <= 54; ++w)
    if (intary(w) > 0) {
      ++where[intary(w)];
      EXPECT_EQ(prlin1kind(intary(w)), ValKind::Int) << intary(w);
    }
  for (int v : LogAryVals) {
    ++where[v];
    EXPECT_EQ(prlin1kind(v), ValKind::Log) << v;
  }
  for (int v : RelAryVals) {
    ++where[v];
    EXPECT_EQ(prlin1kind(v), ValKind::Real) << v;
  }
  ++where[48];
  EXPECT_EQ(prlin1kind(48), ValKind::Allow);
  ASSERT_EQ(where.size(), 70u);
  for (auto [v, n] : where) {
    EXPECT_EQ(n, 1) << v;
    EXPECT_TRUE(v >= 1 && v <= 70) << v;
  }
}

// Distinct values in every slot of its type.
PrLinVals filled() {
  PrLinVals v;
  for (int n = 1; n <= 70; ++n) switch (prlin1kind(n)) {
      case ValKind::Int:
        v.I[n] = 1000 + 7 * n;
        break;
      case ValKind::Log:
        v.L[n] = n % 3 == 0 ? -1 : 0;
        break;
      case ValKind::Real:
        v.R[n] = n + 0.125;
        break;
      case ValKind::Allow:
        for (int k = 0; k < 50; ++k) v.AllowP[k] = k % 2 ? -1 : 0;
    }
  return v;
}

// Compares only the member each value number lives in, since prlin1 reads no other.
void expectsame(const PrLinVals& A, const PrLinVals& B) {
  for (int n = 1; n <= 70; ++n) {
    switch (prlin1kind(n)) {
      case ValKind::Int:
        EXPECT_EQ(A.I[n], B.I[n]) << n;
        break;
      case ValKind::Log:
        EXPECT_EQ(A.L[n], B.L[n]) << n;
        break;
      case ValKind::Real:
        EXPECT_EQ(A.R[n], B.R[n]) << n;
        break;
      case ValKind::Allow:
        break;
    }
  }
  EXPECT_EQ(A.AllowP, B.AllowP);
}

class Shipping : public kit::KitRun {
 protected:
  // Restores the globals the tests change, with /IO/ set back to 5, 6, 7, so each test starts from
  // the same state.
  void TearDown() override {
    IOp = {};
    IO = IORec{5, 6, 7};
    B.MaxTyp = 0;
    KitRun::TearDown();
  }
};

TEST_F(Shipping, InputsRoundTripAndAreRemoved) {
  PrLinVals sent = filled();
  for (int i = 1; i <= 100; ++i) IOp(i) = i * 11;
  B.MaxTyp = 3;
  IO = IORec{15, 16, 17};
  prlin1(1, 0, 0, 0, sent);
  // Cleared before reading, so the checks below can only pass on what came through the tuple
  // space.
  IOp = {};
  B.MaxTyp = 0;
  IO = IORec{5, 6, 7};
  PrLinVals got;
  // Action 2 reads and leaves the tuples, and action 4 below then removes them.
  prlin1(2, 0, 1, 0, got);
  expectsame(got, sent);
  EXPECT_EQ(B.MaxTyp, 3);
  EXPECT_EQ(IOp(100), 1100);
  EXPECT_EQ(IO.IPunch, 17);
  // Action 4 removes the five arrays and takes the /IO/ tuple.
  prlin1(4, 0, 0, 0, got);
  int4 ck = 0, n = 0, io = 0, room[1];
  // Each array name is probed as an integer, a logical and a real array in turn, so a leftover
  // tuple of any of these types would be found.
  kit::Field anyreal{.ty = kit::Ty::RealArr, .formal = true, .dst = room, .n = 0, .got = &n};
  for (const char* name : {"Didar -- IntAry", "Didar -- LogAry", "Didar -- RelAry", "/IOp/", "Didar -- AllowP"})
    EXPECT_FALSE(kit::rdp(name40(name), {kit::fI(ck), kit::fIA(room, 0, n)}) ||
                 kit::rdp(name40(name), {kit::fI(ck), kit::fLA(room, 0, n)}) ||
                 kit::rdp(name40(name), {kit::fI(ck), anyreal}))
        << name;
  // The /IO/ tuple is taken by action 4, even though that action copies nothing back.
  EXPECT_FALSE(kit::rdp("Didar -- IO", {kit::fI(io), kit::fI(io), kit::fI(io)}));
}

// In the first case, without beta FocB and FocDB stay home, and counts of 0 drop CForce, Grid and
// FFXYZ; in the third case every count is 0, so only the status and the three scalars travel, even
// with DoBeta.
TEST_F(Shipping, ResultSetSkipsBetaAndEmptyArrays) {
  const struct {
    bool dobeta;
    int nfoc, ncforce, nfocd, nffxyz, ngrid;
    std::vector<std::string> there, absent;
  } cases[] = {
      {false,
       3,
       0,
       2,
       0,
       0,
       {"Results - Ex", "Results - Ec", "Results - EcTol", "Results -- FocA", "Results -- FocDA"},
       {"Results -- FocB", "Results -- FocDB", "Results -- CForce", "Results -- Grid", "Results -- FFXYZ"}},
      {true,
       3,
       6,
       2,
       9,
       4,
       {"Results -- FocA", "Results -- FocB", "Results -- CForce", "Results -- FocDA", "Results -- FocDB",
        "Results -- Grid", "Results -- FFXYZ"},
       {}},
      {true,
       0,
       0,
       0,
       0,
       0,
       {"Results - Ex", "Results - Ec", "Results - EcTol"},
       {"Results -- FocA", "Results -- FocB"}},
  };
  for (const auto& c : cases) {
    std::vector<real8> a(10, 1.5), got(10);
    real8 st = 4.5, ex = 1, ec = 2, tol = 3;
    // Every array shares one 10-element source of 1.5; no count here goes above 9.
    PrLin3(1, 6, 0, 4, 0, c.dobeta, c.nfoc, c.ncforce, c.nfocd, c.nffxyz, c.ngrid, st, ex, ec, tol, a.data(), a.data(),
           a.data(), a.data(), a.data(), a.data(), a.data());
    int4 ck = 0, n = 0;
    for (const std::string& s : c.there)
      EXPECT_TRUE(kit::rdp(name40(s), {kit::fI(ck), kit::fRA(got.data(), 10, n)})) << s;
    for (const std::string& s : c.absent)
      EXPECT_FALSE(kit::rdp(name40(s), {kit::fI(ck), kit::fRA(got.data(), 10, n)})) << s;
    real8 st2 = 0, ex2 = 0, ec2 = 0, tol2 = 0;
    // Action 3 takes everything back, so none of the named tuples is left afterwards; Ex, Ec and
    // EcTol sum to 1+2+3 = 6.
    PrLin3(3, 6, 0, 4, 0, c.dobeta, c.nfoc, c.ncforce, c.nfocd, c.nffxyz, c.ngrid, st2, ex2, ec2, tol2, got.data(),
           got.data(), got.data(), got.data(), got.data(), got.data(), got.data());
    EXPECT_EQ(st2, 4.5);
    EXPECT_EQ(ex2 + ec2 + tol2, 6.0);
    for (const std::string& s : c.there)
      EXPECT_FALSE(kit::rdp(name40(s), {kit::fI(ck), kit::fRA(got.data(), 10, n)})) << s;
  }
}

// Action 4 takes the status and removes the results without waiting for
// them: results that are there go, results that never came are no wait
// (the kit's deadline would end a wait with an error).  An action of no
// meaning is refused by the transfers.
TEST_F(Shipping, ActionFourRemovesTheResultsWithoutWaiting) {
  std::vector<real8> a(4, 2.5), got(4, 0.0);
  real8 st = 7.0, ex = 1, ec = 2, tol = 3;
  // Part 5 with DoBeta and NFoc 4 puts the status, the three scalars, FocA and FocB.
  PrLin3(1, 6, 0, 5, 0, true, 4, 0, 0, 0, 0, st, ex, ec, tol, a.data(), a.data(), nullptr, nullptr, nullptr, nullptr,
         nullptr);
  real8 st2 = 0, ex2 = 0, ec2 = 0, tol2 = 0;
  PrLin3(4, 6, 0, 5, 0, true, 4, 0, 0, 0, 0, st2, ex2, ec2, tol2, got.data(), got.data(), nullptr, nullptr, nullptr,
         nullptr, nullptr);
  EXPECT_EQ(st2, 7.0);
  int4 ck = 0, n = 0;
  for (const char* r : {"Results - Ex", "Results -- FocA", "Results -- FocB"})
    EXPECT_FALSE(kit::rdp(name40(r), {kit::fI(ck), kit::fRA(got.data(), 4, n)})) << r;
  // The status alone: nothing else to remove, and no wait for it.
  kit::out("Results - Status", {kit::I(6), kit::R(st)});
  // Counts of 2 name arrays that were never put, and action 4 still returns, with the status 7.0.
  PrLin3(4, 6, 0, 6, 0, true, 4, 2, 2, 2, 2, st2, ex2, ec2, tol2, got.data(), got.data(), got.data(), got.data(),
         got.data(), got.data(), got.data());
  EXPECT_EQ(st2, 7.0);
  // A fresh status for part 6, so that action 7 has one to take before the array transfers refuse
  // the action.
  kit::out("Results - Status", {kit::I(6), kit::R(st)});
  const std::string out = errcapt([&] {
    PrLin3(7, 6, 0, 6, 0, false, 4, 0, 0, 0, 0, st2, ex2, ec2, tol2, got.data(), nullptr, nullptr, nullptr, nullptr,
           nullptr, nullptr);
  });
  EXPECT_NE(out.find("Illegal Action in GLinRe."), std::string::npos) << out;
}

TEST_F(Shipping, DebugLine) {
  std::vector<real8> a(1);
  real8 st = 0, ex = 0, ec = 0, tol = 0;
  testing::internal::CaptureStdout();
  PrLin3(1, 6, 1, 12, 0, false, 0, 0, 0, 0, 0, st, ex, ec, tol, a.data(), a.data(), a.data(), a.data(), a.data(),
         a.data(), a.data());
  std::string out = testing::internal::GetCapturedStdout();
  // Only the first captured line is checked.
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), " PrLin3:  do status, IPart=12 Action=1.\n");
}

// The sub-process mode: the same data written on a transfer unit and read
// back, formatted and unformatted.
TEST(ShippingUnit, RoundTrip) {
  testrun::TempDir tmp;
  // 41 writes text lines and -41 raw records, both on unit 41; seqopn's third argument is true
  // only in the formatted case.
  for (int unit : {41, -41}) {
    SCOPED_TRACE(unit);
    const std::string f = (tmp.path() / ("u" + std::to_string(unit))).string();
    PrLinVals sent = filled();
    for (int i = 1; i <= 100; ++i) IOp(i) = -i;
    B.MaxTyp = 2;
    IO = IORec{5, 6, 7};
    std::vector<real8> foca = {0.1, 0.2, 0.3}, focb = {1.1, 1.2, 1.3};
    real8 st = -1.0, ex = 1.0 / 7.0, ec = 2.5, tol = 1e-12;
    ASSERT_TRUE(seqopn(41, f, unit > 0, SeqStatus::New));
    // Written with prlin1 and then PrLin3, and read back in the same order, because a unit is read
    // in sequence.
    prlin1(1, 0, 0, unit, sent);
    PrLin3(1, 6, 0, 0, unit, true, 3, 0, 0, 0, 0, st, ex, ec, tol, foca.data(), focb.data(), nullptr, nullptr, nullptr,
           nullptr, nullptr);
    seqcls(41);
    IOp = {};
    B.MaxTyp = 0;
    ASSERT_TRUE(seqopn(41, f, unit > 0, SeqStatus::Old));
    PrLinVals got;
    prlin1(3, 0, 0, unit, got);
    std::vector<real8> ga(3), gb(3);
    real8 st2 = 0, ex2 = 0, ec2 = 0, tol2 = 0;
    PrLin3(2, 6, 0, 0, unit, true, 3, 0, 0, 0, 0, st2, ex2, ec2, tol2, ga.data(), gb.data(), nullptr, nullptr, nullptr,
           nullptr, nullptr);
    seqcls(41);
    expectsame(got, sent);
    EXPECT_EQ(IOp(100), -100);
    EXPECT_EQ(B.MaxTyp, 2);
    EXPECT_EQ(st2, -1.0);
    // 1/7 and 1e-12 must come back exactly in the formatted case too.
    EXPECT_EQ(ex2, ex);
    EXPECT_EQ(tol2, tol);
    EXPECT_EQ(ga, foca);
    EXPECT_EQ(gb, focb);
  }
  // Reset by hand, as this test has no fixture TearDown.
  IOp = {};
  B.MaxTyp = 0;
}

}  // namespace
}  // namespace mrv
