// Link 1: the start of a job step.
#pragma once

#include "keywd.h"
#include "morvane/records.h"

namespace mrv {

// The driver of link 1.  It reads the route section of the job step's input,
// turns its keywords into the route (the links that run after link 1, with
// their options), sets up the job files and the shared records 991-999 for
// them, and hands over to the first link of the route.
void JobStp(real8* X);

// The job files and records that the plan asks for: the checkpoint file
// named by Checkpoint= (kept), /Munit/, /PhyCon/, /Kjob/ with the memory and
// processor requests, the memory handed to the next link, and the switches.
void jobfil(const JobPlan& Plan);

// The log's header line of a job step: the suite's version and the commit
// it was built from, the date and host, the processes of the parallel
// steps and the working memory of each link (Words, in MB).
void prthdr(int NProc, long Words);

}  // namespace mrv
