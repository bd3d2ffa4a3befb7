// /RepCom/ (internal file IRwRepC) and /Maps/ (IRwMaps): the character
// table that labels the orbitals and states of the molecule, with the
// operations of its point group, and the count of the basis-function maps
// (docs/symmetry.md, docs/records.md).
#pragma once

#include <cstddef>

#include "morvane/recnums.h"
#include "morvane/types.h"

namespace mrv {

constexpr int RepMxOp = 10;    // classes (the operations the report tries)
constexpr int RepMxIrr = 16;   // representations
constexpr int RepLenL = 8;     // characters of a label
constexpr int RepMxGrp = 120;  // operations of the group

struct RepComRec {
  int4 NOp;                      // classes of the table, the identity first
  int4 NIrr;                     // representations, the totally symmetric one first
  char Lab[RepMxIrr][RepLenL];   // labels, blank-padded ("A1", "B1U", "E'", "T2G")
  real8 Chi[RepMxIrr][RepMxOp];  // character of representation k in class i (from 0)
  char Group[RepLenL];           // the point group of the labels ("C2V"), blank-padded
  int4 Order;                    // its operations, stored in Rot
  int4 NBasis;                   // the basis the orbital records were made over
  int4 Size[RepMxOp];            // operations of each class
  int4 Dim[RepMxIrr];            // orbitals in one set of each representation
  int4 Norm[RepMxIrr];           // 1, or 2 for a pair of complex representations taken together
  real8 Cen[3];                  // the point the operations keep (bohr)
  real8 Rot[RepMxGrp][9];        // operation j in the frame of /Mol/, column by column: x -> Cen + R (x - Cen)
  int4 Cls[RepMxGrp];            // the class of operation j (from 1)
  char Full[RepLenL];            // the molecule's point group ("D6H", "C*V"), blank-padded; Group is
                                 // a subgroup of it where they differ (zero: not recorded)
};
// The character of representation k under class i (both from 1) is the real
// word 10 k + 7 + i (from 1) of the record.
static_assert(offsetof(RepComRec, Lab) == 8);
static_assert(offsetof(RepComRec, Chi) == 8 * 17);
static_assert(offsetof(RepComRec, Group) == 8 * 177);
static_assert(sizeof(RepComRec) % 8 == 0);
// The record's length: what its readers take of it, intowp(200034) + 250
// words; the words after the struct are zero.
constexpr long RepComW = 100017 + 250;
static_assert(static_cast<long>(sizeof(RepComRec) / 8) <= RepComW);

// /Maps/: one word, the operations whose basis-function maps the orbital
// routines make (the Order of /RepCom/) and the basis functions.
struct MapsRec {
  int4 NOp;
  int4 NBasis;
};
static_assert(sizeof(MapsRec) == 8);

}  // namespace mrv
