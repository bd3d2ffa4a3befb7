// Molecule-dependent defaults of the SCF.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Adjusts the integral-accuracy mode IAcc, the single-point-cutoff flag
// LSPCut and the virtual level shift VShift (millihartree) to the molecule
// and the basis:
//   - IAcc becomes 1 when it is 0, when switch 4 (ISw4) is 1, or when it is
//     4 and LSPCut is set, the field-update digit IFldUp exceeds 3 or the
//     solvation kind ISolv exceeds 1;
//   - an atom of the d or f block (atomic numbers 21-30, 39-48, 57-80, 89
//     and up) turns IAcc 4 into 1 and a shift of 0 into 200;
//   - a shift of -1 becomes 0 (none);
//   - LSPCut is cleared by an all-electron atom of atomic number 19 or more
//     (|AtmChg - IAn| < 2) or by a primitive exponent below 0.05, which also
//     turns IAcc 4 into 1.
// The shells are given by their primitive counts ShellN and first primitives
// ShellA (both from 1) over the exponents EXX.  IDIIS is not used.
void MolDef(int4 NAtoms, const int4* IAn, const real8* AtmChg, int4 IFldUp, int4 ISw4, int4 IDIIS, int4 NShell,
            const int4* ShellN, const int4* ShellA, const real8* EXX, int4 ISolv, int4& IAcc, bool& LSPCut,
            int4& VShift);

}  // namespace mrv
