// Typed transfers of whole matrices and integer lists on the records of the
// job files (record numbers in morvane/recnums.h).  Each is one fileio call
// from the start of the record (or from the word offset given): a write
// lengthens the record when needed and never shortens it, except putint,
// which leaves the record exactly as long as the list.
#pragma once

#include <vector>

#include "morvane/types.h"

namespace mrv {

// Words of a packed lower triangle of order N, N(N+1)/2.
inline wlen ntri(wlen N) { return N * (N + 1) / 2; }

// The packed triangle of order N that is block IBlk (from 0) of record IRec,
// the blocks ntri(N) words apart.
void gettri(int IRec, int N, real8* A, int IBlk = 0);
std::vector<real8> gettri(int IRec, int N, int IBlk = 0);
void puttri(int IRec, int N, const real8* A, int IBlk = 0);

// N x M reals (column by column) at word Off of record IRec.
void getblk(int IRec, wlen N, wlen M, real8* A, wlen Off = 0);
void putblk(int IRec, wlen N, wlen M, const real8* A, wlen Off = 0);

// A list of N 4-byte integers, two to a word (intowp(N) words).  getint
// reads the first intowp(N) words of IRec; putint writes the whole record.
std::vector<int4> getint(int IRec, int N);
void putint(int IRec, const int4* I, int N);

}  // namespace mrv
