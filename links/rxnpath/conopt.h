// The constrained step of a path point on its hypersphere, the linear
// search along the arc, and the curvature of the arc.  All three work in
// mass-weighted variables: a displacement dx of the variables is G^-1/2 dx,
// a force F is G^1/2 F (MwMet, mwgmat.h).
#pragma once

#include <vector>

#include "morvane/records.h"
#include "mwgmat.h"

namespace mrv {

// y = A x, A n x n by columns.
std::vector<real8> mv(long n, const std::vector<real8>& A, const real8* x);

// The angle between the n-vectors X and Y, in radians (0 when either is
// zero).
real8 angvec(long n, const real8* X, const real8* Y);

// The secular function of the multiplier: sum over k of ((h_k b_k - a_k) /
// (h_k - Lam))^2 - (S/2)^2.
real8 secfun(long n, const real8* A, const real8* B, const real8* H, real8 Lam, real8 S);

// Exchanges X and Y.
void swpval(real8& X, real8& Y);

// What a constrained step found.
struct ConStep {
  std::vector<real8> X;   // the new point
  std::vector<real8> DX;  // new minus old
  std::vector<real8> P;   // the new radius vector, mass-weighted, of length S/2
  real8 Rms = 0.0, Max = 0.0;
  real8 Theta = 0.0;  // angle between G F and the inward radius, degrees
  int NCyc = 0;       // cycle of the bracket's sign change, 121 when none
  real8 Lam = 0.0;    // the multiplier
  real8 Arc = 0.0, Radius = 0.0;
};

// One step on the hypersphere of radius S/2 about Pivot from the point X
// with the forces F: the minimum of the quadratic model of the metric W
// (its mass-weighted second derivatives at X) on the sphere, the
// multiplier bracketed below the lowest eigenvalue and bisected.  PathDir
// is the mass-weighted direction of the path at the previous point (for the
// arc).  Prints the angle and the bracket's cycle count.
ConStep conopt(long n, const real8* F, const real8* X, const real8* Pivot, const real8* PathDir, real8 S,
               const MwMet& W);

// The centre of curvature of the arc from the previous point, where the
// path had the mass-weighted direction U, to the new point of radius vector
// P (length S/2) about the pivot: returns the arc length, Radius the radius
// of curvature.  A straight continuation gives the chord and a radius of
// 1.0D30.
real8 rcrcca(long n, const real8* P, const real8* U, real8 S, real8& Radius);

// What the linear search along the arc found.
struct ArcStep {
  bool Moved = false;     // false: the two radius vectors are parallel, nothing done
  std::vector<real8> X;   // the new point
  std::vector<real8> DX;  // new minus old
  std::vector<real8> F;   // the forces interpolated to it, in the variables
  real8 Rms = 0.0, Max = 0.0;
  real8 Phi = 0.0, Theta = 0.0;  // angle moved and angle between the two points, radians
};

// The linear search along the arc of the sphere of radius S/2 about Pivot
// through the current point X (forces F) and the previous point X2 (forces
// F2): the tangential force interpolated linearly in the angle, the point
// moved to its zero, the forces interpolated there.  W is the metric at X.
ArcStep linarc(long n, real8 S, const real8* F, const real8* X, const real8* X2, const real8* F2, const real8* Pivot,
               const MwMet& W);

}  // namespace mrv
