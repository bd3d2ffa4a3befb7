// A job file opened to be read alone: the input of a tool, which never
// writes it.
#pragma once

namespace mrv {

// Opens the existing job file at Path on unit IUnit (1..MaxUnit) as jobopen
// does (util/rwf/rwfile.h, JobOpen::Old), but read-only and without taking
// any lock, so that the reader never keeps a job from the file: the file is
// never created, emptied, extended or written, so its bytes and mode stay
// as they are (as root too, who could write a file without write
// permission).  An empty file, which holds no job file, is refused with a
// message naming it; so is a file that a running job holds (its checkpoint
// file), naming the job's process: the job may be writing it.
void jobread(int IUnit, const char* Path);
// After the reading of the file opened by jobread on IUnit: ends with a
// message when a job has taken the file since it was opened, or it has been
// written (its size or time of change differs), since what was read may
// then be half written.  Nothing for another unit.
void jobsame(int IUnit);

}  // namespace mrv
