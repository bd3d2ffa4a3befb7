// The rules that send the values to the buckets, against the bucket table:
// for every level, a closed and an open shell (more alpha than beta
// occupied orbitals, a spin without virtual orbitals), the values of each
// bucket in the order the table defines, and nothing else.
#include "trnbuc.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "testing/trntest.h"

namespace mrv {
namespace {

using trntest::bkdef;
using trntest::Quad;

// What the routines send to each bucket, in order, walking the first
// indices, the spin cases and the j, k, l ranges as they do.
std::map<int, std::vector<Quad>> walk(int Lev, const TrDims& D, bool Open) {
  std::map<int, std::vector<Quad>> out;
  std::vector<Run> r;
  for (int s = 0; s < (Open ? 2 : 1); ++s) {
    const SpCase cases[2] = {{s, s}, {s, 1 - s}};
    const Range ir = irange(Lev, D, s);
    for (int i = ir.f; i <= ir.l; ++i)
      for (int c = 0; c < (Open ? 2 : 1); ++c) {
        const Range jr = jrange(Lev, D, cases[c], i);
        for (int j = jr.f; j <= jr.l; ++j) {
          const Range kr = krange(Lev, D, cases[c], i, j);
          for (int k = kr.f; k <= kr.l; ++k) {
            r.clear();
            runs(Lev, D, cases[c], i, j, k, r);
            for (const Run& u : r)
              for (int l = u.L0; l <= u.L1; ++l) out[u.Bk].push_back({i, j, k, l});
          }
        }
      }
  }
  return out;
}

TEST(TrnBuc, EveryBucketHoldsTheTablesValuesInItsOrderAtEveryLevel) {
  struct Case {
    TrDims d;
    bool open;
  };
  const Case cases[] = {{{5, {2, 2}}, false}, {{4, {1, 1}}, false}, {{3, {3, 3}}, false},
                        {{5, {3, 1}}, true},  {{4, {4, 2}}, true},  {{4, {2, 0}}, true}};
  for (const Case& c : cases)
    for (int lev = 1; lev <= 6; ++lev) {
      SCOPED_TRACE(testing::Message() << "NA=" << c.d.NA << " NOA=" << c.d.NO[0] << " NOB=" << c.d.NO[1]
                                      << " open=" << c.open << " level " << lev);
      const auto len = bklens(lev, c.open, c.d);
      auto got = walk(lev, c.d, c.open);
      EXPECT_EQ(got.count(0), 0u) << "values sent to no bucket";
      for (int b = 1; b <= 21; ++b) {
        SCOPED_TRACE(b);
        const std::vector<Quad>& g = got[b];
        if (len[b] == 0) {
          EXPECT_TRUE(g.empty());
          continue;
        }
        const std::vector<Quad> want = bkdef(b, c.d).v;
        ASSERT_EQ(long(want.size()), len[b]);
        ASSERT_EQ(g.size(), want.size());
        for (std::size_t x = 0; x < want.size(); ++x) {
          ASSERT_EQ(g[x].p, want[x].p) << x;
          ASSERT_EQ(g[x].q, want[x].q) << x;
          ASSERT_EQ(g[x].r, want[x].r) << x;
          ASSERT_EQ(g[x].s, want[x].s) << x;
        }
      }
    }
}

TEST(TrnBuc, WhichBucketsEachLevelMakes) {
  const TrDims d{5, {2, 1}};
  const std::vector<int> closed[6] = {{5}, {1, 5}, {1, 4, 5}, {1, 4, 5, 11}, {1, 4, 5, 11, 15}, {1, 4, 5, 11, 15, 19}};
  const std::vector<int> open[6] = {{2, 5, 10},
                                    {1, 2, 3, 5, 7, 8, 10},
                                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
                                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
                                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}};
  for (int lev = 1; lev <= 6; ++lev)
    for (bool o : {false, true}) {
      const auto len = bklens(lev, o, d);
      std::vector<int> made;
      for (int b = 1; b <= 21; ++b)
        if (len[b] > 0) made.push_back(b);
      EXPECT_EQ(made, o ? open[lev - 1] : closed[lev - 1]) << "level " << lev << " open " << o;
    }
  // A spin without virtual orbitals: no bucket that counts them.
  const auto len = bklens(6, true, TrDims{3, {3, 1}});
  for (int b : {1, 5, 8, 11, 13, 15, 16, 17, 19, 20, 2}) EXPECT_EQ(len[b], 0) << b;
  EXPECT_GT(len[4], 0);
  EXPECT_GT(len[21], 0);
}

}  // namespace
}  // namespace mrv
