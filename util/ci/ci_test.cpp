// Strings, packed labels and the matrix-element stream.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "sys/stop.h"
#include "testing/errcapt.h"
#include "testing/testrwf.h"
#include "util/ci/meij.h"
#include "util/ci/pack.h"
#include "util/ci/strings.h"

namespace mrv {
namespace {

// Every string of NEl electrons in n orbitals once, in lexical order of the
// occupied orbitals, numbered back by ibi2in.
TEST(Strings, ListedInLexicalOrderAndNumberedBack) {
  // Cases include no electrons, a full set (4 in 4) and 31 orbitals, where a string uses 31 bits
  // of the 32-bit word passed to popcount.
  for (auto [nel, n] : {std::pair{0, 3}, {1, 1}, {1, 5}, {2, 4}, {3, 6}, {4, 4}, {5, 9}, {6, 12}, {3, 31}}) {
    SCOPED_TRACE(std::to_string(nel) + " in " + std::to_string(n));
    const long ns = coustr(nel, n);
    std::vector<int4> iiz(nel * n + 1), str(ns), occ(nel + 1), prev;
    bldiiz(nel, n, iiz.data());
    genlis(nel, n, ns, str.data(), occ.data(), iiz.data());
    for (long s = 0; s < ns; ++s) {
      ASSERT_EQ(std::popcount(static_cast<std::uint32_t>(str[s])), nel);
      // ibi2in numbers from 1: the string at index s comes back as s + 1.
      ASSERT_EQ(ibi2in(nel, n, str[s], iiz.data()), s + 1);
      std::vector<int4> o(nel);
      formst(nel, n, o.data(), str[s]);
      // Each occupation list must compare strictly above the previous one lexicographically, so no
      // string repeats.
      if (s > 0) {
        ASSERT_LT(prev, o);
      }
      prev = o;
    }
  }
  // coustr is the binomial count: 14 choose 7 is 3432, 31 choose 15 is 300540195, and more
  // electrons than orbitals gives none.
  EXPECT_EQ(coustr(7, 14), 3432);
  EXPECT_EQ(coustr(15, 31), 300540195);
  EXPECT_EQ(coustr(4, 3), 0);
}

// E(i,j) moves the electron of j to i with the sign of the occupied
// orbitals passed over.
TEST(Strings, ExcitationsAndTheirPhases) {
  auto bits = [](std::vector<int> o) {
    std::uint32_t b = 0;
    // Orbital k sets bit k - 1.
    for (int k : o) b |= 1u << (k - 1);
    return static_cast<int4>(b);
  };
  struct Case {
    int i, j;
    std::vector<int> from, to;
    int phase;
  };
  // E(3,1) on {1,2} passes orbital 2 once, phase -1; E(4,1) on {1,2,3} passes two, phase 1; an
  // empty source or an occupied target gives 0, and E(2,2) on an occupied orbital gives 1.
  for (const Case& c :
       {Case{3, 1, {1, 2}, {2, 3}, -1}, Case{1, 3, {2, 3}, {1, 2}, -1}, Case{4, 1, {1, 2, 3}, {2, 3, 4}, 1},
        Case{2, 1, {1, 3}, {2, 3}, 1}, Case{2, 2, {1}, {1}, 0}, Case{2, 2, {2, 5}, {2, 5}, 1},
        Case{2, 1, {1, 2}, {1, 2}, 0}, Case{31, 1, {1, 30}, {30, 31}, -1}}) {
    int4 out = 0;
    // Starts at 9 so that a phase left unset by aiaj shows up.
    int ph = 9;
    aiaj(c.i, c.j, bits(c.from), out, ph, 0);
    EXPECT_EQ(ph, c.phase) << c.i << "," << c.j;
    // The resulting string is checked only when the excitation is allowed.
    if (ph) {
      EXPECT_EQ(out, bits(c.to)) << c.i << "," << c.j;
    }
  }
}

TEST(Pack, LabelsRoundTripAndSortByTheirFirstNumber) {
  // Each half of a label takes 0 to 65535; 65536 ends with an error.
  for (auto [i, j] : {std::pair{0L, 0L}, {1L, 65535L}, {65535L, 1L}, {40000L, 39999L}, {65535L, 65535L}}) {
    int4 w = 0, a = -1, b = -1;
    pk2(w, i, j);
    upk2(w, a, b);
    EXPECT_EQ(a, i);
    EXPECT_EQ(b, j);
  }
  int4 x, y, z;
  pk2(x, 1, 65535);
  pk2(y, 2, 0);
  pk2(z, 40000, 0);
  // Order follows the first number alone: (1, 65535) sorts before (2, 0).
  EXPECT_TRUE(lablt(x, y));
  EXPECT_TRUE(lablt(y, z));
  EXPECT_NE(errcapt([] {
              int4 w;
              pk2(w, 65536, 1);
            }).find("Configuration label out of range: 65536, 1"),
            std::string::npos);
  int4 q = 0;
  // pk4 takes indices 0 to 63; 64 ends with an error.
  pk4(63, 0, 17, 63, q);
  int i, j, k, l;
  unpk4(q, i, j, k, l);
  EXPECT_EQ((std::vector{i, j, k, l}), (std::vector{63, 0, 17, 63}));
  EXPECT_NE(errcapt([&] { pk4(64, 1, 1, 1, q); }).find("Orbital index 64 out of range"), std::string::npos);
}

// Blocks written to a stream come back in order; a stream cut short is
// an error end, not a short read.
TEST(Meij, StreamRoundTripAndCutStream) {
  TestRwf rwf;
  const int F = 2800;
  const int4 head[2] = {7, 8};
  // One word precedes the stream, so it is read from position 1 and the file length is 1 plus the
  // stream's.
  fileio(1, -F, wlen(1), const_cast<int4*>(head), 0);
  opmeij(F, 5, 3);
  const int4 lab[3] = {11, 12, 13};
  const real8 val[3] = {0.5, -1.0, 2.0};
  wrmeij(F, 101, 0.0, 3, lab, val);
  wrmeij(F, 102, 0.0, 0, nullptr, nullptr);
  // Label 0 closes the stream and does not come back as a block, hence two blocks.
  wrmeij(F, 0, 0.0, 0, nullptr, nullptr);
  EXPECT_EQ(itqry(F), 1 + lnmeij(2, 3));
  const MeStream s = rdmeij(F, 1);
  EXPECT_EQ(s.nconf, 5);
  EXPECT_EQ(s.norb, 3);
  ASSERT_EQ(s.blocks.size(), 2u);
  EXPECT_EQ(s.blocks[0].label, 101);
  EXPECT_EQ(s.blocks[0].ilab, (std::vector<int4>{11, 12, 13}));
  EXPECT_EQ(s.blocks[0].vals, (std::vector<real8>{0.5, -1.0, 2.0}));
  EXPECT_TRUE(s.blocks[1].ilab.empty());
  // With three words cut off the end, rdmeij must report the truncation rather than return fewer
  // blocks.
  conddf(F, itqry(F) - 3);
  EXPECT_NE(errcapt([&] { rdmeij(F, 1); }).find("runs past its end"), std::string::npos);
}

}  // namespace
}  // namespace mrv
