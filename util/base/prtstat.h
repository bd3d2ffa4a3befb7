// Error re-entry point of a main program.
#pragma once

#include <string_view>

namespace mrv {

// The main program's error re-entry point.  Error ends unwind to the main
// program as ErrorEnd exceptions, so this only marks the point: it returns 0.
int gsetjmp();
// Reports the status of an error end with the main program's name ("ML"
// and the link number): " Error termination in ML101, status 1."
void prtstat(int Status, std::string_view Name);

}  // namespace mrv
