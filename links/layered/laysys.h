// Link atoms and the systems of the layers of a layered model.
#pragma once

#include <vector>

#include "morvane/records.h"
#include "util/molecule/rdwron.h"

namespace mrv {

// The layer data of internal file 674 (util/molecule/rdwron.h) with the
// embedding charges, arrays of NAtoms entries (atom i at index i - 1;
// LiAtom holds 1-based atom numbers).
struct LayDat {
  int NAtoms = 0;
  int4 IChOni[MaxLay] = {};
  int4 MulOni[MaxLay] = {};
  std::vector<int4> Layer, IAnMod, IAtMod, LiAtom;
  std::vector<real8> ACMod, Distan, ESPChg;
  explicit LayDat(int N = 0) : NAtoms(N), Layer(N), IAnMod(N), IAtMod(N), LiAtom(N), ACMod(N), Distan(N), ESPChg(N) {}
};

// Assigns each link atom (IAnMod not 0) its partner, when not given (the
// nearest atom of a smaller layer number, the lowest index on a tie), and
// its distance factor, when 0 (the ratio of the bond lengths link atom -
// partner and atom - partner, rcov).  C holds x, y, z of each atom.  Ends
// the link with "Unable to assign link atom." or "Distance factor for model
// atom missing.".
void AsnLnk(int NAtoms, const int4* Layer, const int4* IAn, const int4* IAnMod, const real8* C, int4* LiAtom,
            real8* Distan);

// Turns the real system in M into the system of layer K: the layer's charge
// and multiplicity, link atoms in place of the outer atoms bonded to it,
// every other outer atom a point charge (atom type -1; charge ESPChg, or
// AtmPCh for an atom of positive type, with Embed, else 0).
void MkLayer(int K, bool Embed, MolRec& M, const LayDat& L);

// The link map of layer K: Map[i] = LiAtom of atom i + 1 when that atom is a
// link atom of layer K's system, else 0.
void LnkMap(int NAtoms, const int4* Layer, const int4* IAnMod, const int4* LiAtom, int K, int4* Map);

}  // namespace mrv
