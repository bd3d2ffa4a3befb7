// Word-addressed file I/O: the job files as arrays of 8-byte words.
//
// Positions and lengths are in words; word p is byte 8p.  Offsets are 64-bit
// throughout, so files beyond 2 GiB work.  Transfers are synchronous; a
// request moves in one pread/pwrite call (repeated only where the kernel
// returns less, as it does beyond 2 GiB per call).  Every failure of a
// transfer, size query, truncation or extension stops (an error end) with
// one line on standard output and standard error that says what failed, on
// which file and why:
//   Unable to write file /scr/Mrv-4711.rwf (0 of 32 bytes at byte 4096): No space left on device.
// Only openwa modes 2, 4 and 5 report failure by returning -1.
#pragma once

#include <cstdint>

#include "morvane/types.h"

namespace mrv {

// Opens Path by Mode (the sign of Mode does not matter):
//  1  new file, read-write, exclusively locked.  Created with permissions
//     0666 before the umask; an existing regular file is emptied, but only
//     after the lock is held, and never through a symbolic link.
//  2  existing file, read-write, exclusively locked        (-1 on failure)
//  4  existing file, read-only, not locked                  (-1 on failure)
//  5  existing file, read-only, exclusively locked          (-1 on failure)
// Any other mode is an error end.  Returns the descriptor.
int openwa(const char* Path, int Mode);
// Reads (writes) N words at word Pos; returns the bytes moved (8N).  N = 0
// only checks the position and returns 0.
wlen readwa(int Fd, wlen Pos, wlen N, void* Buf);
wlen writwa(int Fd, wlen Pos, wlen N, const void* Buf);
// Appends at least N words of zeros (8N bytes rounded up to whole
// file-system blocks).
int NtrExt1(int Fd, wlen N);
// File size in words (bytes / 8, rounded down).
wlen ntrsiz(int Fd);
// File-system block size in words.
wlen ntrbks(int Fd);
// Sets the file size to 8N bytes (shorter or longer; new bytes read as 0).
int NtrTru(int Fd, wlen N);
// Before N words are written (Verb "write") or added (Verb "extend") at
// word Pos of a file whose writer knows it to reach that word: stops, as a
// short read does, when the regular file now ends before it:
//   Unable to write file /scr/Mrv-4711.rwf (0 of 32 bytes at byte 81920): the file ends too soon, at byte 40960 (it was cut short).
// Another program cut it short, and the system would fill the words between
// with a hole that reads as zeros, where the file held words that a later
// read would take for what was written there.
void ntrend(int Fd, wlen Pos, wlen N, const char* Verb);
// Releases the lock, then closes.
int closwa(int Fd);
// Asynchronous transfers are done synchronously: nothing to start or wait for.
void waitwa();
void asynwa();
// The lock of a job file for the whole job, as the front end's lock of the
// log is: an open-file-description lock (write, the whole file) on a
// descriptor of its own, opened without close-on-exec, so that every link
// of the job inherits it across the exec that hands over and the system
// drops it when the job's process ends, however it ends (KILL included).
// It does not meet the per-link lock of openwa (a BSD lock): the links
// open, lock and close the file as ever.  Returns 0 when this process
// holds it (taken now, or by an earlier link of the job), 1 when another
// job holds it (Owner its process from /proc/locks when one of its links
// has the file open, else from the descriptors of the processes, 0 when
// none can be named), 2 when there is no such file, -1 when the
// file cannot be opened read-write as a regular file or is the job's own
// log (standard output) (left to the job-file checks of openwa).  A
// holder that has ended by the time its process is looked for has left the
// lock free: it is taken then (0), not reported as held by nobody; a lock
// that nobody can be named for is tried again for about a second first.
int joblck(const char* Path, long& Owner);
// Sleeps the T-th (T >= 1) of a series of pauses that double from 5 ms
// (5, 10, 20 ms, ...), whole however often a signal interrupts it: the
// waits for a lock that another process may let go in a moment.
void dblpau(int T);
// Whether a job holds that whole-job lock on the file open at Fd (any
// access mode), looked at without taking any lock, so that a reader never
// stands in a job's way: 0 when none does, else the holding process (from
// /proc/locks, as joblck names it), or -1 when it cannot be named.
long jobheld(int Fd);
// Exported for the library's callers: locking always succeeds and has no
// effect.  The lock openwa takes is a different, internal call.
int flock(int Fd, int Op);

}  // namespace mrv
