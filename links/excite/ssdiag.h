// Link 914: excited states of the SCF reference (CI singles and TDHF of the
// same-spin block; the stability analysis decoded, not yet solved).
#pragma once

#include "morvane/records.h"

namespace mrv {

// The link's driver: decodes the options, loads the orbital window, lays
// out the working memory, writes the diagonals of the singles matrix,
// prepares the results file 635, solves the <AA,BB> block and reports it.
void SSDiag(real8* X);

// The header of 635: vectors stored and their lengths per block, then the
// vectors reserved per block (10 4-byte integers, intowp(10) words).
struct CISHead {
  int4 w[10] = {};
  int4& operator()(int k) { return w[k - 1]; }
};
static_assert(sizeof(CISHead) == 40);

}  // namespace mrv
