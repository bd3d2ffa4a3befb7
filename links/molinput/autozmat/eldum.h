// Link 101: the removal of the dummy centres of a set of centres, for the
// Z-matrix that link 101 builds from coordinates.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Removes the centres whose Keep entry (one per centre, -1 true, 0 false)
// is false from the NCen centres: the kept ones move together in their
// order (IAnZ, C with 3 reals each, IZ1 the bond reference of each), their
// bond references are renumbered (the first atom's becomes 1, a centre
// without one keeps 0), and Map receives the new number of every centre (0
// for a removed one).  A kept centre whose bond reference was removed ends
// the link with " Non-terminal atom number" (the removed centre) "
// deleted.".  A bond reference to a later centre is renumbered like any
// other.  With DoConn the connectivity (NBond per centre, IBond with MxBond
// partners per centre) is rebuilt for the kept centres, the removed ones
// dropped from every list.  With IPrint above 1 each removed centre is
// printed (" Atom number" ... " deleted.").  Returns the number of centres
// kept.
int eldum(int4 IPrint, int NCen, const int4* Keep, int4* IAnZ, real8* C, int4* IZ1, int4* Map, bool DoConn, int MxBond,
          int4* NBond, int4* IBond);

}  // namespace mrv
