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

// The values of the options that have a bounded meaning (iopid.h).
// Options not here take any value: flags tested for 1 (35, 36, 38), the
// print levels (33, 34) and the frequency scale factors (54: -1 read, its
// digits the default factors).
inline constexpr IOpRange Ranges[] = {
    {52, -1, 0, 99,
     "the layers have at most two digits: its units digit the layers, 2 or 3, its tens digit not 0 keeps "
     "embedding charges on the atoms outside a layer"},
    {52, 0, 2, 3, "its units digit, the layers of the model, is 2 or 3 (ONIOM(High:Low), ONIOM(High:Medium:Low))"},
    {53, -1, 0, 999,
     "the step of a run of link 120 has at most three digits: its units digit the step (1 to 3 a layer's "
     "system, 4 the energy, 5 the gradient, 6 the force constants), its tens digit the grid point saved, its "
     "hundreds digit the one restored"},
};

}  // namespace mrv::l120
