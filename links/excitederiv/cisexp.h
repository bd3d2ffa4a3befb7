// Singles vectors between the CIS window and a wider (or narrower) one.
#pragma once

#include "morvane/records.h"

namespace mrv {

// The N vectors of IFIn (NOccIn x NVirIn each, virtual fastest) to IFOut
// over NOccOut x NVirOut.  A narrower output keeps out(a, i) = in(a, NFC +
// i); a wider one gets out(a, NFC + i) = in(a, i) with the frozen-core
// columns and the trailing frozen-virtual rows zero (NFV is not needed:
// the frozen virtuals are the last rows).  Streams in batches of vectors
// from V (LenV words); not one vector in and out fitting ends the link
// with "No memory in CISExp.".
void CISExp(int4 N, int4 NOccIn, int4 NVirIn, int4 NOccOut, int4 NVirOut, int4 NFC, int4 NFV, int IFIn, int IFOut,
            real8* V, long LenV);

}  // namespace mrv
