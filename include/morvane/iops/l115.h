// Link 115, the reaction path.
// The options of link 115 that the job start's keywords and route builder
// set: each name's option, its values and the keywords that set it
// (morvane/iops/iopid.h says how the names are used).
#pragma once

#include "morvane/iops/iopid.h"

namespace mrv::l115 {

// The most steps to find each point (0: the larger of 20 and the
// variables + 10).  ReactionPath=MaxCycle=N.
constexpr IOpId MaxCyc{115, 6};
// The source of the force constants: 1 the Z-matrix second derivatives
// read (HessInput), 2 pairs of them read (HessPairs), 4 computed first
// (CalcFC), 5 the checkpoint file (FCCheck), 6 Cartesian ones read
// (FCInput), 8 diagonal ones (HessDiag).
constexpr IOpId FCSource{115, 10};
// The direction: 0 both sides, 1 forward only (Forward), 2 reverse only
// (Reverse); the link's other values in links/rxnpath/rxopt.h.
constexpr IOpId Direction{115, 22};
// Restart from the checkpoint file: 2 the path's state taken up where it
// stopped (ReactionPath=Restart), 1 also its counters kept.
constexpr IOpId Restart{115, 35};
// The arc length between points in units of 0.01 amu^1/2 bohr (0: 10).
// ReactionPath=Step=N.
constexpr IOpId Step{115, 39};
// The points on each side (0: 6).  ReactionPath=Points=N.
constexpr IOpId Points{115, 42};
// The run's mode: 0 normal, 1 show steps only, 2 the energy entry of
// IRCMax (the route builder sets it on the run before the path's own
// links), 3 hand over as finished.
constexpr IOpId Mode{115, 48};
// Units digit 1: the highest point of a second method's energy along the
// path is sought (IRCMax).
constexpr IOpId IRCMax{115, 58};

// The values of the options that have a bounded meaning (iopid.h).
// Options not here take any value: flags tested for 0 or 1 (11, 18, 21,
// 30, 36, 37, 45, 54, 55), options that read the input where set (12, 39
// below 0), the directions (22: values other than 0, 3 and 7 one side),
// the metric (44: outside 0 to 3 the masses), the IRCMax points (49, kept
// between 6 and 20), the print levels (33, 34), the run's mode and restart
// (35, 48), factors of thresholds (14 to 17) and the phase convention (88
// to 91).
inline constexpr IOpRange Ranges[] = {
    {5, -1, 0, 2147483647,
     "the stationary point sought has 0 negative eigenvalues (a minimum), 1 (a saddle point) or more: a count"},
    {6, -1, 0, 2147483647,
     "the most steps to find each point is a count (0: the larger of 20 and the variables + 10; as with "
     "ReactionPath=MaxCycle=N)"},
    {7, -1, 0, 2147483647, "the convergence threshold of a point is a count of millionths (0: 0.0003)"},
    {8, -1, 0, 2147483647, "the trust radius of a step is a count of hundredths of a bohr (0: 0.1, or 0.3)"},
    {10, -1, 0, 8,
     "the force constants come from 0 to 8: 1 Z-matrix ones read (HessInput), 2 pairs read (HessPairs), 4 "
     "computed (CalcFC), 5 (0, 3, 7 the same) the checkpoint file (FCCheck), 6 Cartesian ones read (FCInput), 8 "
     "diagonal ones (HessDiag)"},
    {42, -1, 0, 400,
     "the points on each side run from 1 to 200, or to 400 on a path of one direction (0: 6; as with "
     "ReactionPath=Points=N)"},
};

}  // namespace mrv::l115
