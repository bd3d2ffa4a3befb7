// Driver of the runtime's test links.
//
// Run as the first link of a job step (current link 1) it is a small job
// start: it reads one route line from the input,
//   %route ENTRY ENTRY ... [%mem=N] [%sav=ddddddd] [%kjob=LINK,MAX] [%sig=N]
// where ENTRY is LINK[/n=v,n=v...][:a,b][*N] (a and b the entries after
// chainx(0) and chainx(1), "e" the end of the route; N the entry's pass
// limit), stores the route, the
// memory of the later links (MemNxt), the keep flags (checkpoint, integral,
// read-write, derivative, scratch, input copy, output) and the /Kjob/ stop
// rule, sends itself signal N (once the job files exist) and hands over
// with chainx(0).
//
// Run as any other link it prints what it was handed and acts on its
// options: it counts its passes in internal file 8001, adds 1 to NAtoms of
// /Mol/, reads and echoes one input line (moving /Info/ word 2), reports the
// memory GetSCM(-1) grants, and then
//   IOp(5) 1: error end through mrverr; 2: sets switch 27; 3: asks GetSCM
//             for more than there is;
//   IOp(6) n: prints " Waiting." and sleeps n seconds;
//   IOp(13) n: writes n words of its memory to internal file 8002, then
//   IOp(14) n: with network workers, evals n workers (eval kind 1) and
//             waits for the status of part 1, then
//   IOp(11) n: sends itself signal n, then
//   IOp(12) 1: writes through a null pointer; 2: overflows its stack;
//   IOp(16) 1: ends through exit(IOp(17)), as a library inside a link may;
//   IOp(15) n > 0: sets the pass limit of its route entry to n (rtelim);
//   IOp(7) not 0: MemNxt = IOp(7);
//   IOp(8) not 0: chain(IOp(8), 0) directly instead of chainx;
//   IOp(9) k > 0: chainx(1) once the pass count reaches k, else chainx(0).
#pragma once

#include "morvane/records.h"

namespace mrv {

void tstdrv(real8* X);

}  // namespace mrv
