// Link atoms and layer systems: partners, distance factors, the system of
// a layer and its link map.
#include "laysys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testing/errcapt.h"
#include "util/molecule/gencon.h"

namespace mrv {

namespace {

// Three atoms on the x axis: C (layer 1) at 0, C (layer 2) at 3 bohr, and
// a second layer-1 C at 6 bohr, the same distance from atom 2.
struct Chain {
  std::vector<int4> Layer{1, 2, 1}, IAn{6, 6, 6}, IAnMod{0, 1, 0}, LiAtom{0, 0, 0};
  std::vector<real8> C{0, 0, 0, 3, 0, 0, 6, 0, 0}, Distan{0, 0, 0};
  void asn() { AsnLnk(3, Layer.data(), IAn.data(), IAnMod.data(), C.data(), LiAtom.data(), Distan.data()); }
};

}  // namespace

TEST(AsnLnk, PartnersAndFactors) {
  const real8 gch = rcov(1, 6) / rcov(6, 6);
  ASSERT_GT(gch, 0.5);
  struct Case {
    const char* what;
    int4 li;     // partner given in the input (0 none)
    real8 dist;  // factor given (0 none)
    int4 wantLi;
    real8 wantDist;
  } cases[] = {
      {"tie: the lower index", 0, 0.0, 1, gch},
      {"partner from the input, factor computed", 3, 0.0, 3, gch},
      {"factor from the input kept", 0, 0.61, 1, 0.61},
      {"both from the input", 3, 0.7, 3, 0.7},
  };
  for (const Case& c : cases) {
    Chain m;
    m.LiAtom[1] = c.li;
    m.Distan[1] = c.dist;
    m.asn();
    EXPECT_EQ(m.LiAtom[1], c.wantLi) << c.what;
    EXPECT_DOUBLE_EQ(m.Distan[1], c.wantDist) << c.what;
    EXPECT_EQ(m.LiAtom[0], 0) << c.what;  // atoms without a link atom untouched
  }
  // A strictly nearer atom of a later index wins.
  Chain n;
  n.C[6] = 5.5;
  n.asn();
  EXPECT_EQ(n.LiAtom[1], 3);
}

TEST(AsnLnk, Failures) {
  struct Case {
    const char* what;
    std::vector<int4> layer;
    int4 lnk;  // atomic number of the link atom
    int4 li;
    const char* msg;
  } cases[] = {
      {"no atom of a smaller layer", {2, 2, 2}, 1, 0, "Unable to assign link atom."},
      {"partner beyond the atoms", {1, 2, 1}, 1, 7, "Unable to assign link atom."},
      {"no bond length for the link atom", {1, 2, 1}, 104, 0, "Distance factor for model atom missing."},
  };
  for (const Case& c : cases) {
    Chain m;
    m.Layer = c.layer;
    m.IAnMod[1] = c.lnk;
    m.LiAtom[1] = c.li;
    if (c.lnk == 104) { ASSERT_EQ(rcov(104, 6), 0.0); }
    EXPECT_NE(errcapt([&] { m.asn(); }).find(c.msg), std::string::npos) << c.what;
  }
}

namespace {

// A three-layer molecule of four atoms: atom 1 in layer 1, atom 2 in layer
// 2 (link atom H onto atom 1), atom 3 in layer 3 (link atom H onto atom 2),
// atom 4 in layer 3 without link atom; atom 3 has atom type 2 and a charge
// kept with it.
struct Three {
  MolRec* M = new MolRec{};
  LayDat L{4};
  Three() {
    M->NAtoms = 4;
    const int4 an[] = {8, 6, 6, 1};
    for (int i = 0; i < 4; ++i) {
      M->IAn[i] = an[i];
      M->AtmChg[i] = an[i];
      M->C[i][0] = 2.0 * i;
      M->C[i][1] = 0.5 * i;
    }
    M->IAtTyp[2] = 2;
    M->AtmPCh[2] = -0.3;
    L.Layer = {1, 2, 3, 3};
    L.IAnMod = {0, 1, 1, 0};
    L.IAtMod = {0, 5, 6, 0};
    L.ACMod = {0, 0.25, 0.5, 0};
    L.LiAtom = {0, 1, 2, 0};
    L.Distan = {0, 0.75, 0.5, 0};
    L.ESPChg = {0.1, 0.2, 0.3, 0.4};
    for (int k = 0; k < 3; ++k) {
      L.IChOni[k] = -k;
      L.MulOni[k] = 1 + k;
    }
  }
  ~Three() { delete M; }
};

}  // namespace

TEST(MkLayer, SystemsOfTheLayers) {
  struct Case {
    int k;
    bool embed;
    std::vector<int4> ian, typ;
    std::vector<real8> chg;
  } cases[] = {
      // Layer 1: atom 2 a link atom onto atom 1; atom 3's partner is outside,
      // so it is a point charge, as atom 4.
      {1, false, {8, 1, 6, 1}, {0, 5, PtChg, PtChg}, {8, 1, 0, 0}},
      {1, true, {8, 1, 6, 1}, {0, 5, PtChg, PtChg}, {8, 1, -0.3, 0.4}},
      // Layer 2: atom 3 a link atom onto atom 2, atom 4 a point charge.
      {2, false, {8, 6, 1, 1}, {0, 0, 6, PtChg}, {8, 6, 1, 0}},
      // The last layer: the real system, only charge and multiplicity change.
      {3, true, {8, 6, 6, 1}, {0, 0, 2, 0}, {8, 6, 6, 1}},
  };
  for (const Case& c : cases) {
    Three t;
    MolRec before;
    std::memcpy(&before, t.M, sizeof before);
    MkLayer(c.k, c.embed, *t.M, t.L);
    EXPECT_EQ(t.M->ICharg, -(c.k - 1));
    EXPECT_EQ(t.M->Multip, c.k);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(t.M->IAn[i], c.ian[i]) << "layer " << c.k << " atom " << i + 1;
      EXPECT_EQ(t.M->IAtTyp[i], c.typ[i]) << "layer " << c.k << " atom " << i + 1;
      EXPECT_DOUBLE_EQ(t.M->AtmChg[i], c.chg[i]) << "layer " << c.k << " atom " << i + 1;
    }
    // A link atom sits on the bond at its factor, partner fixed; others stay.
    for (int i = 0; i < 4; ++i) {
      const bool link = (c.k == 1 && i == 1) || (c.k == 2 && i == 2);
      const int p = t.L.LiAtom[i] - 1;
      for (int a = 0; a < 3; ++a) {
        const real8 want = link ? before.C[p][a] + t.L.Distan[i] * (before.C[i][a] - before.C[p][a]) : before.C[i][a];
        EXPECT_DOUBLE_EQ(t.M->C[i][a], want) << "layer " << c.k << " atom " << i + 1;
      }
    }
    if (c.k == 1) { EXPECT_DOUBLE_EQ(t.M->AtmPCh[1], 0.25); }
  }
}

TEST(MkLayer, LinkAtomWithoutPartnerIsRefused) {
  Three t;
  t.L.LiAtom[1] = 0;
  EXPECT_NE(errcapt([&] { MkLayer(1, false, *t.M, t.L); }).find("Unable to assign link atom."), std::string::npos);
}

TEST(LnkMap, LinkAtomsOfEachLayer) {
  Three t;
  std::vector<int4> m(4);
  const std::vector<std::vector<int4>> want = {{0, 1, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 0}};
  for (int k = 1; k <= 3; ++k) {
    LnkMap(4, t.L.Layer.data(), t.L.IAnMod.data(), t.L.LiAtom.data(), k, m.data());
    EXPECT_EQ(m, want[k - 1]) << "layer " << k;
  }
}

}  // namespace mrv
