// A job file opened to be read alone: the input of a tool, which never
// writes it.
#pragma once

namespace mrv {

// Opens the existing job file at Path on unit IUnit (1..MaxUnit) as jobopen
// does (util/rwf/rwfile.h, JobOpen::Old; locked all the same), but
// read-only: the file is never created, emptied, extended or written, so
// its bytes and mode stay as they are (as root too, who could write a file
// without write permission).  An empty file, which holds no job file, is
// refused with a message naming it.
void jobread(int IUnit, const char* Path);

}  // namespace mrv
