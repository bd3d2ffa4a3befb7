// The single-bar buckets of link 802: their numbers, lengths and element
// order, and the rules that send each run of values (pq|rs), s running, to
// its bucket.
//
// Bucket k (1 to 21) is internal file IRwSBar + k: bare reals, no labels.
// The transformation produces, for one first orbital i at a time, the
// values (ij|kl) for j, then k, then l in increasing order within the
// ranges the level, the spin case and the indices give; every bucket thus
// receives its values in its own loop order (docs/records.md, "The
// single-bar buckets").
#pragma once

#include <array>
#include <vector>

#include "morvane/records.h"

namespace mrv {

// Integral classes, in the order the levels add them.
enum class ICls { IAJB, IJAB, IJKL, IJKA, IABC, ABCD };

// Spin cases: the spin of the first pair (i, j) and of the second (k, l),
// 0 alpha and 1 beta.  A closed shell has the case AA alone.
struct SpCase {
  int ij = 0;
  int kl = 0;
};
inline constexpr SpCase CaseAA{0, 0}, CaseBB{1, 1}, CaseAB{0, 1}, CaseBA{1, 0};

// The bucket of a class in a spin case; 0 where none exists ((ij|kl),
// (ia|jb) and (ab|cd) with the first pair beta and the second alpha).
int bucket(ICls C, SpCase S);

// The active orbitals of the transformation: NA per spin, NO[s] occupied.
struct TrDims {
  int NA = 0;
  int NO[2] = {0, 0};
};

// The lengths of buckets 1 to 21 (index 0 unused) for level ITrLev (1 to
// 6) of a closed (Open false) or open shell; 0 for the buckets not made.
// Pair counts are taken in 8-byte integers.
std::array<wlen, 22> bklens(int ITrLev, bool Open, const TrDims& D);

// Orbital ranges, 1-based within the spin (first > last: empty).
struct Range {
  int f = 1;
  int l = 0;
  int n() const { return l >= f ? l - f + 1 : 0; }
};

// The first-index orbitals of a spin: its occupied ones at levels 1 to 5,
// all active ones at level 6.
Range irange(int ITrLev, const TrDims& D, int Spin);
// The second indices j of first index i in case S (j shares the spin of i).
Range jrange(int ITrLev, const TrDims& D, SpCase S, int I);
// The third indices k (spin S.kl) of (i, j).
Range krange(int ITrLev, const TrDims& D, SpCase S, int I, int J);

// One run of values: bucket Bk, fourth index l from L0 to L1 (spin S.kl).
struct Run {
  int Bk = 0;
  int L0 = 1;
  int L1 = 0;
};
// The runs of (i, j, k), in order, appended to Out (empty ranges left out).
void runs(int ITrLev, const TrDims& D, SpCase S, int I, int J, int K, std::vector<Run>& Out);

// The buckets being written: each keeps its values in a staging buffer
// and writes them to its internal file at the place they belong (fileio
// with a negative number) when the buffer is full or at the end.  Buckets
// of length 0 are not defined and never receive a value.
class BkSink {
 public:
  using Lens = std::array<wlen, 22>;
  // Defines (defbuc) every bucket of Len with a length above 0; the values
  // fill each from its start to its length.
  explicit BkSink(const Lens& Len, wlen Stage = 32768);
  // A stretch of buckets already defined: bucket b receives the values from
  // word From[b] up to To[b] (one process's part of the buckets, whose
  // other parts other processes write).
  BkSink(const Lens& From, const Lens& To, wlen Stage = 32768);
  // Appends N values, Stride apart in V, to bucket Bk.
  void put(int Bk, const real8* V, int N, long Stride = 1);
  // Where each bucket's next value goes (what is staged counted).
  Lens at() const;
  // Writes what is staged, then continues every bucket at word At[b]
  // (between where it is and its end): the words between were written by
  // other processes.
  void skip(const Lens& At);
  // Writes what is staged and checks that each bucket received exactly its
  // values up to its end (an error end naming the bucket otherwise).
  void close();

 private:
  void flush(int Bk);
  Lens end_{};
  Lens pos_{};
  std::array<std::vector<real8>, 22> buf_;
  wlen stage_;
};

}  // namespace mrv
