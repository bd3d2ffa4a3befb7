#include "util/basis/rdwrb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "morvane/basis.h"
#include "sys/stop.h"
#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

TEST(Rdwrb, TheBasisRecordSurvivesTheReadWriteFile) {
  TestRwf rwf;
  // Restoring before any basis step is an error end with a message in the
  // user's terms (no internal file number).
  try {
    rdwrb(3, 0);
    ADD_FAILURE() << "no error end";
  } catch (const ErrorEnd& e) {
    EXPECT_NE(e.message.find("The read-write file holds no basis set"), std::string::npos) << e.message;
    EXPECT_EQ(e.message.find(std::to_string(IRwB)), std::string::npos) << e.message;
  }
  std::memset(&B, 0, sizeof B);
  B.NShell = 2;
  B.MaxTyp = 3;
  B.EXX(1) = 1.5;
  B.CX(MaxPrm) = 2.5;  // the last word of the primitive data
  B.ShellT(2) = 3;
  B.AOS(2 * MaxShl) = 77;
  rdwrb(1, 0);
  EXPECT_EQ(itqry(IRwB), BWords);
  std::memset(&B, 0, sizeof B);
  rdwrb(2, 0);  // whole: the words past the used part come back too
  EXPECT_EQ(B.NShell, 2);
  EXPECT_EQ(B.MaxTyp, 3);
  EXPECT_EQ(B.EXX(1), 1.5);
  EXPECT_EQ(B.CX(MaxPrm), 2.5);
  EXPECT_EQ(B.ShellT(2), 3);
  EXPECT_EQ(B.AOS(2 * MaxShl), 77);
}

// A basis of NS shells of 1 to 3 primitives each, every used word set
// from Seed, everything else zero (as the basis step leaves /B/).
std::unique_ptr<BRec> basis(int NS, int Seed) {
  auto b = std::make_unique<BRec>();
  int p = 0;
  for (int s = 1; s <= NS; ++s) {
    const int n = 1 + (s + Seed) % 3;
    b->ShellA(s) = p + 1;
    b->ShellN(s) = n;
    b->ShellT(s) = (s + Seed) % 4;
    b->JAn(s) = 1 + s / 3;
    b->ShellC(s) = MaxPrm + p + 1;
    b->AOS(s) = 1 + 5 * (s - 1);
    b->AOS(MaxShl + s) = 1 + 6 * (s - 1);
    b->ShellX(s) = 0.5 * s + Seed;
    b->ShellY(s) = -0.25 * s;
    b->ShellZ(s) = 1.0 + Seed;
    for (int k = 1; k <= n; ++k, ++p) {
      b->EXX(p + 1) = 10.0 * k + Seed + s;
      b->CC(p + 1) = 0.1 * k;
      b->CN(p + 1) = 0.3 * k + s;
      b->CX(p + 1) = 0.0;
    }
  }
  b->NShell = NS;
  b->MaxTyp = 3;
  return b;
}

TEST(Rdwrb, TheUsedPartGivesTheBasisOfAWholeReadWhateverBHeldBefore) {
  // rdwrb(3) reads the shells and the primitives in use alone: /B/ must
  // come out byte for byte as rdwrb(2) leaves it, also over a larger or a
  // smaller basis held before (whose words past the new end would stay) and
  // for a record whose shell count is out of range (read whole).
  struct Case {
    const char* what;
    int before, now;  // shells held in /B/, shells of the record (-1: a count out of range)
  };
  const Case cases[] = {
      {"fresh /B/", 0, 5},           {"a larger basis before", 40, 7}, {"a smaller basis before", 3, 11},
      {"the same size", 8, 8},       {"no shells", 6, 0},              {"a shell count out of range", 9, -1},
  };
  TestRwf rwf;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<BRec> rec = basis(c.now < 0 ? 4 : c.now, 2);
    if (c.now < 0) rec->NShell = MaxShl + 1;
    xwrite(IRwB, rec.get(), BWords);
    const std::unique_ptr<BRec> held = basis(c.before, 7);
    std::memcpy(static_cast<void*>(&B), held.get(), sizeof B);
    rdwrb(2, 0);
    const auto whole = std::make_unique<BRec>();
    std::memcpy(static_cast<void*>(whole.get()), &B, sizeof B);
    std::memcpy(static_cast<void*>(&B), held.get(), sizeof B);
    rdwrb(3, 0);
    const char* a = reinterpret_cast<const char*>(&B);
    const char* w = reinterpret_cast<const char*>(whole.get());
    const auto d = std::mismatch(a, a + sizeof B, w);
    EXPECT_EQ(d.first - a, static_cast<long>(sizeof B)) << "first differing byte";
    EXPECT_EQ(B.NShell, rec->NShell);
  }
}

}  // namespace
}  // namespace mrv
