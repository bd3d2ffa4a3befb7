// Turning a structure about the coordinate axes, the angle of a point in a
// plane, and the print of a structure's coordinates.
#pragma once

#include "morvane/types.h"

namespace mrv {

// The angle (radians, -pi to pi) whose tangent is A/B, its quadrant taken
// from the signs of both: the angle of the point (B, A) from the B axis
// towards the A axis.  0 for A = B = 0.
real8 zatan2(real8 A, real8 B);

// Turns the N points of C (x, y, z each) about the coordinate axis IAxis
// (1 x, 2 y, 3 z) into R (which may be C itself).  The turn is that of the
// axes by Ang in the positive sense, so that every point turns by -Ang:
// about z, a point at angle zatan2(y, x) = Ang comes to y = 0, x >= 0; about
// y, one at zatan2(x, z) = Ang comes to x = 0, z >= 0; about x, one at
// zatan2(z, y) = Ang comes to z = 0, y >= 0.
void rotxyz(int4 N, const real8* C, real8 Ang, int4 IAxis, real8* R);

// Prints the N atoms of C (bohr) with their atomic numbers IAn (null: all
// 0), the coordinates multiplied by Fac (the first /PhyCon/ word gives
// ångström; 1.0 leaves bohr).
void corpr1(int4 IOut, int4 N, const int4* IAn, const real8* C, real8 Fac);

}  // namespace mrv
