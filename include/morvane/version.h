// The suite's version, and the commit its programs were built from.
#pragma once

namespace mrv {

// The version named in the log's first and last lines.
inline constexpr const char* MrvVersion = "7";

// The commit of the source tree at build time (12 hex digits), "unknown"
// when it was not built from a git checkout (cmake/commit.cmake).
const char* mrvcommit();

}  // namespace mrv
