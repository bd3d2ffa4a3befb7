// Link 120, the layered model.
// The options of link 120 that the job start's keywords and route builder
// set: each name's option, its values and the keywords that set it
// (morvane/iops/iopid.h says how the names are used).
#pragma once

#include "morvane/iops/iopid.h"

namespace mrv::l120 {

// 1: the grid points restored from the checkpoint file first
// (ONIOM(...,Restart)).
constexpr IOpId Restart{120, 35};
// 1: the link atoms assigned and printed (the first run of the route).
constexpr IOpId Assign{120, 38};
// Units digit: the layers, 2 or 3 (ONIOM(...)).
constexpr IOpId Layers{120, 52};
// Units digit the step (1 to the layers: that layer's system; 4 the
// energy, 5 the gradient too (Gradient), 6 the force constants and
// electric properties too (Hessian2E, Polar)), tens digit the grid point saved
// (9 also copying 997 to 684 first).  The route builder sets it run by run.
constexpr IOpId Step{120, 53};

}  // namespace mrv::l120
