#include "util/fock/jkfill.h"

#include <sys/mman.h>

#include <vector>

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/base/pgscr.h"
#include "util/base/prfrm.h"
#include "util/fock/prmraf.h"
#include "util/fock/regraf.h"
#include "util/fock/rfmem.h"
#include "util/ints/cvbas.h"
#include "util/ints/erican.h"

namespace mrv {

long jkfneed(const JkReq& R, int NForm) {
  return NForm * rflen(-2, cvbas(R.Bas != nullptr ? *R.Bas : B, R.IPurD, R.IPurF).N6);
}

void JkHeld::drop() {
  // The processes that hold the rows end first.
  if (Kept) rfxend();
  Kept = false;
  if (At != nullptr) ::munmap(At, Len);
  At = nullptr;
  Len = 0;
}

void rfxfill(real8* Mem, int IPurD, int IPurF, int Held, int NForm, bool JmK, real8 RX, bool Pool, JkHeld& H,
             real8*& R1, real8*& R2, real8*& R3) {
  const bool whole = Held == cvbas(B, IPurD, IPurF).N6;
  const long len = rflen(-2, Held), need = NForm * len;
  const int np = shmproc(Mem);
  real8* r1 = Mem;
  if (np > 1) {
    const std::size_t bytes = static_cast<std::size_t>(need) * sizeof(real8);
    void* q = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (q != MAP_FAILED) {
      H.At = q, H.Len = bytes;
      r1 = static_cast<real8*>(q);
    }
  }
  R1 = r1;
  R2 = JmK ? nullptr : r1 + len;
  R3 = NForm == 1 ? nullptr : r1 + (NForm - 1) * len;
  if (H.At != nullptr && Pool) {
    rfxmake(np, IPurD, IPurF, R1, R2, R3, RX, whole ? 0 : Held);
    H.Kept = true;
    return;
  }
  // On one process, or in the mapping, the fill writes every word: the
  // pages made present at once, huge where the system gives them.
  if (H.At != nullptr || np == 1) pgfill(r1, need, true);
  if (whole) {
    erican(IPurD, IPurF, 0.0, r1);
    regraf(-2, JmK ? 1 : 2, Held, R1, R2, RX, R3);
  } else {
    // The units of the first Held components, the rows of their forms.
    const std::vector<int> off = ericof(IPurD, IPurF);
    for (int g = 0; off[g] < Held; ++g) ericun(IPurD, IPurF, 0.0, r1, g);
    regrafi(JmK ? 1 : 2, Held, R1, R2, 0, Held, RX, R3);
  }
}

long jkfill(JkReq& R, int NForm, real8* X, long MDV, long Reserve, JkHeld* Held) {
  if (NForm < 1 || NForm > 3) mrverr("Logic error in jkfill: 1, 2 or 3 forms.");
  if (NForm == 3 && Held == nullptr) mrverr("Logic error in jkfill: three forms need their holder.");
  if (R.Bas != nullptr && R.Bas != &B) mrverr("Logic error in jkfill: the forms are made over the job's basis.");
  if (X == nullptr || prnetuse()) return 0;
  const long need = jkfneed(R, NForm), len = need / NForm;
  if (need + Reserve > MDV) return 0;
  real8* r1 = X + (MDV - need);
  real8* r2 = NForm >= 2 ? r1 + len : nullptr;
  real8* r3 = nullptr;
  if (NForm < 3) {
    const int np = shmproc(r1);
    // On one process the fill writes every word: the pages made present at
    // once, huge where the system gives them (as the SCF's store).
    if (np == 1) pgfill(r1, need, true);
    rfmmake(np, R.IPurD, R.IPurF, 0.0, -2, NForm, r1, r2, 1.0);
  } else {
    rfxfill(r1, R.IPurD, R.IPurF, cvbas(B, R.IPurD, R.IPurF).N6, 3, false, 1.0, true, *Held, r1, r2, r3);
  }
  R.Way = JkWay::InMem;
  R.IForm = -2;
  R.Cart = true;
  R.R1 = r1;
  R.R2 = r2;
  R.R3 = r3;
  R.RXFac = 1.0;
  R.X = X;
  R.MDV = MDV - need;
  return need;
}

}  // namespace mrv
