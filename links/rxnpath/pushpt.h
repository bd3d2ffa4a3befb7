// Three small routines of the path step: the point history, the energy
// entry of a second method, and the Cartesian displacement of a new point.
#pragma once

#include "morvane/records.h"
#include "rxmem.h"

namespace mrv {

// /Grdnt/ (the head of record 511): the energy of the current point, the
// number of variables and the second-derivative flag (0 none supplied, 4
// analytic at every point, other values supplied by the route).
struct GrdntRec {
  real8 E = 0.0;
  int4 NVar = 0;
  int4 IFlag = 0;
};
static_assert(sizeof(GrdntRec) == 16);

// Records the current point (energy Gr.E, step OG.I[IStpNo], X, Frc) as the
// newest of the history (EHist, IStep, XHist, FHist, newest first), at most
// OG.I[MaxHst] points kept; takes the route's force constants (FCVar) as
// the Hessian when Gr.IFlag is not 0, keeping a copy of the Hessian of the
// step at which analytic force constants arrived (HessSv); returns ERose:
// with NNegEv not 0 the force norm rose, else the energy rose by more than
// twice ETol.
bool pushpt(int NVar, int4 NNegEv, const GrdntRec& Gr, OptGrdRec& OG, const RxMem& M);

// The energy entry of a second method (a link-115 instance with IOp(48) =
// 2): word 43 of record 501 into column 3 of the path table, in a new row
// (NPtDon + 1, cleared first) when SameRow, IOp(55), is 0, else in row
// NPtDon.
void cpcmen(int NVar, const RxMem& M, int NExtra, int NPer, int4 SameRow, int4 NPtDon);

// The Cartesian displacement of the real atoms (cards of atomic number not
// -1), three components each in card order and zeros up to 3 NZ, into CZ,
// from the displacement of the NPar parameters in DP (overwritten): DP is
// first taken through the NPar x NPar parameter matrix U (by columns, the
// displacement of parameter j being sum over k of U(k, j) DP(k)), then
// through the compact B (BC, IB) of the parameters.  Map receives the
// real-atom number of each card (0 for a card of atomic number -1).
void cartdx(const int4* IAnZ, int NZ, const real8* BC, const int4* IB, const real8* U, int NPar, real8* DP, real8* CZ,
            int4* Map);

}  // namespace mrv
