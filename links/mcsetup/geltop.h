// Link 405, the MCSCF set-up: checks the active space, builds the
// configurations and coupling coefficients by the strings route or the
// Gelfand-tableau route, and writes record 630.
#pragma once

#include "mcopt.h"

namespace mrv {

// The driver: drum, mcsetup, then the end of the job's MCSCF (the
// iterations are not part of the suite: the link ends normally only when
// the route asked for the set-up alone).
void GelTop(real8* W);

// Everything between drum and the link's end, on the /IOp/ and /Mol/ of
// the link; returns the decoded options.
McOpt mcsetup(real8* W);

}  // namespace mrv
