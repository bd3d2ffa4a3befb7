// Link 115: the reaction path (intrinsic reaction coordinate), followed
// point by point from a transition structure in mass-weighted internal
// coordinates, one pass of the link per run of the route's loop.
#pragma once

#include "morvane/records.h"

namespace mrv {

// The driver: drum, one pass, chainx.
void rxirc(real8* W);

// One pass with the working memory W: the initialisation pass (switch 23
// 0 or 2), a step pass (switch 23 = 1) or a restart pass (IOp(35)).
// Returns the value to hand over with (0 back into the route's loop, 1 on).
int rxpass(real8* W);

// The passes link 115 may make in a job step, by its own rules, once the
// path's sizes are known: the NInit initialisation passes made, one more
// for second derivatives the route supplies, then up to NStep + 1 passes for
// each of the MaxPtT points of the path and NIRCMx IRCMax points and the
// transition structure and the points each side may seek again when its
// energy rose (og::MaxHalf + 1 a side), and 2 NVar + 2 for second
// derivatives estimated numerically.
long rxruns(long NInit, long NVar, long NStep, long MaxPtT, long NIRCMx);

}  // namespace mrv
