// New values of the Z-matrix variables into the structure the next links
// compute.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Puts the NVar values X into the stored Z-matrix: the values of /ZSubst/
// (internal file 570) and the cards' values of /ZMat/ (507), rewritten in
// place (zrecio.h: the rest of both records stays as stored), and the
// Cartesian coordinates of the atoms (ztoc, dummy centres left out) into
// /Mol/, which chainx stores for the following links.  The coordinates are
// in the frame the Z-matrix gives (ztoc's).  A structure ztoc cannot place,
// or one with another number of atoms than /Mol/, ends the link.
void udzsub(const real8* X, int NVar);

}  // namespace mrv
