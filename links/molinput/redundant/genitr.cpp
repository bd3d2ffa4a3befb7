// The per-atom codes of the redundant-coordinate generator: genitr.
#include <cstdio>

#include "redin.h"

namespace mrv {

int genitr(int4 IPrint, bool NoFrz, int NZ, const int4* IZ, const int4* IAnZ, int NLayer, const int4* LayerZ,
           const int4* LnkBnd, const int4* LnkIAn, int4* ITRead, int4* FrzAt) {
  int nat = 0;
  for (int n = 0; n < NZ; ++n) {
    if (IAnZ[n] < 0) continue;
    // Cards and atoms are counted apart. For IAnZ 6, -1, 1, 1 the cards 0, 2, 3 become atoms 0, 1,
    // 2, so the per-atom inputs and both outputs are indexed by k, not n.
    const int k = nat++;
    const bool frz = !NoFrz && LnkBnd[k] == 0 && LayerZ[k] == NLayer && LnkIAn[k] == 0;
    FrzAt[k] = frz ? -1 : 0;
    // A first reference of -1 gives 2 whether or not the atom is held.
    ITRead[k] = IZ[n] == -1 ? 2 : (frz ? 3 : 0);
  }
  if (IPrint >= 2)
    for (int k = 0; k < nat; k += 25) {
      std::printf(" ITRead=");
      for (int m = k; m < nat && m < k + 25; ++m) std::printf("%2d", ITRead[m]);
      std::printf("\n");
    }
  return nat;
}

}  // namespace mrv
