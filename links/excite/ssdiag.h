// Link 914: excited states of the SCF reference (CI singles and TDHF of the
// same-spin block; the stability analysis decoded, not yet solved).
#pragma once

#include <array>
#include <vector>

#include "morvane/records.h"

namespace mrv {

// The link's driver: decodes the options, loads the orbital window, lays
// out the working memory, writes the diagonals of the singles matrix,
// prepares the results file 635, solves the <AA,BB> block and reports it.
void SSDiag(real8* X);

// The guess pairs of the <AA,BB> block from the job's input, NPair cards
// after the molecule, each three integers: the spin (1 alpha, 2 beta), the
// occupied orbital and the virtual orbital, counted from 1 inside the
// excitation window (the virtual from the first virtual orbital).  Fewer
// cards (the input ends or a blank card comes first) end the link with a
// line saying how many are there and "MkCIGS: Too many states requested.";
// a card of another form ends it through the free-format reader.
std::vector<std::array<int4, 3>> rdpair(int4 NPair);

// The header of 635: vectors stored and their lengths per block, then the
// vectors reserved per block (10 4-byte integers, intowp(10) words).
struct CISHead {
  int4 w[10] = {};
  int4& operator()(int k) { return w[k - 1]; }
};
static_assert(sizeof(CISHead) == 40);

}  // namespace mrv
