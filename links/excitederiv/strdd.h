// The second-order results of link 1014 on their way to the property
// records: the three scratch accumulators (savpdf); the adds to the
// electric-property record 619 and the force constants 585, and 619's
// layout, are util/rwf/savdp.h's.
#pragma once

#include "morvane/records.h"
#include "util/rwf/savdp.h"

namespace mrv {

// Adds the contributions of the NC x NCol degree matrix M (by columns; its
// columns the degrees, field components first; its rows the same list
// when NC = NDOF, the nuclear coordinates alone when NC = NNuc) to the
// accumulators: DoPolr: Pol(i,j) -= (M(i,j) + M(j,i))/2 on IFPol; DoDD:
// DD(k,i) -= M(KPol+i, k) on IFDD; DoNuc: FC(i,j) += (M(KPol+j, KDD+i) +
// M(KPol+i, KDD+j))/2 on IFFC, KPol and KDD 3 when the polarizability and
// the dipole derivatives are updated in the same call, else 0.  IFM not 0:
// M is read from that file first.  DDBuf holds 3 NAt3 words, Buf
// max(6, NAt3(NAt3+1)/2) (they may be the same memory).
void savpdf(int4 IOut, int4 IPrt, bool DoPolr, bool DoDD, bool DoNuc, int4 NAt3, int4 NC, int4 NCol, real8* M,
            real8* DDBuf, real8* Buf, int IFM, int IFFC, int IFPol, int IFDD);

}  // namespace mrv
