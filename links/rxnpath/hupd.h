// Updates of the second-derivative matrix of the variables between two
// steps of one path point, from the step s = X - Xold and the change of the
// forces d = F - Fold (y = -d the change of the gradient).  Hess is packed
// (lower triangle by rows) and updated in place.
#pragma once

#include "morvane/records.h"

namespace mrv {

// BFGS: H + y y^T / (y^T s) - (H s)(H s)^T / (s^T H s).  Left unchanged
// when |y^T s| < 1.0D-6 or s^T H s is zero.  Prints its header.
void bfgs(long n, const real8* F, const real8* X, const real8* XOld, const real8* FOld, real8* Hess);

// Powell's symmetric rank two: H + (r s^T + s r^T) / (s^T s) - (s^T r) s s^T
// / (s^T s)^2, r = y - H s.  Left unchanged for a zero step.  Prints its
// header.
void powell(long n, const real8* F, const real8* X, const real8* XOld, const real8* FOld, real8* Hess);

}  // namespace mrv
