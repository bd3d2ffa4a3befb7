/*
 * Tests MkCIGS by reducing each appended guess to the position and value of its one non-zero alpha
 * and beta element, then comparing these with pairs worked out by hand. The cases cover a closed
 * shell under each spin choice, an open shell with a frozen orbital, ties, a strictly lower beta
 * difference, and given triples. They also check the error text for triples outside the orbitals
 * and for running out of pairs.
 */
#include "mkcigs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "testing/errcapt.h"

namespace mrv {
namespace {

// The position of the one non-zero alpha and beta element of each guess
// (-1 none) and their values.
struct Guess {
  long pa, pb;
  double va, vb;
};
// Splits V into vectors of NOVA+NOVB words; a second non-zero element in either half fails an
// EXPECT.
std::vector<Guess> guesses(const std::vector<real8>& V, long NOVA, long NOVB) {
  std::vector<Guess> g;
  const long len = NOVA + NOVB;
  for (std::size_t v = 0; v < V.size() / len; ++v) {
    Guess x{-1, -1, 0, 0};
    for (long p = 0; p < len; ++p) {
      const double e = V[v * len + p];
      if (e == 0.0) continue;
      if (p < NOVA) {
        EXPECT_EQ(x.pa, -1);
        x.pa = p, x.va = e;
      } else {
        EXPECT_EQ(x.pb, -1);
        x.pb = p - NOVA, x.vb = e;
      }
    }
    g.push_back(x);
  }
  return g;
}

TEST(MkCIGS, ClosedShellSingletTripletPairsInOrderOfTheDifferences) {
  // 3 occupied, 2 virtual; the lowest differences (1,2) then a tie of
  // (2,1) and (3,1) taken by the lower occupied index.
  const std::vector<real8> d0 = {5.0, 0.5, 0.7, 9.0, 0.7, 8.0};
  const double r = 1.0 / std::sqrt(2.0);
  struct Case {
    int4 ispin, nroots, made;
    std::vector<Guess> want;
  };
  // The differences by pair (i,a) are (1,1) 5.0, (1,2) 0.5, (2,1) 0.7, (2,2) 9.0, (3,1) 0.7, (3,2)
  // 8.0. Positions 1, 2 and 4 are taken in that order; the tie at 0.7 goes to position 2, the
  // earlier one in the scan.
  const Case cases[] = {
      // Both kinds, 5 roots asked: 4, singlet first with +-1/sqrt(2).
      {0, 5, 4, {{1, 1, r, r}, {1, 1, r, -r}, {2, 2, r, r}, {2, 2, r, -r}}},
      {1, 3, 3, {{1, 1, r, r}, {2, 2, r, r}, {4, 4, r, r}}},
      {3, 2, 2, {{1, 1, r, -r}, {2, 2, r, -r}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ispin);
    std::vector<real8> d = d0, v;
    testing::internal::CaptureStdout();
    EXPECT_EQ(MkCIGS(0, c.ispin, 0, 0, 3, 3, 2, 2, c.nroots, d, nullptr, v), c.made);
    // The count is printed in a %5d field, so 4 follows four spaces.
    EXPECT_NE(testing::internal::GetCapturedStdout().find(" " + std::string(4, ' ') + std::to_string(c.made) +
                                                         " initial guesses have been made."),
              std::string::npos);
    const std::vector<Guess> g = guesses(v, 6, 6);
    ASSERT_EQ(g.size(), c.want.size());
    for (std::size_t k = 0; k < g.size(); ++k) {
      EXPECT_EQ(g[k].pa, c.want[k].pa) << k;
      EXPECT_EQ(g[k].pb, c.want[k].pb) << k;
      EXPECT_DOUBLE_EQ(g[k].va, c.want[k].va) << k;
      EXPECT_DOUBLE_EQ(g[k].vb, c.want[k].vb) << k;
    }
  }
}

TEST(MkCIGS, OpenShellFrozenOrbitalsTiesAndTriples) {
  // Alpha 2 x 1, beta 1 x 2.
  testing::internal::CaptureStdout();
  {
    // Alpha 0.3 ties beta 0.3: alpha first; the frozen occupied orbital 1
    // (alpha 0.1, beta 0.2) is never used.
    std::vector<real8> d = {0.1, 0.3, 0.2, 0.3}, v;
    // Nothing is left in beta once its single occupied orbital is frozen, and alpha keeps only
    // pair (2,1), so 5 roots are capped at 1: position 1, value 1.
    EXPECT_EQ(MkCIGS(1, 1, 1, 0, 2, 1, 1, 2, 5, d, nullptr, v), 1);
    const std::vector<Guess> g = guesses(v, 2, 2);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].pa, 1);
    EXPECT_EQ(g[0].pb, -1);
    EXPECT_EQ(g[0].va, 1.0);
  }
  {
    std::vector<real8> d = {0.1, 0.3, 0.2, 0.05}, v;
    // Beta (1,2) at 0.05 comes first (beta position 1), then alpha (1,1) at 0.1 (alpha position
    // 0).
    EXPECT_EQ(MkCIGS(1, 1, 0, 0, 2, 1, 1, 2, 2, d, nullptr, v), 2);
    const std::vector<Guess> g = guesses(v, 2, 2);
    EXPECT_EQ(g[0].pb, 1);  // beta 0.05 strictly lowest
    EXPECT_EQ(g[1].pa, 0);
  }
  {
    // Triples: a pair may repeat; beta pair (1, 2).
    const std::vector<std::array<int4, 3>> t = {{2, 1, 2}, {2, 1, 2}};
    std::vector<real8> d(4, 1.0), v;
    EXPECT_EQ(MkCIGS(1, 1, 0, 0, 2, 1, 1, 2, 2, d, &t, v), 2);
    const std::vector<Guess> g = guesses(v, 2, 2);
    EXPECT_EQ(g[0].pb, 1);
    EXPECT_EQ(g[1].pb, 1);
  }
  testing::internal::GetCapturedStdout();
  struct Bad {
    int4 iuhf;
    std::array<int4, 3> t;
    const char* msg;
  };
  // Alpha is 2x1 and beta 1x2; each bad triple ends the call before any vector is appended, and
  // spin 0 is reported as too many states.
  const Bad bad[] = {
      {1, {1, 3, 1}, "MkCIGS: the guess pair S=1 I=3 A=1 is outside the orbitals (S 1 or 2, I from 1 to 2, A from 1 to 1)."},
      {1, {2, 1, 3}, "MkCIGS: the guess pair S=2 I=1 A=3 is outside the orbitals (S 1 or 2, I from 1 to 1, A from 1 to 2)."},
      {1, {3, 1, 1}, "MkCIGS: the guess pair S=3 I=1 A=1"},
      {1, {1, 0, 1}, "MkCIGS: the guess pair S=1 I=0 A=1"},
      {0, {2, 1, 1}, "MkCIGS: the guess pair S=2 I=1 A=1 is outside the orbitals (S 1,"},
      {1, {0, 1, 1}, "MkCIGS: Too many states requested."},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.msg);
    const std::vector<std::array<int4, 3>> t = {b.t};
    std::vector<real8> d(4, 1.0), v;
    const std::string out = errcapt([&] { MkCIGS(b.iuhf, 1, 0, 0, 2, 1, 1, 2, 1, d, &t, v); });
    EXPECT_NE(out.find(b.msg), std::string::npos) << out;
    EXPECT_TRUE(v.empty());
  }
  // Every pair used: too many states.
  std::vector<real8> d = {1e10, 1e10, 1e10, 1e10}, v;
  EXPECT_NE(errcapt([&] { MkCIGS(1, 1, 0, 0, 2, 1, 1, 2, 1, d, nullptr, v); }).find("MkCIGS: Too many states requested."),
            std::string::npos);
}

}  // namespace
}  // namespace mrv
