// Progress stamps and timing.
#pragma once

#include <cstdio>
#include <string_view>

#include "morvane/records.h"

namespace mrv {

// CPU time of the process (user and system) in seconds, with that of its
// children once they have ended and been waited for (the workers of a
// parallel step).  The time goes on across the hand-over from link to link,
// since the next link replaces the program of the same process.
real8 cputim(int);
// Prints the progress line " <Label>" followed by the CPU time used so far,
// when the print level of the link (IOp(33), the route's Print=) is Level
// or more: the stamps of the links (Level 1) are not part of the log at the
// default level 0.
void tstamp(int Level, std::string_view Label);
// Wall-clock seconds since the process started: since link 1 of the job
// step, whose process every later link takes over.  0 when the system
// does not say (no /proc).
real8 walltm();
// The largest resident memory in MB of the job step's processes so far:
// of this process, whose count goes on across the hand-over from link to
// link, and of the workers it has waited for.  Pages of the shared working
// memory count in every process that touched them, so this is the largest
// single process, not a sum.
long peakmb();
// Prints the CPU time of the job step since CPU0 (seconds from cputim)
// and, beside it, the wall-clock time (walltm):
// " Job cpu time:  D days  H hours  M minutes  S.s seconds."
// " Elapsed time:  D days  H hours  M minutes  S.s seconds."
// With MemWords (the working memory given to each link, in words) not
// negative, the first line ends with the peak memory (peakmb) beside it:
// " Job cpu time: ... S.s seconds.  Peak memory:    P MB (working memory  W MB)."
void prttim(std::FILE* Out, real8 CPU0, long MemWords = -1);

}  // namespace mrv
