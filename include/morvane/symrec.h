// The symmetry record of link 101 (internal file IRwSym, docs/symmetry.md):
// the point group of the molecule as /Mol/ holds it, its operations and
// their atom maps, the standard orientation.  Words are 8 bytes; the atom
// maps follow the fixed part, NOp columns of NAtoms 4-byte integers.
#pragma once

#include <cstddef>

#include "morvane/recnums.h"
#include "morvane/types.h"

namespace mrv {

constexpr int SymLenT = 80;    // characters of the stoichiometry and the point-group name
constexpr int SymLenF = 4000;  // characters of the framework group

struct SymRec {
  int4 NAtoms;           // atoms of /Mol/ the maps are for
  int4 NOp;              // operations stored (1: the identity alone)
  int4 NoSym;            // 1: symmetry is off (NoSymm) or not found; the identity alone
  int4 Order;            // order of the point group, 0 for C*v and D*h
  int4 NDOF;             // totally symmetric internal degrees of freedom
  int4 Cut;              // 1: the framework group did not fit SymLenF and is cut
  char Stoich[SymLenT];  // blank-padded
  char PGrp[SymLenT];    // "C2V", "D*H", "C1"
  char Frame[SymLenF];   // framework group, blank-padded
  real8 Cen[3];          // the centre of nuclear charge (bohr), fixed by every operation
  real8 Orient[9];       // standard axes as columns: x_std = Orient^T (x - Cen)
  real8 Rot[9 * 120];    // operation k, column by column: x -> Cen + R (x - Cen)
};
static_assert(offsetof(SymRec, Stoich) == 24);
static_assert(offsetof(SymRec, Cen) == 24 + 2 * SymLenT + SymLenF);
static_assert(sizeof(SymRec) == 24 + 2 * SymLenT + SymLenF + 8 * (12 + 1080));
static_assert(sizeof(SymRec) % 8 == 0);
constexpr long SymWords = sizeof(SymRec) / 8;

}  // namespace mrv
