// The front end (link 0): runs a job step by step through link 1.
#pragma once

#include <string>

namespace mrv {

// The C library's tunables for the links, from the caller's (null when
// unset): the heap grown in huge pages (glibc.malloc.hugetlb=1) added to
// them, unless they already say how the heap is to use huge pages.
std::string linktun(const char* Tunables);

// The whole front end, from its command line to its exit status:
//   morvane [-scrdir=DIR] [-exedir=DIR] [input[.com] [output[.log] [copy[.inp]]]]
// Returns 0 when every job step ended normally, UncStatus (2) when every one
// did but one on results of an SCF that did not converge (util/rwf/scfunc.h),
// 1 otherwise.
int morvane(int Argc, char** Argv);

}  // namespace mrv
