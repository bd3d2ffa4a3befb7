// The set-up of a reaction path: second derivatives, control parameters,
// the first direction and the first point.
#pragma once

#include "morvane/records.h"
#include "morvane/zmat.h"
#include "pushpt.h"
#include "rxmem.h"
#include "rxopt.h"

namespace mrv {

// Runs in the initialisation pass of link 115 with the arrays of blocks 1
// and 2 laid out in M (the free memory from M.L.E on is the force-constant
// reader's work) and the step size S.  Fills /OptGrd/ (OG), the first
// word of /Grdnt/ (Gr.NVar), X, VarNam, the second-derivative matrix Hess
// (from the source of IOp(10): the input, the checkpoint or read-write
// file, or the diagonal), XHist's transition-structure column, XTS,
// HessTS, TVec, PathDir, Pivot, row 0 of PathTb and its gradient counter,
// SideBk and ZMass; puts the first point, a step S along the direction,
// into the stored Z-matrix (udzsub); sets switch 23 to 1, or to 2 when
// second derivatives or stored forces must first come from the route (the
// set-up then stops early and runs again in the next pass).
void inirxp(const IOpRec& IOp, const RxOpt& O, OptGrdRec& OG, GrdntRec& Gr, const RxMem& M, real8 S);

// Whether variable v (from 1) of Z is a length: a bond value, or a
// coordinate of a Cartesian card.
bool islen(const ZMatRec& Z, int v);

// The table of the variables: name, value (angstrom or degrees) and the
// diagonal of the second-derivative matrix Hess (NVar, packed).
void prmtbl(int NVar, const char* VarNam, long LVarNam, const real8* X, const real8* Hess);

}  // namespace mrv
