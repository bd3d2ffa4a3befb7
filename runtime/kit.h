// What the link runtime needs of the tuple-space kit (kit/kit.h):
// starting it with a link of a parallel build, the count of its network
// workers, and the exit.
#pragma once

#include <string>

namespace mrv {

// Which hand-over a link program uses: the plain builds replace the process
// by the next link directly; the parallel builds go through the exec data
// file MVX-Exec.Dat and the kit's exit.
enum class Build { Plain, Parallel };
void setbuild(Build B);
Build getbuild();

// Starts the kit for a link of a parallel build, or of a plain build whose
// main installed the network transport (prnetreg), when network workers are
// set (MORVA_KITWORKERS 1 or more, or worker hosts named by
// MORVA_KITHOSTS), before the job files are opened and the
// working memory is obtained, so that the tuple server and the workers it
// forks hold neither.  False when the kit could not start, after the kit's
// line that says why: the link then ends in error once its job files are
// open, so that they go by their keep flags as in any error end.
bool kitopen();
// Stops the kit of this link (its server and workers end) when it runs.
void kitclose();
// True when network workers take part in the run: the kit runs and offers
// workers.
bool lindal(int);
// Processors (worker nodes) that have joined the kit's run: MORVA_KITWORKERS
// when the kit runs, else 1.
int kitnproc();
// The line that says how the kit's run gets Want processors when it offers
// Have, fewer: the setting that gives it more workers (MORVA_KITWORKERS;
// without it the kit offers one worker a machine of MORVA_KITHOSTS), or
// fewer processes asked for.
std::string kitmore(int Have, int Want);
// The kit's exit.  In a link process it stops the kit and then, in a
// parallel build, runs the exec data file left by the hand-over (lexec); a
// failed hand-over ends with status 1, and so does a log that could not be
// written (logok).  In a worker it only ends the process: workers never hand
// over.
[[noreturn]] void kitexit(int Status);

}  // namespace mrv
