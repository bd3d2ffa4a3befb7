// Cartesian coordinates from a Z-matrix.
//
// Card n of a Z-matrix places centre n.  Its first reference IZ(n, 1)
// tells the kind of card: positive, a Z-matrix card; 0 or negative, a
// Cartesian card whose x, y, z are BL(n), Alpha(n), Beta(n).  A Z-matrix card
// gives, by its number n:
//   n = 1   nothing: the centre is at the origin;
//   n = 2   a bond length BL to centre A = IZ(n, 1): the centre lies on the
//           z axis through A, BL above it;
//   n = 3   also the angle Alpha at A towards centre B = IZ(n, 2): the
//           centre lies in the plane of the line A-B and the x axis (the xz
//           plane for a Z-matrix begun on the z axis), on the side of +x;
//   n >= 4  also a third value Beta about centre C = IZ(n, 3).  IZ(n, 4) 0:
//           Beta is the dihedral angle of the centre, A, B and C (positive
//           when, looking from A towards B, the centre is turned clockwise
//           from C).  IZ(n, 4) +1 or -1: Beta is a second angle at A,
//           towards C, and the centre D lies on the side of the plane of A,
//           B, C where the sign of ((B - A) x (C - A)) . (D - A) is that of
//           IZ(n, 4).
// Lengths in bohr, angles in radians.  Centres with IAnZ < 0 are dummy
// centres: they place other centres but are no atoms.
#pragma once

#include "morvane/records.h"

namespace mrv {

// The largest bond length or Cartesian coordinate (bohr, in size) a card
// may give.  Far beyond any molecule; beyond it the positions lose the
// precision that the angles and the coincidence tests need (at 1.0D+300 the
// squared distances overflow and every reference centre would seem to
// coincide).
constexpr real8 MaxLen = 1.0e6;

// Converts the NZ cards.  IZ holds the four references column by column
// with leading dimension LdIZ (IZ(n, k) at IZ[(k - 1) * LdIZ + n - 1]).
// KeepDum false: the atoms alone (cards with IAnZ >= 0), NAt of them, their
// atomic numbers in IAn and coordinates in C (x, y, z of each atom in
// turn); true: every centre, NAt = NZ, IAn a copy of IAnZ.  C and IAn must
// hold NZ entries.  A card that cannot be placed (a reference to itself, a
// later card or a card out of range, two equal references, a negative
// length, a length or coordinate beyond MaxLen or not a number, an angle
// outside 0 to 180 degrees, reference centres on one line
// where a plane is needed, second angles that no point satisfies) is
// reported with one line naming the card; the result is then true (the
// error flag) and the coordinates are not to be used.
bool ztoc(int NZ, const int4* IAnZ, const int4* IZ, int LdIZ, const real8* BL, const real8* Alpha, const real8* Beta,
          bool KeepDum, int& NAt, int4* IAn, real8* C);

// Copies the atom types of the cards (IAtTyZ) to the atoms (IAtTyp), the
// dummy cards left out as ztoc leaves them out.
void cpz2ci(int NZ, const int4* IAnZ, const int4* IAtTyZ, int4* IAtTyp);

}  // namespace mrv
