/*
 * Prints per-degree blocks and triangles, read in turn from the start of a scratch file through
 * the work area. Also prints the lines that say whether the response equations' integrals are held
 * in memory or recomputed, and why.
 */
#include "exdprt.h"

#include <cstdio>

#include "exdio.h"
#include "util/base/prfrm.h"
#include "util/base/tstcor.h"
#include "util/print/matout.h"
#include "util/print/tstamp.h"

namespace mrv {

using exd::rd;
using exd::rpos;

void prblocks(const char* Title, int F, long Rows, long Cols, long NDOF, real8* X, long MDV) {
  std::printf(" %s\n", Title);
  const long l = Rows * Cols;
  // The title always prints; an empty block, or one larger than the work area, stops there.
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
    // Degrees are numbered from 1.
    ltouts(6, "Degree", int4(d + 1), N, X, 0);
  }
}

void prforms(int NForm, long Words) {
  std::printf(" Integrals of the response equations in memory: %d form%s of %ld words (%s).\n", NForm,
              NForm == 1 ? "" : "s", Words / NForm, memsize(Words, true).c_str());
  tstamp(1, "After the integrals in memory");
}

void prnoforms(NoForms Why, int NForm, long Need, long Reserve, long Have) {
  const char* head = " Integrals of the response equations recomputed for every product";
  // The reasons are tested in order: asked, nuclear, then, for a fit failure, prnetuse before the
  // size message, which asks memask for Need plus Reserve words.
  if (Why == NoForms::Asked)
    std::printf("%s, as IOp(1014/20) asks.\n", head);
  else if (Why == NoForms::Nuclear)
    std::printf("%s: the equations of the nuclear degrees take the direct products.\n", head);
  else if (prnetuse())
    std::printf(
        "%s: the products may go to the kit's workers or the sub-process, which do not see this process's "
        "memory.\n",
        head);
  else
    std::printf("%s: %d form%s of %ld words (%s) do not fit; Memory=%ldMB would hold them.\n", head, NForm,
                NForm == 1 ? "" : "s", Need / NForm, memsize(Need, true).c_str(),
                memask(Need + Reserve, Have, MaxMem.MaxMem, false));
}

}  // namespace mrv
