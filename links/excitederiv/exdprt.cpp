#include "exdprt.h"

#include <cstdio>

#include "exdio.h"
#include "util/print/matout.h"
#include "util/print/tstamp.h"

namespace mrv {

using exd::rd;
using exd::rpos;

void prblocks(const char* Title, int F, long Rows, long Cols, long NDOF, real8* X, long MDV) {
  std::printf(" %s\n", Title);
  const long l = Rows * Cols;
  if (l < 1 || l > MDV) return;
  rpos(F, 0);
  for (long d = 0; d < NDOF; ++d) {
    rd(F, l, X);
    outmat(6, 0, X, int4(Rows), int4(Cols), int4(Rows));
  }
}

void prtris(const char* Title, int F, int4 N, long NDOF, real8* X, long MDV) {
  std::printf(" %s\n", Title);
  const long l = long(N) * (N + 1) / 2;
  if (l < 1 || l > MDV) return;
  rpos(F, 0);
  for (long d = 0; d < NDOF; ++d) {
    rd(F, l, X);
    ltouts(6, "Degree", int4(d + 1), N, X, 0);
  }
}

void prforms(int NForm, long Words) {
  std::printf(" Integrals of the response equations in memory: %d form%s of %ld words (%.0f MB).\n", NForm,
              NForm == 1 ? "" : "s", Words / NForm, Words * 8.0 / 1048576.0);
  tstamp(1, "After the integrals in memory");
}

}  // namespace mrv
