// The records link 115 keeps between its passes: 575 (the path) and 511
// (/Grdnt/ with the forces and force constants of the variables).
#pragma once

#include "morvane/records.h"
#include "pushpt.h"
#include "rxmem.h"

namespace mrv {

// Record 575, L575 words, as one positioned transfer and then sequential
// ones: /OptGrd/ (24 words), block 1, then XTS, HessTS, TVec, PathDir,
// Pivot and the first LTab words of PathTb again, ZMass, StepSz and SideBk
// again.  The words of block 1 that no routine of the link uses (idle575)
// are neither read nor written: the record keeps its layout and what the
// file holds there, which is what a pass that read the words and wrote them
// back unchanged left.
void wrirc(const OptGrdRec& OG, const RxMem& M);
void rdirc(OptGrdRec& OG, const RxMem& M);
// The idle words of block 1: the summary table's place and its row labels
// (SumTab, SumRLb; NSum (NSum + 1) words, 5 MB at the default 400 points a
// side), which the report builds apart (irctab.h).  Word At of the working
// memory, word 24 + At of 575.
struct Idle {
  long At, Len;
};
Idle idle575(const RxMem& M);
// Makes the idle words of 575 read as zeros, as a pass that starts the path
// on cleared arrays stores them; the record must have its length (L575).
void clridl(const RxMem& M);
// The word of 575 that holds word Word (from 1) of the path table's copy
// (piece 8), as an energy-entry pass left it.
real8 rdircw(const RxMem& M, long Word);

// Record 511: /Grdnt/, then Frc (NVar) and FCVar (NTT words).  wrgrd
// defines it first when its length is not 2 + NVar + NTT.
void wrgrd(const GrdntRec& Gr, const RxMem& M, long NVar, long NTT);
void rdgrd(GrdntRec& Gr, const RxMem& M, long NVar, long NTT);

}  // namespace mrv
