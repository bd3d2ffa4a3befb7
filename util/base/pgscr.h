// Zeroed scratch in pages of its own, and pages made present ahead of use.
#pragma once

#include <cstddef>
#include <vector>

namespace mrv {

// N zeroed doubles in a private mapping made present at once.  In a forked
// child of a parallel build, scratch from the heap lies on pages shared with
// the parent, and the first write to each costs a copy-on-write fault; a
// fresh mapping filled in one call costs one system call instead of a fault
// per page.  Huge: the mapping is first offered transparent huge pages
// where the system gives them on request (pgfill), for scratch of hundreds
// of megabytes that each process clears side by side.  Heap memory when no
// mapping can be had.
class PgScr {
 public:
  explicit PgScr(long N, bool Huge = false);
  ~PgScr();
  PgScr(const PgScr&) = delete;
  PgScr& operator=(const PgScr&) = delete;
  double* data() { return p_; }

 private:
  std::size_t bytes_;
  double* p_ = nullptr;
  std::vector<double> heap_;
};

// Makes the pages of N words at P (private memory of this process, about
// to be written whole) present in one call instead of a fault at each
// page's first write: the trap and the look-ups of a fault per 4 KB page
// cost about as much again as clearing the page, seconds over the
// gigabytes of integrals an SCF keeps in memory.  Only a hint: a kernel
// without it leaves the faults to the writes.  Not for memory that forked
// processes are to fill: it would clear every page in this one.  Huge:
// the range (private memory; a range inside a larger mapping splits it) is
// first offered transparent huge pages where the system gives them on
// request; on a virtual machine whose first touch of each small page costs
// microseconds even once the page is present, that touch is then paid once
// per 2 MB.
void pgfill(double* P, long N, bool Huge = false);

// Makes N words at P read as zeros with no memory under their whole
// pages, for a store that is about to be written sparsely and whose words
// left unwritten are to read as zeros: the whole pages go back to the
// system (private memory given back, shared memory's pages removed) and
// the words on the partial pages at either end are cleared.  A page that
// is only read afterwards is the system's page of zeros: it is never
// cleared and takes no memory.  Huge: the range (private memory) is
// offered transparent huge pages where the system gives them on request,
// so that only the 2 MB stretches left wholly unwritten take nothing (on
// a virtual machine the first touch of each base page costs more than
// the empty ones save); otherwise it is asked for base pages, so that a
// write takes one 4 KB page, not 2 MB, whatever the system's setting.
// Where the system refuses to give a page back, the words are cleared by
// writes instead.
void pgzero(double* P, long N, bool Huge = false);

// Whether a read of a never-written page of private memory maps the
// system's shared page of zeros (1), which takes no memory and is never
// cleared, or gives the process a fresh page of its own that the system
// clears (0; some kernels, under some hypervisors, do so): -1 where
// neither can be seen.  Probed once, in a mapping of 4 MB asked for huge
// pages as the zeroed stores are (pgzero's Huge), read one word a base
// page: its pages counted in /proc/self/pagemap (present, and mapped by
// this process alone), or where the map cannot be read, the growth of the
// process's resident memory (/proc/self/statm).
int pgzprobe();

// Whether a store that is written sparsely should be left to read as
// zeros (pgzero, reads of its empty pages then cost nothing) rather than
// made present and written whole (pgfill, every word written): true where
// pgzprobe finds the page of zeros.  MORVA_ZEROPAGE=1 or 0 takes the one
// road or the other whatever the probe finds (either gives the same
// words), for the tests of both and for measurements; other values are
// not read.
bool pgzpage();

// Copies N words from From to To (not overlapping) through the kernel,
// which reads the pages of From without entering them one by one in this
// process's page tables: for pages that other processes wrote and this one
// never touched (shared memory), several times faster than a plain copy
// where each first touch of a small page is dear.  The rest by a plain
// copy where the kernel copies less (or refuses the call).
void pgcopy(double* To, const double* From, long N);

}  // namespace mrv
