// Z-matrix values from Cartesian coordinates.
#pragma once

#include "morvane/types.h"

namespace mrv {

// The values of the NZ rows of a Z-matrix whose references IZ (four per
// row, column by column with leading dimension LdIZ: IZ(n, k) at
// IZ[(k - 1) * LdIZ + n - 1]) are given, measured on the centres C (x, y, z
// per row, bohr), as ztoc (util/molecule/ztoc.h) would place them: BL(n) the
// distance to IZ(n, 1) from row 2 on, Alpha(n) the angle at IZ(n, 1) towards
// IZ(n, 2) from row 3 on, Beta(n) from row 4 on the dihedral angle about
// IZ(n, 1)-IZ(n, 2) towards IZ(n, 3) (IZ(n, 4) 0) or the second angle at
// IZ(n, 1) towards IZ(n, 3) (IZ(n, 4) +1 or -1).  Radians; unused values 0.
// False (values not to be used) when a reference is out of range or not an
// earlier row, two references of a row are equal, two centres coincide, or
// a dihedral's three reference centres lie on one line.
bool formz(int NZ, const int4* IZ, int LdIZ, const real8* C, real8* BL, real8* Alpha, real8* Beta);

}  // namespace mrv
