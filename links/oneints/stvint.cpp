/*
 * Collects the attracting centres and computes the one-electron matrices for the link. gtcen packs
 * the nuclear charges and point charges into CenQ and CenXYZ. STVInt then hands those centres to
 * the basis-density engine. In a full run it puts S at M1 and T in the NTT words after it, writes
 * both, and forms the core Hamiltonian T - V. Otherwise it leaves only V in M1.
 */
#include <algorithm>
#include <cstdio>

#include "oneints.h"
#include "util/base/ipsave.h"
#include "util/ints/denbas.h"
#include "util/print/matout.h"
#include "util/print/tstamp.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"

namespace mrv {

// Each point-charge record is LChg words long, with the position in its first three words and the
// charge in the fourth; for water with two charges, ncen is 3 + 2 = 5.
int4 gtcen(bool NoNuc, int4 NAtoms, const real8* AtmChg, const real8* C, int4 LChg, int4 NChg, const real8* ChgDat,
           real8* CenQ, real8* CenXYZ) {
  int4 ncen = 0;
  if (!NoNuc)
    for (int4 a = 0; a < NAtoms; ++a, ++ncen) {
      CenQ[ncen] = AtmChg[a];
      std::copy(C + 3 * a, C + 3 * a + 3, CenXYZ + 3 * ncen);
    }
  for (int4 q = 0; q < NChg; ++q, ++ncen) {
    const real8* g = ChgDat + static_cast<long>(LChg) * q;
    CenQ[ncen] = g[3];
    std::copy(g, g + 3, CenXYZ + 3 * ncen);
  }
  return ncen;
}

void STVInt(int4 IOut, int4 Mode, int4 NBasis, long& NTT, real8* M1, real8 Cutoff, const real8* C, const real8* AtmChg,
            int4 NAtoms, int4 LChg, int4 NChg, const real8* ChgDat, bool NoNuc, int4 ISym, int4 NOpUse, int4 IPrint,
            int4 IFS, int4 IFH, int4 IFT, int4 NPflV, const int4* IPflV, int4 NPflST, const int4* IPflST, real8* CenQ,
            real8* CenXYZ) {
  // The centres of the attraction: the nuclei, then the point charges.
  const int4 ncen = gtcen(NoNuc, NAtoms, AtmChg, C, LChg, NChg, ChgDat, CenQ, CenXYZ);
  if (ISym != 0 && ipsave(0) == 0) std::printf(" One-electron integral symmetry used in STVInt\n");
  // With NBasis 7, NTT is 28 and T starts 28 words past M1, so a full run needs 2*NTT words at M1.
  NTT = static_cast<long>(NBasis) * (NBasis + 1) / 2;
  real8* M2 = M1 + NTT;
  // An odd Mode, including a negative one, asks for S, T and H; an even Mode asks for V alone,
  // which is neither written nor printed as H.
  const bool full = Mode % 2 != 0;

  if (full) {
    denbas(1, NBasis, CenXYZ, CenQ, ncen, M1, Cutoff, ISym, NOpUse, IPrint, NPflST, IPflST, false);
    if (IPrint > 0) {
      ltouts(IOut, "****** Overlap ******", 0, NBasis, M1, 0);
      ltouts(IOut, "****** Kinetic Energy ******", 0, NBasis, M2, 0);
    }
    puttri(IFS, NBasis, M1);
    puttri(IFT, NBasis, M2);
    tstamp(1, "After ST integrals.");
  }

  // No centre at all (the nuclei left out and no point charges): V = 0, and
  // the core Hamiltonian of a full run is T itself, so that the SCF always
  // finds one in 515.
  if (ncen == 0) {
    if (!full) {
      std::fill(M1, M1 + NTT, 0.0);
      return;
    }
    std::copy(M2, M2 + NTT, M1);
  } else {
    denbas(3, NBasis, CenXYZ, CenQ, ncen, M1, Cutoff, ISym, NOpUse, IPrint, NPflV, IPflV, false);
    tstamp(1, "After V integrals.");
    if (IPrint > 0) ltouts(IOut, "***** Potential Energy *****", 0, NBasis, M1, 0);
    if (!full) return;
    // T is read back from IFT into M2 before H = T - V is formed in place over V.
    gettri(IFT, NBasis, M2);
    for (long k = 0; k < NTT; ++k) M1[k] = M2[k] - M1[k];
  }
  puttri(IFH, NBasis, M1);
  fileio(1, IFH, NTT, M1, 0);
  if (IPrint > 0) ltouts(IOut, "****** Core Hamiltonian ******", 0, NBasis, M1, 0);
}

}  // namespace mrv
