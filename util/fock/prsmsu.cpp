#include "util/fock/prsmsu.h"

#include <algorithm>

#include "util/base/errend.h"
#include "util/fock/didar.h"
#include "util/fock/fofdir.h"

namespace mrv {

int prchunks(int NProc) { return std::max(64, 8 * NProc); }

void PrsmSu(int ICntrl, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* PA, const real8* PB,
            real8 Cutoff, real8 ExFac, real8* FA, real8* FB, real8* X, long MDV, int NProc) {
  const int np = (ICntrl / 100) % 10 == 6 ? 1 : NProc > 0 ? NProc : shmproc(X);
  // Without the transport of the parallel layer one process means the
  // serial build; with it the frame decides on network parts and the
  // sub-process too.
  if ((ICntrl / 100) % 10 == 6 || (np <= 1 && prnetget() == nullptr)) {
    // The integrals for the in-memory builds are no Fock build.
    if ((ICntrl / 100) % 10 != 6) prcount("PrsmSu", "direct Fock build", 1);
    fofdir(ICntrl, ISpin, NSet, IPurD, IPurF, N, PA, PB, Cutoff, ExFac, FA, FB);
    return;
  }
  PrFrame f;
  f.NProc = np;
  f.NFoc = static_cast<long>(N) * (N + 1) / 2;
  f.DoBeta = didfb(ICntrl, NSet);
  const DidIn in{ICntrl, ISpin, NSet, IPurD, IPurF, N, PA, PB, Cutoff, ExFac};
  f.IType = 1;
  f.In = &in;
  // Local processes take chunks of the build as they free up (the frame's
  // queued form): processes that run side by side at different speeds end
  // together, where a split fixed in advance waits for the slowest.
  f.Chunks = prchunks(np);
  f.Queue = [&](const PrQueue& q, real8* st) {
    didarx(ICntrl, ISpin, NSet, IPurD, IPurF, N, PA, PB, Cutoff, ExFac, jkqueue(q.NChunk, q.Take), q.Out);
    *st = DidDone;
  };
  prfrm(f, X, MDV, FA, FB, [&](int p, int n, real8* fa, real8* fb, real8* st) {
    didar(ICntrl, ISpin, NSet, IPurD, IPurF, N, PA, PB, Cutoff, ExFac, fa, fb, st, p, n);
  });
}

}  // namespace mrv
