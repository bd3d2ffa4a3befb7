#include "util/fock/jkfill.h"

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/base/pgscr.h"
#include "util/base/prfrm.h"
#include "util/fock/prmraf.h"
#include "util/fock/rfmem.h"
#include "util/ints/cvbas.h"

namespace mrv {

long jkfneed(const JkReq& R, int NForm) {
  return NForm * rflen(-2, cvbas(R.Bas != nullptr ? *R.Bas : B, R.IPurD, R.IPurF).N6);
}

long jkfill(JkReq& R, int NForm, real8* X, long MDV, long Reserve) {
  if (NForm != 1 && NForm != 2) mrverr("Logic error in jkfill: 1 or 2 forms.");
  if (R.Bas != nullptr && R.Bas != &B) mrverr("Logic error in jkfill: the forms are made over the job's basis.");
  if (X == nullptr || prnetuse()) return 0;
  const long need = jkfneed(R, NForm), len = need / NForm;
  if (need + Reserve > MDV) return 0;
  real8* r1 = X + (MDV - need);
  real8* r2 = NForm == 2 ? r1 + len : nullptr;
  // On one process the fill writes every word: the pages made present at
  // once, huge where the system gives them (as the SCF's store).
  if (shmproc(r1) == 1) pgfill(r1, need, true);
  rfmmake(shmproc(r1), R.IPurD, R.IPurF, 0.0, -2, NForm, r1, r2, 1.0);
  R.Way = JkWay::InMem;
  R.IForm = -2;
  R.Cart = true;
  R.R1 = r1;
  R.R2 = r2;
  R.R3 = nullptr;
  R.RXFac = 1.0;
  R.X = X;
  R.MDV = MDV - need;
  return need;
}

}  // namespace mrv
