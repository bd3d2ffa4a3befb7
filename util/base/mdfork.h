// Forked children of a parallel step sharing the working memory.
#pragma once

#include <vector>

namespace mrv {

// Starts a child.  Returns a positive value in the parent, 0 in the child
// and a negative value when no child could be started.  The child ends
// with SIGKILL when its parent ends, its standard output goes to
// /dev/null (a child writes no job file and not the log), and the fatal
// signals take their default action in the child (sigworker), so that a
// child ended by one dies by it and its parent can say how it ended.  Listed false: a child that outlives the step (a
// worker of a PrPool), left out of what mdjoin and mdkill wait for and
// kill, its owner ending it; its process id goes to *Pid.
int mdfork(bool Listed = true, int* Pid = nullptr);
// Ends a child at once (no exit handlers, no buffered output).
[[noreturn]] void mdexit(int Status = 0);
// Waits for Count of the children started by mdfork (all of them when
// Count is larger), in the order they were started; returns the number
// that ended other than by exit 0, and, with Ends, the wait status of each
// of them in that order (0 an exit 0; -1 when it could not be waited for).
int mdjoin(int Count, std::vector<int>* Ends = nullptr);
// Waits for the child started last and not yet joined; true when it ended
// by exit 0 (false also when there is none).
bool mdjoinlast();
// Kills and reaps every child started and not yet joined.
void mdkill();

}  // namespace mrv
