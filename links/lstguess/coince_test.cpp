// Pairing reactant and product atoms: the cases of the three modes, and
// the frame the reactant ends in.
#include "coince.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testing/errcapt.h"
#include "testing/lstfix.h"
#include "util/input/ffread.h"

namespace mrv {
namespace {

using lsttest::dist;

// Outputs of one Coince call: the reordered reactant, its scratch copy and both maps.
struct Paired {
  std::vector<real8> cr, scr;
  std::vector<int4> rp, pr;
};

// CR comes by value so each call turns its own copy; printing is off and stdout is swallowed.
Paired coince(int4 Map, const std::vector<int4>& ZP, const std::vector<real8>& CP, const std::vector<int4>& ZR,
              std::vector<real8> CR) {
  const int n = static_cast<int>(ZP.size());
  Paired r{std::move(CR), std::vector<real8>(3 * n), std::vector<int4>(n), std::vector<int4>(n)};
  testing::internal::CaptureStdout();
  Coince(6, 0, 0.529177, n, Map, ZP.data(), CP.data(), ZR.data(), r.cr.data(), r.scr.data(), r.rp.data(), r.pr.data());
  testing::internal::GetCapturedStdout();
  return r;
}

// Water: O, H, H (bohr), and the same molecule moved and with its
// hydrogens listed the other way round.
const std::vector<int4> ZW = {8, 1, 1};
const std::vector<real8> Water = {0.0, 0.0, 0.2, 0.0, 1.4, -0.9, 0.0, -1.5, -0.8};
// WaterSwap is Water moved by (1, 2, 3) with atoms 2 and 3 exchanged: its atom 2, (1, 0.5, 2.2),
// is Water's atom 3 moved.
const std::vector<real8> WaterSwap = {1.0, 2.0, 3.2, 1.0, 0.5, 2.2, 1.0, 3.4, 2.1};

// The lstfrm frame: atom 1 exactly at the origin, atom 2 on +z, atom 3 in the xz-plane at x >= 0;
// turned coordinates get a rounding tolerance.
void inframe(const std::vector<real8>& C) {
  EXPECT_EQ(C[0], 0.0);
  EXPECT_EQ(C[1], 0.0);
  EXPECT_EQ(C[2], 0.0);
  EXPECT_NEAR(C[3], 0.0, 1e-14);
  EXPECT_NEAR(C[4], 0.0, 1e-14);
  EXPECT_GT(C[5], 0.0);
  EXPECT_NEAR(C[7], 0.0, 1e-14);
  EXPECT_GE(C[6], 0.0);
}

// Map 1 keeps the given order, so the swapped hydrogens stay swapped and only rigid motion
// happens: all three distances of WaterSwap survive.
TEST(Coince, SameOrderOnlyTranslatesAndTurns) {
  const Paired r = coince(1, ZW, Water, ZW, WaterSwap);
  EXPECT_EQ(r.rp, (std::vector<int4>{1, 2, 3}));
  inframe(r.cr);
  for (int i = 1; i < 3; ++i)
    for (int j = 0; j < i; ++j) EXPECT_NEAR(dist(r.cr, i, j), dist(WaterSwap, i, j), 1e-13);
}

TEST(Coince, AutomaticPairingUndoesASwap) {
  // Reactant H 2 lies near product H 3 and the other way round.
  const Paired r = coince(0, ZW, Water, ZW, {0.0, 0.0, 0.2, 0.0, -1.4, -0.8, 0.0, 1.5, -0.9});
  // Reactant H 2, (0, -1.4, -0.8), lies 0.1 bohr from product H 3, the closest H pair, so the H
  // sweep for product atom 2 takes it and leaves the other two.
  EXPECT_EQ(r.rp, (std::vector<int4>{1, 3, 2}));
  EXPECT_EQ(r.pr, (std::vector<int4>{1, 3, 2}));
  inframe(r.cr);
  // In product order: O-H(near product H 2) is the reactant's O-H 3.
  EXPECT_NEAR(dist(r.cr, 0, 1), std::hypot(1.5, 1.1), 1e-13);
  EXPECT_NEAR(dist(r.cr, 0, 2), std::hypot(1.4, 1.0), 1e-13);
}

TEST(Coince, ReadInThreeCycle) {
  // Three hydrogens: product atom i is reactant atom 2, 3, 1.
  const std::vector<int4> z = {1, 1, 1};
  const std::vector<real8> cr = {0.0, 0.0, 0.0, 0.0, 0.0, 1.4, 1.9, 0.0, 0.3};
  // The map spans two cards, so rdmap has to read on past the first.
  inptxt("2 3\n1\n");
  const Paired r = coince(2, z, cr, z, cr);
  EXPECT_EQ(r.pr, (std::vector<int4>{2, 3, 1}));
  // The inverse of 2, 3, 1: reactant atom 1 became product atom 3.
  EXPECT_EQ(r.rp, (std::vector<int4>{3, 1, 2}));
  inframe(r.cr);
  // New atoms 1, 2, 3 are old atoms 2, 3, 1.
  EXPECT_NEAR(dist(r.cr, 0, 1), dist(cr, 1, 2), 1e-13);
  EXPECT_NEAR(dist(r.cr, 0, 2), dist(cr, 1, 0), 1e-13);
  EXPECT_NEAR(dist(r.cr, 1, 2), dist(cr, 2, 0), 1e-13);
  inpcls();
}

// Each case fails at its first bad atom; Map 3, none of the modes, leaves both maps 0, so product
// atom 1 already fails.
TEST(Coince, Failures) {
  const struct {
    const char* what;
    int4 map;
    std::vector<int4> zp, zr;
    const char* input;
    const char* expect;
  } cases[] = {
      {"a carbon fewer in the reactant",
       0,
       {6, 6, 1},
       {6, 1, 1},
       "",
       " The ends of the path do not have the same atoms: product atom 2 (C) has no reactant atom of its element to be "
       "paired with.\n"},
      {"another element by the same order",
       1,
       {8, 1, 1},
       {8, 1, 9},
       "",
       " The input order of the atoms pairs product atom 3 (H) with reactant atom 3 (F): paired atoms are of one "
       "element.\n"},
      {"a mode that pairs nothing",
       3,
       {8, 1, 1},
       {8, 1, 1},
       "",
       " The ends of the path do not have the same atoms: product atom 1 (O) has no reactant atom of its element to be "
       "paired with.\n"},
      {"a list entry out of range",
       2,
       {8, 1, 1},
       {8, 1, 1},
       "1 5 2\n",
       " Atom   2 mapped onto an invalid center   5\n"},
      {"a list that is no permutation",
       2,
       {8, 1, 1},
       {8, 1, 1},
       "1 2 2\n",
       " The re-ordering map of the input pairs reactant atom 2 with more than one product atom: each reactant atom "
       "appears in it once.\n"},
      {"a list that ends early", 2, {8, 1, 1}, {8, 1, 1}, "1 2\n", " The re-ordering map ended after 2 of 3 atoms.\n"},
  };
  for (const auto& c : cases) {
    inptxt(c.input);
    std::vector<real8> cr = Water, scr(9);
    std::vector<int4> rp(3), pr(3);
    const std::string out = errcapt([&] {
      Coince(6, 0, 0.529177, 3, c.map, c.zp.data(), Water.data(), c.zr.data(), cr.data(), scr.data(), rp.data(),
             pr.data());
    });
    EXPECT_NE(out.find(c.expect), std::string::npos) << c.what << ":\n" << out;
    // No message names the routine: each speaks in the input's terms.
    EXPECT_EQ(out.find("Coince"), std::string::npos) << c.what << ":\n" << out;
    // Nothing moved before the failing atom's check.
    EXPECT_EQ(cr[0], Water[0]) << c.what;
    inpcls();
  }
}

}  // namespace
}  // namespace mrv
