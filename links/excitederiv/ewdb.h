// Energy-weighted density-derivative blocks: the orbital-energy terms of
// every degree's Wx blocks (W0xEDx) and the merge of the three block files
// into the lower triangle of WxPQ over all orbitals (SFXpq).  Both use
// half of the work area for the results and half for their inputs.
#pragma once

#include "morvane/records.h"

namespace mrv {

// For N degrees: W(j,k) += (e_j + e_k) D(j,k)/2 over each lower triangle W
// (nt words) with the square D (n^2 words) of the same degree.
void WEDTri(long N, int4 n, long nt, const real8* E, real8* W, const real8* D);
// For N degrees: W(a,i) += e_i D(a,i)/2 over the NVir x NOcc blocks.
void WEDVO(long N, int4 NOcc, int4 NVir, const real8* E, real8* W, const real8* D);

// The orbital-energy terms of the spin's Wx blocks: WxIJ (IFWIJ,
// triangles) with DxIJ (IFDIJ, squares) over the NOcc occupied energies
// E, WxAB with DxAB over the virtual ones E(NOcc..); with IFDVO not 0 the
// virtual-occupied block IFWVO with IFDVO.  NOccT and NVirT are the
// triangle sizes.  One degree's blocks not fitting into half of MDV ends
// the link with a message.
void W0xEDx(const real8* E, int4 NDOF, int4 NOcc, int4 NVir, long NOccT, long NVirT, int IFDIJ, int IFDAB, int IFDVO,
            int IFWIJ, int IFWAB, int IFWVO, real8* X, long MDV);

// WxPQ (IFPQ, NT = (NOcc+NVir)(NOcc+NVir+1)/2 words per degree) from the
// block files: its occupied-occupied part becomes S (WxPQ + WxIJ), the
// virtual-occupied part of row NOcc+a takes Lia(x)(a, i) (IFWVO) and the
// virtual-virtual part WxAB (IFWAB) added.  One degree's triangle not
// fitting into half of MDV ends the link with a message.
void SFXpq(int IFWIJ, int IFWVO, int IFWAB, int IFPQ, int4 NOcc, int4 NVir, int4 NDOF, real8 S, real8* X, long MDV);

}  // namespace mrv
