#include "util/fock/prrfsu.h"

#include <algorithm>

#include "util/base/prfrm.h"
#include "util/fock/fofmem.h"
#include "util/fock/prmraf.h"

namespace mrv {

PrFrame rffrm(int NProc, int N, int ISpin) {
  PrFrame f;
  f.Name = "PrRfSu";
  f.What = "Fock build from the integrals in memory";
  f.Width = 3;
  f.MainFail = "Main PrmRaf process failed!";
  f.NProc = NProc;
  f.NFoc = static_cast<long>(N) * (N + 1) / 2;
  // A closed shell's parts build FA alone; FB is its copy.
  f.DoBeta = ISpin == 1;
  return f;
}

void PrRfSu(int IForm, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* R1, const real8* R2,
            const real8* PA, const real8* PB, real8* FA, real8* FB, real8* X, long MDV, bool Sum, int NProc) {
  const int np = NProc > 0 ? NProc : shmproc(X);
  // Without the transport of the parallel layer one process means the
  // serial build; with it the frame decides on network parts and the
  // sub-process too.
  if (np <= 1 && prnetget() == nullptr) {
    prcount("PrRfSu", "Fock build from the integrals in memory", 1);
    fofmem(IForm, ISpin, NSet, IPurD, IPurF, N, R1, R2, PA, PB, FA, FB);
    return;
  }
  PrFrame f = rffrm(np, N, ISpin);
  f.Sum = Sum;
  const int nset = ISpin == 1 ? 2 : 1;
  const RfIn in{IForm, ISpin, nset, IPurD, IPurF, N, R1, ISpin == 1 ? R2 : nullptr, PA, ISpin == 1 ? PB : nullptr};
  f.IType = 4;
  f.In = &in;
  prfrm(f, X, MDV, FA, f.DoBeta ? FB : nullptr, [&](int p, int n, real8* fa, real8* fb, real8* st) {
    prmraf(IForm, ISpin, nset, IPurD, IPurF, N, R1, R2, PA, PB, fa, fb, st, p, n);
  });
  if (ISpin == 0 && NSet == 2) std::copy(FA, FA + f.NFoc, FB);
}

}  // namespace mrv
