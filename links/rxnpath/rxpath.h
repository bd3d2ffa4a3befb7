// One step pass of the reaction path: the step of the constrained
// optimisation of the current point on its hypersphere, and, when the point
// is finished, the path table, the sides, the summary and the next point.
#pragma once

#include "morvane/records.h"
#include "pushpt.h"
#include "rxmem.h"
#include "rxopt.h"

namespace mrv {

// Runs after the route has computed the energy (Gr.E) and the Cartesian
// forces (internal file 584) at X.  Takes the forces to the variables,
// updates the second derivatives, makes the step (the linear search along
// the arc, the constrained step), tests the point; a finished point goes
// into the path table and the next point (or the other side, or the end of
// the path with its summary) is placed.  Leaves in X the structure of the
// next energy, OG.I[Conv] set when the path is done (or stopped, with
// switch 27), GoOn when the point was finished.
void rxpath(const IOpRec& IOp, const RxOpt& O, OptGrdRec& OG, GrdntRec& Gr, const RxMem& M, bool& GoOn);

// A restart's side bookkeeping: the path goes on with N points a side
// (OG NPtSd).  On the first side, not yet left, it is followed as if the
// path had begun with N; on the other side, that side ends at N points
// (MaxPtT), after which a first side that ended by its count with fewer
// points is taken up again.
void rstside(OptGrdRec& OG, const RxMem& M, int4 N);

}  // namespace mrv
