// The records link 115 keeps between its passes: 575 (the path) and 511
// (/Grdnt/ with the forces and force constants of the variables).
#pragma once

#include "morvane/records.h"
#include "pushpt.h"
#include "rxmem.h"

namespace mrv {

// Record 575, L575 words, written and read whole, as one positioned
// transfer and then sequential ones: /OptGrd/ (24 words), block 1, then
// XTS, HessTS, TVec, PathDir, Pivot and the first LTab words of PathTb
// again, ZMass, StepSz and SideBk again.
void wrirc(const OptGrdRec& OG, const RxMem& M);
void rdirc(OptGrdRec& OG, const RxMem& M);
// The word of 575 that holds word Word (from 1) of the path table's copy
// (piece 8), as an energy-entry pass left it.
real8 rdircw(const RxMem& M, long Word);

// Record 511: /Grdnt/, then Frc (NVar) and FCVar (NTT words).  wrgrd
// defines it first when its length is not 2 + NVar + NTT.
void wrgrd(const GrdntRec& Gr, const RxMem& M, long NVar, long NTT);
void rdgrd(GrdntRec& Gr, const RxMem& M, long NVar, long NTT);

}  // namespace mrv
