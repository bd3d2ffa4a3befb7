// The main program of every link.
//
// Each link's main.cpp is one line:
//   int main(int argc, char** argv) { return mrv::link_main(argc, argv, "ML101", mrv::RdGeom); }
// link_main sets /IO/ to units 5, 6 and 7, installs the fatal-signal handler,
// in a parallel build starts the tuple-space kit when network workers are
// set (runtime/kit.h: before any job file or memory exists), takes the job files from the command line (lxnames: from
// then on a signal or an error end deletes those of keep flag 0), obtains the working memory and calls the driver with
// it.  The driver starts with drum and ends through chainx (which never returns).  An error end anywhere (mrverr,
// lnk1e, gperror: an ErrorEnd exception) comes back here: the status is reported under the program's name, the link
// ends in error (job files closed and deleted by their keep flags, file lengths printed, input copy kept) and the
// process exits with status 1.
#pragma once

#include "morvane/records.h"
#include "runtime/kit.h"

namespace mrv {

using Driver = void (*)(real8* X);

// Whether the link's working memory is shared with the processes its
// parallel steps fork (a segment when the job runs on several processes),
// or stays its own (a private mapping in huge pages: a link without
// parallel steps; sys/memory.h, galloc).
// Later: the link takes a small block of its own at its start (LaterWords)
// and the job's block itself once it knows its size (link 1, after the
// route's Memory=: util/job/initscm.h, memjob), so that a job's memory
// that cannot be had is refused with the route in hand.
enum class WorkMem { Shared, Own, Later };
inline constexpr long LaterWords = 1L << 20;

// The number of the link a program is: from the program's file name
// "l<N>.exe" (what the front end reads from the process, so that both name
// the same link), else from the main program's name "ML<N>"; 0 when
// neither says.
int lnkno(const char* Program, const char* Name);

int link_main(int argc, char** argv, const char* Name, Driver Drv, Build B = Build::Plain, WorkMem M = WorkMem::Shared);

}  // namespace mrv
