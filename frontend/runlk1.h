// Start of link 1 for a job step.
#pragma once

#include <string>
#include <vector>

namespace mrv {

// Directory of the running program's own executable, without a trailing
// delimiter; empty when it cannot be found.
std::string selfdir();

// Runs the program Args[0] with the argument vector Args (no shell in
// between) and waits for it.  While it runs the front end ignores SIGINT and
// SIGQUIT, so an interrupt from the terminal ends the link, which cleans up,
// and not the front end.  Returns the wait status, or -1 when no process
// could be started (message printed on standard error).
int runlk1(const std::vector<std::string>& Args);

}  // namespace mrv
