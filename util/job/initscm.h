// Working memory at program start.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Obtains the working memory before the driver runs and returns its first
// word (the driver's work array).  The size is the command line's memory
// word (getcmn(1)): the front end's form gives newmem(); a later link
// gets the MemNxt of the link before it.  Sets MaxMem and MemNxt to it.
// At the job's start (cmdnew) a MORVA_MEMORY, MORVA_NPROC or
// MORVA_KITWORKERS that is not a size or a count ends the link.  Shared
// false: the memory stays the process's own whatever the process count
// (galloc), for a program without parallel steps.
real8* initscm(bool Shared = true);

}  // namespace mrv
