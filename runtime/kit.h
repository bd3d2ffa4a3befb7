// What the link runtime needs of the tuple-space coordination kit, until
// the kit itself exists: no network workers, and the exit.
#pragma once

namespace mrv {

// Which hand-over a link program uses: the plain builds replace the process
// by the next link directly; the parallel builds go through the exec data
// file MVX-Exec.Dat and the kit's exit.
enum class Build { Plain, Parallel };
void setbuild(Build B);
Build getbuild();

// True when network workers take part in the run: none without the kit.
bool lindal(int);
// Processors (nodes) that have joined the kit's run.
int kitnproc();
// The kit's exit.  In a link process of a parallel build it first runs the
// exec data file left by the hand-over (lexec); a failed hand-over ends with
// status 1, and so does a log that could not be written (logok).
[[noreturn]] void kitexit(int Status);

}  // namespace mrv
