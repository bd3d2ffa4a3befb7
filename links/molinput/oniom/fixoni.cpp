// Layered (ONIOM) models: FixOni and laychg.
#include "fixoni.h"

#include <cstdio>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/molecule/rdwron.h"
#include "util/print/fmtnum.h"

namespace mrv {

// L holds pointers, so FixOni writes its fields through it even though it is const; every
// link-atom check runs before any field moves.
int FixOni(int MaxL, int NLayer, int NZ, const int4* IAnZ, const ZLayer& L) {
  std::vector<bool> used(MaxL + 1, false);
  for (int i = 0; i < NZ; ++i) {
    if (L.LnkIAn[i] == 0) continue;
    if (IAnZ[i] < 0) mrverr("Dummy atom cannot become a model atom !");
    const int4 b = L.LnkBnd[i];
    // A centre of 0 means none was given; a centre above NZ names no card.
    if (b < 0 || b > NZ) {
      std::printf(" The link atom of card %d is bonded to centre %d; the molecule has %d cards.\n", i + 1, b, NZ);
      mrverr("Link atom bonded to no centre.");
    }
    if (b > 0 && IAnZ[b - 1] < 0) mrverr("Model atom cannot be connected to dummy atom !");
  }

  // The atom number of each card: the cards before it less the dummies.
  std::vector<int> atom(NZ + 1, 0);
  // For cards 6, X, 6, 1 the map gives atoms 1, 0, 2, 3, and index 0 stays 0.
  for (int i = 0, j = 0; i < NZ; ++i)
    if (IAnZ[i] >= 0) atom[i + 1] = ++j;

  int nat = 0;
  for (int i = 0; i < NZ; ++i) {
    if (IAnZ[i] < 0) continue;
    // Slot j never passes card i, so moving the fields in place overwrites only cards already
    // read.
    const int j = nat++;
    int4 layer = L.LayerZ[i] < 1 ? 1 : L.LayerZ[i];
    if (layer > MaxL) mrverr("Layer number out of range in FixOni.");
    used[layer] = true;
    L.LayerZ[j] = layer;
    L.LnkIAn[j] = L.LnkIAn[i];
    L.LnkTyp[j] = L.LnkTyp[i];
    L.LnkChg[j] = L.LnkChg[i];
    // A centre already checked to be a card and not a dummy maps to an atom number of 1 or more;
    // with the map above, card 3 becomes atom 2.
    L.LnkBnd[j] = L.LnkBnd[i] > 0 ? atom[L.LnkBnd[i]] : 0;
    L.LnkScl[j] = L.LnkScl[i];
  }
  for (int j = nat; j < NZ; ++j) {
    L.LayerZ[j] = 1;
    L.LnkIAn[j] = L.LnkTyp[j] = L.LnkBnd[j] = 0;
    L.LnkChg[j] = L.LnkScl[j] = 0.0;
  }

  std::vector<int4> num(MaxL + 1, 0);
  int nused = 0;
  // Used layers are renumbered densely in ascending order, so layers 1 and 3 become 1 and 2.
  for (int k = 1; k <= MaxL; ++k)
    if (used[k]) num[k] = ++nused;
  for (int j = 0; j < nat; ++j) L.LayerZ[j] = num[L.LayerZ[j]];
  // This counts the layers that hold at least one atom, not the highest layer number.
  if (nused != NLayer) {
    std::printf(" Atoms in%s layers were specified for a%s layer ONIOM!\n", fmtI(nused, 2).c_str(),
                fmtI(NLayer, 2).c_str());
    lnk1e(0);
  }
  return nat;
}

std::string laychg(int NLayer, int NAt, const int4* IAn, const ZLayer& L, const int4* IChgL, const int4* MulL) {
  for (int k = 1; k <= NLayer; ++k) {
    long ne = -static_cast<long>(IChgL[k - 1]);
    for (int j = 0; j < NAt; ++j) {
      if (L.LayerZ[j] <= k) {
        ne += IAn[j];
      } else if (L.LnkIAn[j] > 0) {
        const int4 b = L.LnkBnd[j];
        // With a bonded centre (an atom number after FixOni), the link atom joins each model
        // holding that centre; without one, it joins only the model k where its own atom's layer
        // is k+1.
        if (b > 0 ? L.LayerZ[b - 1] <= k : L.LayerZ[j] == k + 1) ne += L.LnkIAn[j];
      }
    }
    const long m = MulL[k - 1];
    // For ethane cut at C-C, the high model has 9 plus a link H, so 10 electrons; multiplicity 2
    // gives 10+1, which is odd and fails, while 1 passes.
    if (ne < 0 || (ne + m - 1) % 2 != 0 || m - 1 > ne) {
      const std::string model = k == NLayer ? "The whole molecule"
                                : k == 1    ? "The high-level model"
                                            : "The medium-level model";
      return model + " has " + std::to_string(ne) + " electrons with charge " + std::to_string(IChgL[k - 1]) +
             ": multiplicity " + std::to_string(m) + " is not possible.";
    }
  }
  return {};
}

void onilay(const MolOpt& O, const int4* IChgL, const int4* MulL, LayArr& L) {
  if (O.NLayer <= 1) return;
  std::vector<int4> ian;
  if (O.Where == 0) {
    // The atomic numbers are taken from the non-dummy cards in card order, so they line up with
    // the compacted fields.
    FixOni(MaxLay, O.NLayer, ZMat.NZ, ZMat.IAnZ, L.lay());
    for (int i = 0; i < ZMat.NZ; ++i)
      if (ZMat.IAnZ[i] >= 0) ian.push_back(ZMat.IAnZ[i]);
  } else {
    ian.assign(Mol.IAn, Mol.IAn + Mol.NAtoms);
  }
  const std::string bad = laychg(O.NLayer, static_cast<int>(ian.size()), ian.data(), L.lay(), IChgL, MulL);
  if (!bad.empty()) {
    std::printf(" %s\n", bad.c_str());
    mrverr("Inconsistent charges and multiplicities of the layers.");
  }
}

std::string laywhy(int NLayer, bool FromCards, int NZ, const int4* Layer, const int4* LnkIAn) {
  if (NLayer > 1) return "The job asks for " + std::to_string(NLayer) + " layers.";
  if (!FromCards) return {};
  static const char* const name[] = {"", "High", "Medium", "Low"};
  // The first card with a reason wins; on that card a Medium or Low layer is reported before its
  // link atom, and layer values outside 2 and 3 are ignored.
  for (int i = 0; i < NZ; ++i) {
    if (Layer[i] > 1 && Layer[i] <= 3)
      return "Molecule card " + std::to_string(i + 1) + " is in layer " + name[Layer[i]] + ".";
    if (LnkIAn[i] != 0) return "Molecule card " + std::to_string(i + 1) + " has a link atom.";
  }
  return {};
}

bool plainr(const std::vector<RouteEntry>& Route) {
  bool other = false;
  for (const RouteEntry& e : Route) {
    // Link 120 anywhere makes the route not plain, even after other links; a route of 101 alone,
    // or an empty route, is not plain either.
    if (e.link == 120) return false;
    if (e.link != 101) other = true;
  }
  return other;
}

void nolayr(const MolOpt& O, const LayArr& L) {
  const std::string why = laywhy(O.NLayer, O.Where == 0, ZMat.NZ, L.Layer.data(), L.LnkIAn.data());
  if (why.empty()) return;
  std::vector<RouteEntry> route;
  int cur = 0;
  // A route that cannot be read, or one that is not plain, leaves the link running.
  if (!getrte(route, cur) || !plainr(route)) return;
  std::printf(" %s\n", why.c_str());
  mrverr(
      "A layered (ONIOM) model needs the route keyword ONIOM(High:Low) or ONIOM(High:Medium:Low): this route would "
      "compute the whole molecule at one level.");
}

}  // namespace mrv
