// Files a link makes beside the job files, in the job's scratch directory
// (the directory of the read-write file): link 405's "NDATA" and "MC000".
//
// Such a file is created by its link exclusively (never through a symbolic
// link, never over a file that is there), and noted at once through jobxadd:
// with the fatal-signal handler, and in internal file 989 (`IRwXFl`), from
// which every later link of the job notes it again at its start (lxopen).
// It goes with the read-write file: deleted by a signal or an error end
// when the read-write file's keep flag is 0, and at the job's end whenever
// the read-write file is deleted (chain, jobxdrop); kept with it otherwise.
// Each is deleted only while its name still leads to the very file made.
#pragma once

#include <string>

namespace mrv {

// Most such files of one job.
constexpr int MaxXFiles = 4;

// The path of Name in the job's scratch directory.
std::string jobxpath(const std::string& Name);
// True when Path is a file this job made and noted (and the name still
// leads to it): a later link may write it again.
bool jobxown(const std::string& Path);
// Notes the file just made at Path as this job's.  Call it with the
// asynchronous signals held (SigHold) from before the file was made.
void jobxadd(const std::string& Path);
// At link start: notes the files of internal file 989 (each only while its
// name leads to the file recorded).
void jobxnote();
// At the job's end: deletes the noted files.
void jobxdrop();
// For the front end, after a link was killed outright (no handler ran):
// deletes the files that internal file 989 of the read-write file at
// RwfPath lists, beside that file, each only while its name still leads
// to the very file made.  A read-write file that cannot be read (not a job
// file, no list, held by another process) deletes nothing; nothing is
// printed.
void jobxgone(const std::string& RwfPath);

}  // namespace mrv
