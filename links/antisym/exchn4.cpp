// The four-index antisymmetrisers of link 901: each expands a packed
// single-bar bucket to the full array, forms the two index orders of
// <pq|rs> - <pq|sr> (mattrn kinds 2 and 3) and streams the wanted index
// range out, in slabs of one first index or, with less memory, row by row.
#include <algorithm>
#include <cstdio>
#include <string>

#include "mp2ker.h"
#include "util/base/errend.h"
#include "util/bucket/bucket.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

[[noreturn]] void small(const char* Who, wlen Need, wlen Have) {
  mrverr(std::string(Who) + " needs at least " + std::to_string(Need) + " words of work area, not " +
         std::to_string(Have) + ".");
}

// Streams the N**4 array of Src to Dst: for A, B (B > A; From40: B >= A),
// the pairs (C, D): the Exchn4 order (C < D from (A, B) onwards) or, for
// file 40, every C <= D.  Slabs of N**3 (one A) when they fit, else rows of
// N**2 (one (A, B)) after the line Msg (printed when Print).
void stream4(const char* Who, wlen N, int Src, int Dst, bool From40, const char* Msg, bool Print, real8* Work,
             wlen LWork) {
  const wlen n2 = N * N, n3 = n2 * N;
  const bool slabs = LWork >= n3;
  if (!slabs) {
    if (LWork < n2) small(Who, n2, LWork);
    if (Print) std::printf("%s\n", Msg);
  }
  fileio(1, -Dst, 0, nullptr, 0);
  // The values of row (A, B) at X, appended at Work[cnt] (always behind).
  wlen cnt = 0;
  auto row = [&](wlen A, wlen B, const real8* X) {
    for (wlen c = From40 ? 0 : A; c < N; ++c)
      for (wlen d = From40 ? c : (c == A ? B : c + 1); d < N; ++d) Work[cnt++] = X[c * N + d];
  };
  auto flush = [&] {
    if (cnt > 0) fileio(1, Dst, cnt, Work, 0);
    cnt = 0;
  };
  const wlen alast = From40 ? N : N - 1;
  if (slabs) {
    const wlen per = LWork / n3;
    for (wlen a0 = 0; a0 < alast; a0 += per) {
      const wlen na = std::min(per, alast - a0);
      fileio(2, -Src, na * n3, Work, a0 * n3);
      for (wlen a = a0; a < a0 + na; ++a)
        for (wlen b = From40 ? a : a + 1; b < N; ++b) row(a, b, Work + (a - a0) * n3 + b * n2);
      flush();
    }
    return;
  }
  const wlen per = LWork / n2;
  for (wlen a = 0; a < alast; ++a)
    for (wlen b0 = From40 ? a : a + 1; b0 < N; b0 += per) {
      const wlen nb = std::min(per, N - b0);
      fileio(2, -Src, nb * n2, Work, (a * N + b0) * n2);
      for (wlen b = b0; b < b0 + nb; ++b) row(a, b, Work + (b - b0) * n2);
      flush();
    }
}

// Y1 - Y2 of the packed bucket In over N indices: the double-bar array in
// S1 (S2 scratch); with S3, Y1 + Y2 in S3.
void dbar4(wlen N, int In, int S1, int S2, int S3, real8* Work, wlen LWork) {
  const wlen nt = N * (N + 1) / 2, n4 = N * N * N * N;
  expsym(1, nt, In, S1, Work, LWork);
  exp78(N, N, S1, S2, Work, LWork);
  mattrn(N, N, N, N, 2, S2, S1, LWork / 2, Work);
  mattrn(N, N, N, N, 3, S1, S2, LWork / 2, Work);
  if (S3 != 0) sumn3(n4, S1, S2, S3, 1.0, 1.0, Work, LWork);
  sumn(S2, S1, n4, -1.0, Work, LWork);
}

}  // namespace

void Exchn4(int4 N, int In, int Out, int S1, int S2, real8* Work, wlen LWork) {
  dbar4(N, In, S1, S2, 0, Work, LWork);
  stream4("Exchn4", N, S1, Out, false, " Exchn4:  NO**2 IN-CORE ALGORITHM.", true, Work, LWork);
}

void Xxchn4(int4 N, int In, int Out, int F40, int S1, int S2, int S3, real8* Work, wlen LWork) {
  dbar4(N, In, S1, S2, S3, Work, LWork);
  const wlen n3 = wlen(N) * N * N;
  bool said = false;
  if (N > 1) {
    stream4("Xxchn4", N, S1, Out, false, " Xxchn4:  NO**2 IN-CORE ALGORITHM.", true, Work, LWork);
    said = LWork < n3;
  }
  stream4("Xxchn4", N, S3, F40, true, " Xxchn4:  NO**2 IN-CORE ALGORITHM.", !said, Work, LWork);
}

void AntIJKA(int4 NO, int4 NV, int In, int Out, int S1, int S2, real8* Work, wlen LWork) {
  if (NO < 2) return;
  const wlen no = NO, ov = no * NV, len = no * no * ov;
  expijs(In, S1, no, ov, Work, LWork);
  mattrn(no, no, no, NV, 2, S1, S2, LWork / 2, Work);
  mattrn(1, no, no * no, NV, 2, S2, S1, LWork / 2, Work);
  sumn(S1, S2, len, -1.0, Work, LWork);
  // S2: NO**2 rows (I, J), I outer, of NO*NV values (K outer, A inner).
  const wlen r = LWork / ov;
  if (r < 1) small("AntIJKA", ov, LWork);
  fileio(1, -Out, 0, nullptr, 0);
  for (wlen i = 0; i < no - 1; ++i)
    for (wlen j0 = i + 1; j0 < no; j0 += r) {
      const wlen nj = std::min(r, no - j0);
      fileio(2, -S2, nj * ov, Work, (i * no + j0) * ov);
      fileio(1, Out, nj * ov, Work, 0);
    }
}

void AntIABC(int4 NO, int4 NV, int In, int Out, int S1, int S2, real8* Work, wlen LWork) {
  const wlen nv = NV, rows = wlen(NO) * NV, nv2 = nv * nv, half = LWork / 2;
  if (rows == 0 || NV < 2) return;
  expabs(In, S2, rows, nv, Work, LWork);
  mattrn(NO, nv, nv, nv, 2, S2, S1, LWork / 2, Work);
  mattrn(NO, nv, nv, nv, 3, S1, S2, LWork / 2, Work);
  const wlen r = half / nv2;
  if (r < 1) small("AntIABC", 2 * nv2, LWork);
  fileio(1, -Out, 0, nullptr, 0);
  for (wlen r0 = 0; r0 < rows; r0 += r) {
    const wlen m = std::min(r, rows - r0);
    fileio(2, -S1, m * nv2, Work, r0 * nv2);
    fileio(2, -S2, m * nv2, Work + half, r0 * nv2);
    wlen cnt = 0;
    for (wlen k = 0; k < m; ++k)
      for (wlen b = 0; b < nv - 1; ++b)
        for (wlen c = b + 1; c < nv; ++c) Work[cnt++] = Work[k * nv2 + b * nv + c] - Work[half + k * nv2 + b * nv + c];
    fileio(1, Out, cnt, Work, 0);
  }
}

}  // namespace mrv
