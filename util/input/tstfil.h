// Completion of a file name from a default, and the existence test.
#pragma once

#include <string>
#include <string_view>

namespace mrv {

// Completes Name from Default and tests the result, which goes to Full.
// A name is read as directory (up to the last '/'), base name and extension
// (from the last '.' of what follows the directory, so ".log" is an extension
// alone and "job." has an empty extension given explicitly).  A name without
// a base name takes the default's directory (unless it names its own) and
// base name; a name without an extension takes the default's extension.
//   tstfil("job", ".com")           -> "job.com"
//   tstfil(".log", "run/job.com")   -> "run/job.log"
//   tstfil("out", "run/job.log")    -> "out.log"
// Returns 2 when the result cannot be a file name (empty base name, or longer
// than MaxNameLen), else 1 when the file exists and 0 when it does not.
int tstfil(std::string_view Name, std::string_view Default, std::string& Full);

}  // namespace mrv
