// A look into the read-write file of a job step whose link has ended, for
// the front end: the file opened read only as an old job file on a free
// unit, its own messages (a damaged or foreign file) kept out of the log.
#pragma once

#include <functional>
#include <string>

namespace mrv {

// Opens the read-write file at RwfPath and runs Read with the unit it is
// open on; false, without running Read, when the file cannot be opened as
// a job file (absent, not a job file, damaged, held by another process) or
// when Read ends in error.  Nothing is printed.
bool jobpeek(const std::string& RwfPath, const std::function<void(int Unit)>& Read);
// The link the step started last: the next link of internal file 999 of
// the read-write file at RwfPath, which the link before it wrote when it
// handed over; 0 when it cannot be read.
int jobcur(const std::string& RwfPath);

}  // namespace mrv
