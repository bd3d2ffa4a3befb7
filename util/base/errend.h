// Error ends of the links.
#pragma once

#include <string_view>

namespace mrv {

// Prints the one-line message (with a leading blank) and ends the link in error.
[[noreturn]] void mrverr(std::string_view msg);
// Ends the link in error after the caller has printed its own message.
[[noreturn]] void lnk1e(int status = 0);

}  // namespace mrv
