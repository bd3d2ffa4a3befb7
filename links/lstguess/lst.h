// Link 107: a guess of the transition structure on the linear synchronous
// transit path between a reactant and a product, or a scan of that path.
//
// The link runs several times in a job step.  Between its passes the route
// computes the energy of the structure it left in /Mol/; each pass reads
// that energy (internal file 501, word 43), decides, leaves the next
// structure and hands over with chainx(0), or with chainx(1) when the
// search or the scan is done.  The state of the search is kept in internal
// file 587 (docs/records.md); the product structure comes from internal
// file 588, which link 101 writes (docs/lst.md).
#pragma once

#include "morvane/records.h"

namespace mrv {

// The driver of link 107: drum, one pass, chainx.
void lst(real8* W);

// The words of the LST record's header: the step counter and the state (two
// 4-byte integers), E_R, E_P, E(1..4), P(1..4).
constexpr long LstHdr = 11;
struct LstRec {
  int4 Step = 0;
  int4 State = 0;
  real8 ER = 0.0, EP = 0.0;
  real8 E[4] = {};
  real8 P[4] = {};
};
static_assert(sizeof(LstRec) == LstHdr * 8);

// The working memory of a pass for N atoms, offsets from word 1 as the
// allocation print shows them; IEnd is the last word.  The words before
// IRI (the reactant and product coordinates and the reactant's atomic
// numbers) are those kept in record 587.
struct LstMem {
  long ICR, ICP, IAnSav, IRI, IWt, IDP, ICScr, IRC, IC, IX, IDF, IDDF, IXInc, IEVal, IEVec, IScr1, IScr2, IEnd;
};
LstMem lstmem(int N);

}  // namespace mrv
