#include "util/ndo/ndogen.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

namespace mrv {
namespace {

using Key = std::array<int4, 4>;

// The integral (ij|kl) under its canonical label i >= j, k >= l, ij >= kl.
Key canon(int4 i, int4 j, int4 k, int4 l) {
  if (i < j) std::swap(i, j);
  if (k < l) std::swap(k, l);
  if (i < k || (i == k && j < l)) {
    std::swap(i, k);
    std::swap(j, l);
  }
  return {i, j, k, l};
}

// Collects what a generator emits, failing on a label given twice.
struct Coll {
  std::map<Key, real8> v;
  long n = 0;
  NDOPut put() {
    return [this](int4 i, int4 j, int4 k, int4 l, real8 x) {
      ++n;
      EXPECT_TRUE(v.emplace(canon(i, j, k, l), x).second) << i << j << k << l;
    };
  }
  real8 at(int4 i, int4 j, int4 k, int4 l) const {
    auto it = v.find(canon(i, j, k, l));
    return it == v.end() ? NAN : it->second;
  }
};

// CNDO/INDO one-centre integrals of a carbon-like atom (functions 3 to 6:
// s, px, py, pz) against the Slater-Condon expressions worked out by hand
// for F0 = 0.6, G1sp = 0.27, F2pp = 0.175.
TEST(NdoGen, OneCentreCndoIndoByHand) {
  const real8 f0 = 0.6, g1 = 0.27, f2 = 0.175;
  Coll c;
  ndo1c(3, 6, f0, g1, f2, c.put());
  EXPECT_EQ(c.n, 16);  // 10 Coulomb, 6 exchange
  struct {
    int4 i, j, k, l;
    real8 v;
  } want[] = {
      {3, 3, 3, 3, 0.6},                   // (ss|ss) = F0
      {4, 4, 3, 3, 0.6},                   // (pp|ss) = F0
      {4, 3, 4, 3, 0.09},                  // (sp|sp) = G1/3
      {6, 3, 6, 3, 0.09},                  //
      {5, 5, 5, 5, 0.6 + 4 * 0.175 / 25},  // (pp|pp) = F0 + 4F2/25 = 0.628
      {5, 5, 4, 4, 0.6 - 2 * 0.175 / 25},  // (pp|p'p') = F0 - 2F2/25 = 0.586
      {6, 5, 6, 5, 3 * 0.175 / 25},        // (pp'|pp') = 3F2/25 = 0.021
      {6, 6, 4, 4, 0.586},                 //
  };
  for (const auto& w : want) EXPECT_NEAR(c.at(w.i, w.j, w.k, w.l), w.v, 1e-15) << w.i << w.j << w.k << w.l;
  // Hydrogen: one integral.
  Coll h;
  ndo1c(1, 1, 0.75, 0.0, 0.0, h.put());
  EXPECT_EQ(h.n, 1);
  EXPECT_EQ(h.at(1, 1, 1, 1), 0.75);
}

// ZINDO one-centre: how many integrals each kind of atom gets, and for s, p
// atoms the same integrals as the CNDO/INDO table.
TEST(NdoGen, OneCentreZindoCounts) {
  const real8 sc[8] = {0.21, 0.31, 0.13, 0.33, 0.17, 0.19, 0.07, 0.11};
  struct {
    int4 z;
    long n;
  } cases[] = {{1, 1}, {6, 16}, {16, 16}, {26, 120}, {30, 120}};
  for (const auto& k : cases) {
    Coll c;
    zdo1c(1, k.z, 0.5, 0.4, 0.45, sc, c.put());
    EXPECT_EQ(c.n, k.n) << "Z=" << k.z;
  }
  Coll z, n;
  zdo1c(7, 8, 0.5, 0.0, 0.0, sc, z.put());
  ndo1c(7, 10, 0.5, sc[1], sc[0], n.put());
  EXPECT_EQ(z.v, n.v);
}

// The d-shell integrals of iron: summed over one shell's components, a
// Coulomb integral keeps only its spherical part (the F2 and F4 terms
// cancel): sum over p components of (pp|dd) = 3 F0sd, over d components of
// (dd|d'd') = 5 F0dd, over d of (dd|ss) = 5 F0sd; and the exchange with s
// sums to G2sd over the five d functions.
TEST(NdoGen, OneCentreZindoShellSums) {
  const real8 f0 = 0.5, f0sd = 0.4, f0dd = 0.45;
  const real8 sc[8] = {0.21, 0.31, 0.13, 0.33, 0.17, 0.19, 0.07, 0.11};
  Coll c;
  zdo1c(1, 26, f0, f0sd, f0dd, sc, c.put());
  for (int4 d = 5; d <= 9; ++d) {
    real8 sp = 0.0, sd = 0.0;
    for (int4 p = 2; p <= 4; ++p) sp += c.at(p, p, d, d);
    for (int4 e = 5; e <= 9; ++e) sd += c.at(e, e, d, d);
    EXPECT_NEAR(sp, 3 * f0sd, 1e-14) << d;
    EXPECT_NEAR(sd, 5 * f0dd, 1e-14) << d;
  }
  real8 ds = 0.0, ex = 0.0;
  for (int4 d = 5; d <= 9; ++d) {
    ds += c.at(d, d, 1, 1);
    ex += c.at(1, d, 1, d);
  }
  EXPECT_NEAR(ds, 5 * f0sd, 1e-14);
  EXPECT_NEAR(ex, sc[6], 1e-14);
}

// Two-centre integrals: one (mu mu|nu nu) per pair of functions on
// different atoms, the gamma of their atoms.
TEST(NdoGen, TwoCentre) {
  NDOMap m;
  m.First = {1, 5, 6};
  m.Last = {4, 5, 6};
  m.Type = {1, 1, 1, 1, 1, 1};
  const real8 g[6] = {0.6, 0.3, 0.5, 0.2, 0.25, 0.5};  // packed: (1,1) (2,1) (2,2) (3,1) (3,2) (3,3)
  Coll c;
  ndo2c(3, m, g, nullptr, nullptr, c.put());
  EXPECT_EQ(c.n, 4 + 4 + 1);
  EXPECT_EQ(c.at(5, 5, 2, 2), 0.3);
  EXPECT_EQ(c.at(6, 6, 4, 4), 0.2);
  EXPECT_EQ(c.at(6, 6, 5, 5), 0.25);
}

}  // namespace
}  // namespace mrv
