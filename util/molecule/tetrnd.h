// The exact tetrahedral angle for angles written to stand for it.
#pragma once

#include "morvane/records.h"

namespace mrv {

// The tetrahedral angle arccos(-1/3) = 109.4712206... degrees, in radians.
real8 tetang();

// An angle (radians) within 0.05 degree of the tetrahedral angle (as written
// 109.47 or 109.5, say) becomes exactly arccos(-1/3); one within 0.05 degree
// of its supplement (70.53) exactly 180 degrees minus it.  The result tells
// whether the angle was replaced.  Negative angles (dihedrals) are left
// alone.
bool tetrnd(real8& Ang);

}  // namespace mrv
