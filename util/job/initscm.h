// Working memory at program start.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Obtains the working memory before the driver runs and returns its first
// word (the driver's work array).  The size is the command line's memory
// word (getcmn(1)): the front end's form gives newmem(); a later link
// gets the MemNxt of the link before it.  Sets MaxMem and MemNxt to it.
real8* initscm();

}  // namespace mrv
