// Results that are not numbers.
#pragma once

#include <string>
#include <string_view>

namespace mrv {

// The message for N values V[0..N) of the quantity What when one of them
// is not a finite number (NaN or an infinity), naming the first such
// element (counted from 1) when there are several; empty when all are
// finite.  A damaged record or a computation that diverged gives such a
// value, and it must not pass as a result.
std::string finmsg(std::string_view What, const double* V, long N = 1);
// Ends the link in error with finmsg's message when it is not empty.
void finchk(std::string_view What, const double* V, long N = 1);

}  // namespace mrv
