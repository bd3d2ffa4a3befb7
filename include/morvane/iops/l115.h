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

}  // namespace mrv::l115
