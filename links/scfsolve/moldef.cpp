/*
 * Adjusts the accuracy mode, cutoff flag and level shift in place from the atomic numbers, charges
 * and primitive exponents.
 */
#include "moldef.h"

#include <cmath>

namespace mrv {

namespace {

bool dblock(int4 z) { return (z >= 21 && z <= 30) || (z >= 39 && z <= 48) || (z >= 57 && z <= 80) || z >= 89; }

}  // namespace

void MolDef(int4 NAtoms, const int4* IAn, const real8* AtmChg, int4 IFldUp, int4 ISw4, int4, int4 NShell,
            const int4* ShellN, const int4* ShellA, const real8* EXX, int4 ISolv, int4& IAcc, bool& LSPCut,
            int4& VShift) {
  if (IAcc == 0 || ISw4 == 1 || (IAcc == 4 && (LSPCut || IFldUp > 3 || ISolv > 1))) IAcc = 1;
  for (int4 i = 0; i < NAtoms; ++i)
    if (dblock(IAn[i])) {
      if (IAcc == 4) IAcc = 1;
      if (VShift == 0) VShift = 200;
    }
  // Done after the d-block loop, so -1 keeps that loop from setting 200 and still ends as no
  // shift.
  if (VShift == -1) VShift = 0;
  for (int4 i = 0; i < NAtoms; ++i)
    if (IAn[i] >= 19 && std::abs(AtmChg[i] - IAn[i]) < 2.0) LSPCut = false;
  // ShellA counts primitives from 1, hence EXX[p - 1].
  for (int4 s = 0; s < NShell; ++s)
    for (int4 p = ShellA[s]; p < ShellA[s] + ShellN[s]; ++p)
      if (EXX[p - 1] < 0.05) {
        if (IAcc == 4) IAcc = 1;
        LSPCut = false;
      }
}

}  // namespace mrv
