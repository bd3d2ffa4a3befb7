// The Coulomb and exchange build of the integral layer, over the basis as
// used (conventions in integrals.h).
#pragma once

#include "morvane/records.h"
#include "util/ints/fockjs.h"

namespace mrv {

// Coulomb and exchange matrices of NDen symmetric densities P (NDen packed
// triangles):
//   J(mu,nu) = sum over la,si of (mu nu|la si) P(la,si)
//   K(mu,nu) = sum over la,si of (mu la|nu si) P(la,si)
// for each density, into NDen packed triangles each.  J or K may be null when
// not wanted.  Shell quartets whose integral bound (Schwarz) times the
// largest density element they meet is below Cutoff are skipped; Cutoff <= 0
// means 1.0D-14.
void fockjk(int IPurD, int IPurF, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K);
// Part IPart of NPart of the same build (fockjsp): the parts add up to it.
void fockjkp(int IPurD, int IPurF, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K, int IPart, int NPart);
// The build over the sets of S (fockjsx): for each set, J and K are
// overwritten with its contributions, then Done (when given) is called.
void fockjkx(int IPurD, int IPurF, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K, const JkSets& S,
             const JkDone& Done);
// The same over the basis C (cvbas.h); the routines above are this one over
// the job's basis /B/.
void fockjkx(const CvBas& C, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K, const JkSets& S,
             const JkDone& Done);

}  // namespace mrv
