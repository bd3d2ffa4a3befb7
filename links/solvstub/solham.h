// Link 307: the place in the route of the expansion of a solvent charge
// distribution in density basis functions, which this program does not
// provide; and the quadrature tables it carries (bdrys.h).
#pragma once

#include <string>

#include "morvane/records.h"

namespace mrv {

// The driver: reads the point-charge record 561 (docs/records.md); when it
// asks for the expansion (N2 not 0) the N2 density-basis charges are
// printed (N2 > 0) and the job ends with "Solvent DBF expansion not
// available."; otherwise the link chains on at once.  An absent or empty
// record asks for nothing.
void solham(real8* X);

// The printed charge distribution of N2 records of 5 reals (x, y, z, charge,
// exponent) at D.
std::string dbfprt(int4 N2, const real8* D);

}  // namespace mrv
