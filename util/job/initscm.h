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
// Cap above 0: the process takes at most Cap words for itself now (MaxMem)
// and the job's size stays in MemNxt, for a link that settles the job's
// memory itself and takes it then (link 1, memjob).
real8* initscm(bool Shared = true, long Cap = 0);

// Takes the working memory of the job, MemNxt words, in place of the block
// the process holds, as every later link will (Shared as initscm; the
// process count of /Kjob/), and returns its first word; MaxMem becomes
// MemNxt.  For link 1, once the route has said how much (Memory=): a
// size the process cannot have (an address-space limit, ulimit -v) ends
// the job step there, with galloc's lines saying how much was asked and
// how to ask for less, before any later link starts.
// The process must also have room for LinkRoomMB more beside what galloc
// asks (the later links' larger programs), so that the job's memory that
// link 1 lets through fits them as well.
inline constexpr long LinkRoomMB = 64;
real8* memjob(bool Shared = true);

}  // namespace mrv
