#include "denchk.h"

#include <gtest/gtest.h>

#include <vector>

#include "morvane/recnums.h"
#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

using Vec = std::vector<real8>;
constexpr int DcNTT = 3, RPA = IRwPA, RPB = IRwPB;

// The keep-or-restore decision of the safeguard, with the energy change
// counted positive when the energy rose; a kept pair is saved, a restored
// one comes back from the save record.
TEST(DenChk, KeepOrRestore) {
  TestRwf rwf;
  const int RSAV = igetrw(2 * DcNTT, 0);  // the save record: a scratch file, as the cycle gives it
  struct {
    const char* what;
    int4 n;
    real8 e, de, r;
    bool restored;
  } cases[] = {
      {"first cycle: always kept", 1, -100.0, 500.0, 50.0, false},
      {"cycle 2: R below 2.01 keeps", 2, -100.0, 500.0, 2.0, false},
      {"cycle 2: R = 2.01 restores", 2, -100.0, -0.1, 2.01, true},
      {"a small rise keeps", 3, -100.0, 9.99, 0.1, false},
      {"a rise of a tenth of |E| restores", 3, -100.0, 10.0, 0.1, true},
      {"a large rise restores", 5, -100.0, 60.0, 0.01, true},
      {"a fall keeps", 3, -100.0, -5.0, 0.1, false},
      {"a fall of |E| restores", 3, -100.0, -100.0, 0.1, true},
      {"R too large restores", 4, -100.0, -0.001, 2.5, true},
  };
  Vec buf(DcNTT);
  real8 k = 0.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The last accepted pair, then new densities.
    Vec sa = {1, 2, 3}, sb = {4, 5, 6};
    fileio(1, -RPA, DcNTT, sa.data(), 0);
    fileio(1, -RPB, DcNTT, sb.data(), 0);
    EXPECT_FALSE(DenChk(1, -1.0, 0.0, 0.0, DcNTT, RPA, RPB, RSAV, buf.data()));
    k += 1.0;
    Vec na = {k, k, k}, nb = {-k, -k, -k};
    fileio(1, -RPA, DcNTT, na.data(), 0);
    fileio(1, -RPB, DcNTT, nb.data(), 0);
    EXPECT_EQ(DenChk(c.n, c.e, c.de, c.r, DcNTT, RPA, RPB, RSAV, buf.data()), c.restored);
    Vec pa(DcNTT), pb(DcNTT), sav(2 * DcNTT);
    fileio(2, -RPA, DcNTT, pa.data(), 0);
    fileio(2, -RPB, DcNTT, pb.data(), 0);
    fileio(2, -RSAV, 2 * DcNTT, sav.data(), 0);
    EXPECT_EQ(pa, c.restored ? sa : na);
    EXPECT_EQ(pb, c.restored ? sb : nb);
    EXPECT_EQ(Vec(sav.begin(), sav.begin() + DcNTT), c.restored ? sa : na);
    EXPECT_EQ(Vec(sav.begin() + DcNTT, sav.end()), c.restored ? sb : nb);
  }
}

// One set of densities (beta record 0): the alpha record alone is kept and
// restored, and no beta record is read or made.
TEST(DenChk, OneSet) {
  TestRwf rwf;
  const int RSAV = igetrw(2 * DcNTT, 0);
  Vec buf(DcNTT), sa = {1, 2, 3}, na = {7, 8, 9}, pa(DcNTT);
  fileio(1, -RPA, DcNTT, sa.data(), 0);
  EXPECT_FALSE(DenChk(1, -1.0, 0.0, 0.0, DcNTT, RPA, 0, RSAV, buf.data()));
  fileio(1, -RPA, DcNTT, na.data(), 0);
  EXPECT_TRUE(DenChk(3, -100.0, 10.0, 0.1, DcNTT, RPA, 0, RSAV, buf.data()));
  fileio(2, -RPA, DcNTT, pa.data(), 0);
  EXPECT_EQ(pa, sa);
  EXPECT_EQ(itqry(RPB), 0);
}

}  // namespace
}  // namespace mrv
