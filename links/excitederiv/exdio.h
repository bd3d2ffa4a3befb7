// Streaming helpers of link 1014's phases: positioned and sequential
// transfers on internal files (reads and writes keep their own positions)
// and the batch size of a step, which is never 0.
#pragma once

#include <algorithm>
#include <string_view>

#include "morvane/records.h"
#include "util/base/errend.h"
#include "util/rwf/rwfile.h"

namespace mrv::exd {

inline void rpos(int F, wlen Pos) {
  real8 d = 0.0;
  fileio(2, -F, 0, &d, Pos);
}
inline void wpos(int F, wlen Pos) {
  real8 d = 0.0;
  fileio(1, -F, 0, &d, Pos);
}
// Sequential transfers (nothing for N = 0).
inline void rd(int F, wlen N, real8* B) {
  if (N > 0) fileio(2, F, N, B, 0);
}
inline void wr(int F, wlen N, const real8* B) {
  if (N > 0) fileio(1, F, N, const_cast<real8*>(B), 0);
}
// Degrees per batch: as many as Avail words hold at Per words each, at most
// NDOF; not one fitting ends the link with Msg.
inline long nbatch(long Avail, long Per, long NDOF, std::string_view Msg) {
  const long n = Per > 0 ? std::min(NDOF, Avail / Per) : NDOF;
  if (n < 1 && NDOF > 0) mrverr(Msg);
  return n;
}

}  // namespace mrv::exd
