// The outcome of a stability analysis of the SCF wavefunction: the verdict
// line, switch 6, and on request the instability direction for the
// reoptimisation (records 1560 and 1561) and the open-shell reference that
// an RHF -> UHF instability calls for.
#pragma once

#include "morvane/records.h"

namespace mrv {

struct StabArgs {
  bool Stab1 = true;       // the lowest eigenvalue is at least -PrtThr
  bool Stab2 = false;      // its root is not a singlet and the reference is closed-shell
  bool StoreInst = false;  // IOp(8) = -2 or -3
  int4 IOpCl = 0;          // switch 1 of the reference
  int4 NBasis = 0, NBsUse = 0;
  int4 NOccA = 0, NVirA = 0, NOccB = 0, NVirB = 0;
  real8 PrtThr = 1e-4;
  real8 Eig = 0.0;         // the lowest eigenvalue
  real8 Eig2 = 0.0;        // the next one, when Roots2 (the analysis found two roots or more)
  bool Roots2 = false;
  // A closed shell: the lowest eigenvalue of the other kind than the
  // lowest root's (a singlet's when that is a triplet, a triplet's when it
  // is a singlet), when the analysis found one.
  bool Other = false;
  real8 EigOther = 0.0;
  int VecF = 0;            // the vectors, the lowest root's first
};

// Prints the verdict and sets switch 6 (1 stable, 2 unstable); a closed
// shell unstable in both ways has a second line that names the other kind
// (EigOther below -PrtThr: " It has an internal instability too ..." or
// " It has an RHF -> UHF instability too ...").  Unstable
// with StoreInst in the correction loop of Stability=Correct once it has
// made its corrections (1563, util/scf/stbcor.h: the route's pass limit
// of this link less the retries it leaves room for), or on the last run
// its route allows, the link ends in error: the wavefunction is still
// unstable.  Otherwise unstable with StoreInst: for RHF -> UHF switch 1
// becomes 1, 524 is copied to 526, 522 holds its energies twice and 603
// the pair (0, -1); the lowest root's vector (elements at or below PrtThr
// cleared) goes to 1561, its counts and the curvature 2 Eig to 1560; a
// second root within SSDegTol of the lowest (a degenerate partner) follows
// it in 1561, and word 12 of 1560 is then 1.
void ststor(const StabArgs& A, real8* W, wlen LW);

}  // namespace mrv
