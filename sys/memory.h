// Working memory of a link process.
//
// A process holds one block of 8-byte words for its whole life: a private
// anonymous mapping that starts on a 2 MB boundary and is asked for huge
// pages (so that it faults in 2 MB at a time from its first word), or a
// System V shared-memory segment when its parallel steps run on 2 or
// more processes (jobnproc; so that the forked workers of a parallel step
// share it).  The segment is private
// to the process that makes it and is marked for removal as soon as it is
// attached: the forked workers inherit the mapping, no program of the suite
// attaches it by its identifier, and the system frees it when the last of them ends, by
// exit, error end or any signal, SIGKILL included (but for a SIGKILL in the
// instant between making and marking it: the tuple server removes such a
// segment of a worker it reaps, dropsegs below).  Nothing of it lives
// across the exec of the next link, which makes its own.  The driver gets
// the block as its work array and carves it with GetSCM requests, which
// only compute sizes.  Where the suite's tables print addresses, this build
// prints word offsets from the start of the working memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "morvane/records.h"

namespace mrv {

// The processes of this process's parallel steps.  One value for the whole
// process: a link sets it from the job-control record /Kjob/ before it
// obtains its working memory (kjobin, util/job/lxopen.h), a worker on a
// network node from the count its master ships; 1 until it is set.  The
// job start alone reads the environment (MORVA_NPROC) or the route for it,
// and stores it in /Kjob/.
void setnproc(int N);
int jobnproc();

// Obtains the working memory of N + 2 words (WordLen must be 8; Spare is
// not read) and returns its first word: a mapping of its own, the first
// word 16 bytes past a 2 MB boundary, when jobnproc() is at most 1 or
// Shared is false, otherwise a new private segment (see above).  A program
// without parallel steps asks for the mapping whatever the process count:
// it gets huge pages, which a segment does not where the system keeps
// shared memory in small pages, and a link that walks gigabytes of it
// across rows (a transpose) runs several times slower in small pages.
// The process must also have room beside the block for the BLAS library's
// buffer (128 MB, in a program that has the library; the library maps it
// at its first call that needs it and, where it cannot, tries again for
// ever) and 64 MB of heap, and RoomMB more (link 1's check of the job's
// memory, for the larger programs of the later links): the buffer is taken
// here, once, so that no later call of the library maps it.  A block, or that room, that cannot
// be had (an address-space limit, ulimit -v) ends the link with one
// message, on standard output and standard error: how much was asked, how
// much the process can map and a Memory= to ask for instead.
// MORVA_MEMKEY is not read: no segment made elsewhere, even one of this
// user, is ever attached.
real8* galloc(long N, int WordLen, int Spare = 0, bool Shared = true, long RoomMB = 0);
// A separate heap block of N + 2 words, not remembered by the layer.
real8* galloc1(long N);
// Releases the block held (unmapping it, or detaching a shared segment,
// which goes with its last process).  Safe to call twice.
void gfree();
void gfree1(void* P);
// Keeps the heap's freed memory for the process's later blocks: blocks
// under 32 MB come from the heap, and up to 256 MB freed at its top stay
// with the process instead of going back to the system at each free.  The
// C library otherwise gives back the top of the heap as soon as a few
// hundred KB of it are free, so that work arrays made and dropped in every
// SCF cycle (DIIS's products, the diagonalisation's) fault in fresh pages
// each time; on a virtual machine where each page's first touch costs
// microseconds that was most of their time.  The heap is also made to
// reach 24 MB past its top at once, that stretch is marked for huge pages
// (its whole 2 MB pages then fault in one at a time, not 4 KB ones), and the
// free part before its first 2 MB boundary is made present in one call.  A
// link calls it (and stathuge) before its other static initialisers run.
void heapkeep();
// Asks for huge pages under the program's static data, where the records
// kept between calls lie (several MB each, which a link clears or reads
// whole): they then fault in a few 2 MB pages instead of thousands of 4 KB
// ones.  Only the whole 2 MB stretches inside it can be huge: the rest, at
// its two ends, is made present at once.  Nothing changes where the system
// offers neither.  A link calls it before its other static initialisers.
void stathuge();

// Heap block of Size bytes or null; mrv_malloc never returns null (it
// prints "Malloc failed." and takes the abnormal stop).
void* gmalloc(std::size_t Size);
void* mrv_malloc(std::size_t Size);

// The block held: its first word, its length in words (N + 2) and the
// shared segment (-1 for heap memory or no block).
real8* membase();
long memwords();
int memsegid();

// Removes the segments that process Pid made at or after Since (seconds of
// the wall clock) and left unmarked and unattached: a process killed outright
// between making its segment and marking it for removal, the one step of
// galloc that holding the signals cannot guard against SIGKILL.  For the
// parent of Pid, between Pid's end and its reaping, while no other process
// can have that number.  Returns the number removed.
int dropsegs(int Pid, long Since);

// The working memory a job gets when neither the route (Memory=) nor the
// environment (MORVA_MEMORY) names one: a quarter of the physical memory,
// never more than the memory available when the job starts, and never less
// than MinMemWords (16 Mi words, 128 MiB, the size small jobs need and got
// before); at most 2147483647 words, the largest size the links hand on.
// The processes of a parallel step share it (the forked workers inherit the
// one block).  Words is the size, Why the log's reason for it.
inline constexpr long MinMemWords = 16L * 1024 * 1024;
struct MemDefault {
  long Words = MinMemWords;
  std::string Why;
};
// From the machine's physical and available memory in bytes (0: unknown).
MemDefault defmemw(long long PhysBytes, long long AvailBytes);
// Of this machine (/proc/meminfo: MemTotal and MemAvailable; the system's
// page counts when it cannot be read).
MemDefault defmem();

// A memory size as the route's Memory= and MORVA_MEMORY write it: N words,
// or N followed by KB, MB or GB (binary units of 1024, any case).  The
// words, or -1 when the text is not a positive size, -2 when it exceeds
// 2147483647 words.
long memsiz(std::string_view Text);

// Grants a piece of the working memory starting at Core (the first free
// word of the caller's work array).  Need -3: the job's request (KjMem, or
// the usable memory when not positive); -2: the usable memory; -1: all from
// Core on; n >= 0: n words.  The usable memory is MaxMem, capped by IOp(2)
// when that is positive and smaller.  No request grants more than the words
// from Core to the end of the usable memory.  Flag not 0 lets a request for
// n words be granted fewer.  Failures print their lines and end the link.
void GetSCM(long Need, const void* Core, long& Got, std::string_view Name, int Flag);

}  // namespace mrv
