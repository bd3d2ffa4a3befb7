// Link 901: the single-bar buckets of link 802 to the double-bar buckets
// (antisymmetrised integrals and the mixed-spin blocks beside them), the
// MP2 energy, its spin projection for an unrestricted reference, and on
// request the MP2 one-particle density.
#pragma once

#include "dbropt.h"
#include "morvane/records.h"

namespace mrv {

// The driver: drum, all memory, dbrrun, chainx.
void DOUBAR(real8* X);

// The work of the link on the records of the running job (or a test's):
// the double-bar buckets 1 to 24 and file 40 from the single-bar buckets
// 51 to 71 (each deleted after its last use), the energies in record 501,
// the cut-off pass and the list of buckets, the density (O.Dens).  X holds
// MDV words.  NBasis is that of /Mol/.
void dbrrun(const DbrOpt& O, real8* X, wlen MDV);

}  // namespace mrv
