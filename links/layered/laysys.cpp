/*
 * Builds the inner systems of a layered model from the full one. AsnLnk gives each link atom a
 * partner and a distance factor. MkLayer then places model atoms along their partner bonds and
 * turns the outer atoms into point charges. LnkMap lists the same replaced atoms with their
 * partners.
 */
#include "laysys.h"

#include <string>

#include "util/base/errend.h"
#include "util/molecule/gencon.h"

namespace mrv {

void AsnLnk(int NAtoms, const int4* Layer, const int4* IAn, const int4* IAnMod, const real8* C, int4* LiAtom,
            real8* Distan) {
  for (int i = 0; i < NAtoms; ++i) {
    if (IAnMod[i] == 0) continue;
    if (LiAtom[i] == 0) {
      real8 best = 1.0e20;
      for (int j = 0; j < NAtoms; ++j) {
        // Only atoms of a strictly smaller layer number can serve as the partner.
        if (Layer[j] >= Layer[i]) continue;
        real8 d2 = 0.0;
        for (int a = 0; a < 3; ++a) d2 += (C[3 * i + a] - C[3 * j + a]) * (C[3 * i + a] - C[3 * j + a]);
        // The strict "<" keeps the lowest index when distances tie; squared distances avoid taking
        // square roots.
        if (d2 < best) {
          best = d2;
          LiAtom[i] = j + 1;
        }
      }
      if (LiAtom[i] == 0) mrverr("Unable to assign link atom.");
    }
    if (LiAtom[i] < 1 || LiAtom[i] > NAtoms) mrverr("Unable to assign link atom.");
    if (Distan[i] == 0.0) {
      const int p = IAn[LiAtom[i] - 1];
      const real8 r1 = rcov(IAnMod[i], p), r2 = rcov(IAn[i], p);
      if (r1 == 0.0 || r2 == 0.0) mrverr("Distance factor for model atom missing.");
      // With r1 = 1.0 and r2 = 1.5, the factor is 0.667.
      Distan[i] = r1 / r2;
    }
  }
}

void MkLayer(int K, bool Embed, MolRec& M, const LayDat& L) {
  M.ICharg = L.IChOni[K - 1];
  M.Multip = L.MulOni[K - 1];
  for (int i = 0; i < M.NAtoms; ++i) {
    bool charge = false;
    if (L.IAnMod[i] != 0) {
      const int p = L.LiAtom[i];
      if (p < 1 || p > M.NAtoms)
        mrverr("The link atom of atom " + std::to_string(i + 1) + " has no partner: Unable to assign link atom.");
      // If the partner lies outside layer K, the link atom is only a point charge.
      if (K < L.Layer[p - 1]) {
        charge = true;
      } else if (K < L.Layer[i]) {
        M.IAn[i] = L.IAnMod[i];
        M.IAtTyp[i] = L.IAtMod[i];
        M.AtmPCh[i] = L.ACMod[i];
        M.AtmChg[i] = L.IAnMod[i];
        const real8 g = L.Distan[i];
        // The model atom slides along the partner bond: with the partner at the origin, the atom
        // at (1.5, 0, 0) and g = 0.7, it ends up at (1.05, 0, 0).
        for (int a = 0; a < 3; ++a) M.C[i][a] = M.C[p - 1][a] + g * (M.C[i][a] - M.C[p - 1][a]);
      }
    } else if (K < L.Layer[i]) {
      charge = true;
    }
    if (charge) {
      // The charge is chosen before IAtTyp is overwritten, since the choice reads the old type.
      M.AtmChg[i] = !Embed ? 0.0 : M.IAtTyp[i] > 0 ? M.AtmPCh[i] : L.ESPChg[i];
      M.IAtTyp[i] = PtChg;
    }
  }
}

void LnkMap(int NAtoms, const int4* Layer, const int4* IAnMod, const int4* LiAtom, int K, int4* Map) {
  for (int i = 0; i < NAtoms; ++i) {
    const int p = LiAtom[i];
    // This matches MkLayer's replacement branch: the partner is in layer K while the atom is
    // outside it.
    Map[i] = IAnMod[i] != 0 && p >= 1 && p <= NAtoms && Layer[p - 1] <= K && Layer[i] > K ? p : 0;
  }
}

}  // namespace mrv
