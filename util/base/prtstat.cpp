/*
 * Prints an error end's status line and flushes it at once; the re-entry point just returns 0.
 */
#include "util/base/prtstat.h"

#include <cstdio>

namespace mrv {

int gsetjmp() { return 0; }

void prtstat(int Status, std::string_view Name) {
  std::printf(" Error termination in %.*s, status %d.\n", static_cast<int>(Name.size()), Name.data(), Status);
  std::fflush(stdout);
}

}  // namespace mrv
