// Internal file 575: the variables of every point an optimisation or path
// run saved, read back by link 101 to start a job at one of them.
//
// Pieces in this order from word 0, for NVar variables per point and room
// for MaxSV points (NTT = NVar (NVar + 1) / 2):
//   /OptGrd/ (24 words; integer word 3 the last step)
//   the list of saved points, intowp(MaxSV) words of 4-byte integers, each
//     the step number plus 1; the list ends at the first entry that, less
//     1, is negative or equal to the one before
//   1 word; 3 MaxSV words; 2 NTT words (the writer's)
//   the variables of each saved point, NVar MaxSV words, point k at
//     (k - 1) NVar
//   NVar MaxSV words (the writer's)
// MaxSV is not stored: it follows from the length alone (maxsv).
#pragma once

#include <vector>

#include "morvane/records.h"
#include "util/rwf/rwfile.h"

namespace mrv {

// The length of 575 for NVar variables and MaxSV points.
wlen len575(long NVar, long MaxSV);

// MaxSV of a 575 of Len words for NVar variables: (2 Left) / (2 (2 NVar + 3)
// + 1) with Left = Len - 24 - 2 NTT - 1, integer division (0 when Left is
// not positive).  A Len that len575 does not give back for it is no 575 of
// NVar variables.
long maxsv(wlen Len, long NVar);

// Writes internal file F (575) with the head OG (its integer word 12 set to
// the length), room for MaxSV points, the points Steps (step numbers, in
// order, at most MaxSV) and their variables Vars (NVar per point, in the
// order of Steps); the pieces that are not the list or the variables are
// zeros.
void wr575(int F, OptGrdRec OG, long NVar, long MaxSV, const std::vector<int4>& Steps, const real8* Vars);

}  // namespace mrv
