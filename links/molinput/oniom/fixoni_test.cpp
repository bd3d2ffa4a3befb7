// Layered models: the layer fields from cards to atoms (FixOni) and the
// charge and multiplicity of each layer's model (laychg).
#include "fixoni.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/errcapt.h"
#include "testing/gfix.h"
#include "util/molecule/rdwron.h"

namespace mrv {
namespace {

// The layer fields of a few cards.
struct Lay {
  // Owns the arrays a ZLayer points at, so FixOni's writes land in these vectors, where the test
  // reads them.
  std::vector<int4> layer, lnkian, lnktyp, lnkbnd;
  std::vector<real8> lnkchg, lnkscl;
  explicit Lay(std::vector<int4> Layer, std::vector<int4> LnkIAn = {}, std::vector<int4> LnkBnd = {})
      : layer(Layer),
        lnkian(Layer.size()),
        lnktyp(Layer.size()),
        lnkbnd(Layer.size()),
        lnkchg(Layer.size()),
        lnkscl(Layer.size()) {
    for (std::size_t i = 0; i < LnkIAn.size(); ++i) lnkian[i] = LnkIAn[i];
    for (std::size_t i = 0; i < LnkBnd.size(); ++i) lnkbnd[i] = LnkBnd[i];
    for (std::size_t i = 0; i < layer.size(); ++i) lnkscl[i] = 0.1 * (i + 1);  // shows where a card's fields go
  }
  // The pointers stay valid only while this Lay lives and its vectors keep their size.
  ZLayer z() { return {layer.data(), lnkian.data(), lnktyp.data(), lnkchg.data(), lnkbnd.data(), lnkscl.data()}; }
};

TEST(FixOni, LayerFieldsMoveFromCardsToAtoms) {
  struct Case {
    const char* what;
    int nlayer;
    std::vector<int4> ianz;
    Lay lay;
    std::string says;  // "" : no error end
    std::vector<int4> layer, lnkian, lnkbnd;
    std::vector<real8> lnkscl;
  };
  // In the dummy-card case, cards map to atoms 1, none, 2, 3: centre card 3 becomes atom 2, layers
  // 1, 3, 3 become 1, 2, 2, and scales 0.1, 0.3, 0.4 show that card 2 was dropped.
  const std::vector<Case> cases = {
      {"High and Low for two layers: 1 and 2",
       2,
       {6, 1, 1},
       Lay({1, 3, 3}),
       "",
       {1, 2, 2},
       {0, 0, 0},
       {0, 0, 0},
       {0.1, 0.2, 0.3}},
      {"all High for two layers",
       2,
       {6, 1},
       Lay({1, 1}),
       " Atoms in 1 layers were specified for a 2 layer ONIOM!\n",
       {},
       {},
       {},
       {}},
      {"a dummy card between atoms: the later fields move down, a bonded centre follows its card",
       2,
       {6, -1, 6, 1},
       Lay({1, 1, 3, 3}, {0, 0, 0, 1}, {0, 0, 0, 3}),
       "",
       {1, 2, 2},
       {0, 0, 1},
       {0, 0, 2},
       {0.1, 0.3, 0.4}},
      {"two dummy cards before the bonded centre: its number drops by two",
       2,
       {-1, -1, 6, 1},
       Lay({1, 1, 1, 2}, {0, 0, 0, 1}, {0, 0, 0, 3}),
       "",
       {1, 2},
       {0, 1},
       {0, 1},
       {0.3, 0.4}},
      {"a layer 0 is layer 1", 2, {6, 1}, Lay({0, 2}), "", {1, 2}, {0, 0}, {0, 0}, {0.1, 0.2}},
      {"three layers", 3, {6, 6, 1}, Lay({3, 2, 1}), "", {3, 2, 1}, {0, 0, 0}, {0, 0, 0}, {0.1, 0.2, 0.3}},
      {"a link atom on a dummy card",
       2,
       {6, -1, 1},
       Lay({1, 3, 3}, {0, 1, 0}, {0, 1, 0}),
       "Dummy atom cannot become a model atom !",
       {},
       {},
       {},
       {}},
      {"a link atom bonded to a dummy card",
       2,
       {6, -1, 1},
       Lay({1, 3, 3}, {0, 0, 1}, {0, 0, 2}),
       "Model atom cannot be connected to dummy atom !",
       {},
       {},
       {},
       {}},
      {"a link atom bonded to no card",
       2,
       {6, 1},
       Lay({1, 3}, {0, 1}, {0, 7}),
       " The link atom of card 2 is bonded to centre 7; the molecule has 2 cards.\n",
       {},
       {},
       {},
       {}},
      {"a layer beyond the most accepted",
       2,
       {6, 1},
       Lay({1, 5}),
       "Layer number out of range in FixOni.",
       {},
       {},
       {},
       {}},
  };
  for (const Case& c0 : cases) {
    SCOPED_TRACE(c0.what);
    // A copy is taken because z() is non-const and FixOni rewrites the fields it points at.
    Case c = c0;
    const int nz = static_cast<int>(c.ianz.size());
    if (!c.says.empty()) {
      // With MaxL 4, layer 5 is out of range; an error case only checks that its message appears
      // in the captured text.
      const std::string out = errcapt([&] { FixOni(4, c.nlayer, nz, c.ianz.data(), c.lay.z()); });
      EXPECT_NE(out.find(c.says), std::string::npos) << out;
      continue;
    }
    const int nat = FixOni(4, c.nlayer, nz, c.ianz.data(), c.lay.z());
    // This is asserted first so the checks below never index the expected vectors past their end.
    ASSERT_EQ(nat, static_cast<int>(c.layer.size()));
    EXPECT_EQ(std::vector<int4>(c.lay.layer.begin(), c.lay.layer.begin() + nat), c.layer);
    EXPECT_EQ(std::vector<int4>(c.lay.lnkian.begin(), c.lay.lnkian.begin() + nat), c.lnkian);
    EXPECT_EQ(std::vector<int4>(c.lay.lnkbnd.begin(), c.lay.lnkbnd.begin() + nat), c.lnkbnd);
    for (int j = 0; j < nat; ++j) EXPECT_DOUBLE_EQ(c.lay.lnkscl[j], c.lnkscl[j]) << j;
    // Past the last atom, only the link atomic number is checked.
    for (int j = nat; j < nz; ++j) EXPECT_EQ(c.lay.lnkian[j], 0) << j;
  }
}

// Ethane cut at the C-C bond: CH3 high, CH3 low with a hydrogen link atom on
// the low carbon (bonded to atom 1), so the high-level model is methane.
TEST(LayChg, EveryModelNeedsAPossibleMultiplicity) {
  // Atomic numbers of C, 3 H, C, 3 H: 18 electrons when neutral, 9 in each methyl.
  const std::vector<int4> ian = {6, 1, 1, 1, 6, 1, 1, 1};
  struct Case {
    std::vector<int4> chg, mul;
    int4 lnkbnd;  // of the link atom on atom 5
    std::string says;
  };
  // In the second case, charge 1 leaves 9 electrons in the high model, where a doublet is allowed;
  // the neutral whole molecule has 18 and takes a singlet.
  for (const Case& c : std::vector<Case>{
           {{0, 0}, {1, 1}, 1, ""},
           {{1, 0}, {2, 1}, 1, ""},
           {{0, 0}, {2, 1}, 1, "The high-level model has 10 electrons with charge 0: multiplicity 2 is not possible."},
           {{0, 1}, {1, 1}, 1, "The whole molecule has 17 electrons with charge 1: multiplicity 1 is not possible."},
           {{0, 0}, {1, 1}, 0, ""},  // no bonded centre given: the link atom serves the layer above its own
           {{-1, 0},
            {1, 1},
            1,
            "The high-level model has 11 electrons with charge -1: multiplicity 1 is not possible."},
           {{10, 0}, {1, 1}, 1, ""},  // no electrons at all is a closed shell
           {{11, 0},
            {1, 1},
            1,
            "The high-level model has -1 electrons with charge 11: multiplicity 1 is not possible."},
       }) {
    // The expected message labels each case; it is empty for the cases that pass.
    SCOPED_TRACE(c.says);
    // Atoms 1 to 4 are High and 5 to 8 Low; only atom 5 has a link atom, a hydrogen, bonded to
    // atom 1 or to no centre. With no centre it still joins model 1, since its layer 2 is 1+1, so
    // the counts do not change.
    Lay l({1, 1, 1, 1, 2, 2, 2, 2}, {0, 0, 0, 0, 1}, {0, 0, 0, 0, c.lnkbnd});
    EXPECT_EQ(laychg(2, 8, ian.data(), l.z(), c.chg.data(), c.mul.data()), c.says);
  }
}

// A layered molecule read by link 101: a dummy card first, so the layer
// data stored with the molecule (674) are by atom, and the link atom's
// bonded centre (card 2) is atom 1.
class Layers : public GeoFix {};

TEST_F(Layers, StoredByAtom) {
  // Card 1 is a dummy X, so the second C (card 3) links to card 2, which becomes atom 1 once the
  // dummy is dropped; the charge line gives 0 1 for both layers.
  run("Ethane in two layers\n\n0 1 0 1\n"
      "X 0.0 0.0 1.5 H\n"
      "C 0.0 0.0 0.0 H\n"
      "C 1.54 0.0 0.0 L H 2\n"
      "H -0.36 1.03 0.0 H\nH -0.36 -0.51 0.89 H\nH -0.36 -0.51 -0.89 H\n"
      "H 1.90 1.03 0.0 L\nH 1.90 -0.51 0.89 L\nH 1.90 -0.51 -0.89 L\n\n",
      {{52, 2}});
  // Nine cards, less one dummy.
  ASSERT_EQ(Mol.NAtoms, 8);
  int4 q[MaxLay], m[MaxLay];
  std::vector<int4> lay(8), ian(8), ity(8), bnd(8);
  std::vector<real8> chg(8), scl(8);
  // Reads back the stored layer fields of the eight atoms, with a charge and multiplicity per
  // layer.
  rdwron(2, IRwLay, 8, q, m, lay.data(), ian.data(), ity.data(), bnd.data(), chg.data(), scl.data());
  // The card layers H, H, L, H, H, H, L, L, L lose the dummy's entry and become 1 and 2.
  EXPECT_EQ(lay, (std::vector<int4>{1, 2, 1, 1, 1, 2, 2, 2}));
  // The link atom sits on atom 2, which was card 3.
  EXPECT_EQ(ian, (std::vector<int4>{0, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bnd, (std::vector<int4>{0, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(q[0], 0);
  EXPECT_EQ(m[1], 1);
}

}  // namespace

TEST(LayeredModel, WhatMakesOne) {
  const int4 high[] = {1, 1, 1}, low[] = {1, 1, 3}, none[] = {0, 0, 0}, link[] = {0, 1, 0};
  // One layer, all High and no link atoms: nothing makes the molecule layered.
  EXPECT_EQ(laywhy(1, true, 3, high, none), "");
  EXPECT_EQ(laywhy(2, true, 3, high, none), "The job asks for 2 layers.");
  EXPECT_EQ(laywhy(1, true, 3, low, none), "Molecule card 3 is in layer Low.");
  EXPECT_EQ(laywhy(1, true, 3, high, link), "Molecule card 2 has a link atom.");
  EXPECT_EQ(laywhy(1, false, 3, low, link), "");  // a checkpoint structure of one layer
  // Builds a route from link numbers alone; no other entry field is set.
  auto rte = [](std::vector<int4> L) {
    std::vector<RouteEntry> r(L.size());
    for (std::size_t i = 0; i < L.size(); ++i) r[i].link = L[i];
    return r;
  };
  EXPECT_FALSE(plainr(rte({101})));
  // A route with links beyond 101 and no 120 computes the whole molecule at one level.
  EXPECT_TRUE(plainr(rte({101, 301, 302, 401, 502})));
  EXPECT_TRUE(plainr(rte({101, 302, 401, 502})));
  // Link 120, even when repeated, keeps the route from being plain.
  EXPECT_FALSE(plainr(rte({101, 120, 301, 302, 401, 502, 120})));
}

}  // namespace mrv
