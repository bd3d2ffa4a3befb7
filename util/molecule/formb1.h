// The Wilson B matrix of the values of a Z-matrix, in compact form.
//
// The values of a Z-matrix are listed in one order (zlist): the bond values
// of the cards in card order, then the angle values, then the third values
// (dihedral or second angle).  A Z-matrix card n gives its bond from n = 2
// on, its angle from n = 3 on and its third value from n = 4 on; a Cartesian
// card (first reference 0 or negative, as ztoc reads it) gives all three of
// its values (x, y, z) whatever its place.  A Z-matrix of Z-matrix cards only
// lists 3 NZ - 6 values (NZ >= 3).
//
// The derivative of each listed value with respect to the Cartesian
// coordinates of the centres it depends on (formb1):
//   bond of card n (centre n, bonded centre A): d|n - A|;
//   angle (n, A, B), at A: the angle between n - A and B - A;
//   dihedral (n, A, B, C): the torsion of n about A-B against C, 0 when n
//     and C are cis, positive as ztoc turns n for a positive value;
//   second angle (n, A, C): the angle at A between n - A and C - A;
//   x, y or z of a Cartesian card: 1 for that coordinate of its centre.
// At a linear angle (the sine below 1.0D-8) the angle's derivatives and
// those of a dihedral or second angle through it are set to 0: the value
// does not move to first order in any one direction.
#pragma once

#include <vector>

#include "morvane/records.h"

namespace mrv {

// One listed value: its card (from 1) and which of the card's three values
// (0 the bond or x, 1 the angle or y, 2 the third value or z).
struct ZVal {
  int card = 0;
  int kind = 0;
};

// The values of the NZ cards in list order.  IZ as ztoc takes it (IZ(n, k)
// at IZ[(k - 1) * LdIZ + n - 1]).
std::vector<ZVal> zlist(int NZ, const int4* IZ, int LdIZ);

// The compact B matrix of the first NQ listed values (all of them when the
// list is shorter; the rows beyond it are cleared) at the coordinates CZ of
// all NZ centres (3 per card, bohr): for value a (from 0), IB[4a + j] the
// centre (from 1) of slot j (0 an empty slot) and BC[12a + 3j + s] the
// derivative of the value with respect to coordinate s (x, y, z) of that
// centre.  Returns the number of values listed (the list's length, not cut
// to NQ).
int formb1(int NZ, const int4* IZ, int LdIZ, const real8* CZ, int NQ, int4* IB, real8* BC);

// The listed value V of centres CZ (bohr, radians) as formb1 differentiates
// it; for the tests of callers and for printing.
real8 zvalue(const ZVal& V, const int4* IZ, int LdIZ, const real8* CZ);

}  // namespace mrv
