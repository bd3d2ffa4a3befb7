// The initial force constants of the path: Cartesian force constants
// from the checkpoint file, the read-write file or the input, taken to the
// Z-matrix variables.
#pragma once

#include "morvane/records.h"
#include "rxmem.h"

namespace mrv {

// IHOp 3 or 5: the Cartesian forces (584) and force constants (585) of the
// checkpoint file; 4: those of the read-write file; 6: from the input, NAt3
// forces and then, from a new card, NAt3 (NAt3 + 1) / 2 force constants
// (lower triangle by rows), six to a card in fields of 12 columns (8
// implied decimals), the input section then read to its end.  Other
// values read nothing.  NAt counts the cards of atomic number 0 or more.
// The forces are negated (gradients) and left in Work[0 .. NAt3 - 1];
// the force constants are taken to the NVar variables, F = BInv^T Fx BInv
// with the inverse of B of rfrmb1 (metric kind MKind, masses Mass), and
// stored packed into FC (no gradient term: the structure is taken as
// stationary).  G's eigenvalues and eigenvectors are copied into MEVal and
// MEVec besides the arrays of rfrmb1.  Work is
// the free memory from which the reader takes its N3 (N3 + 1) / 2 + N3 + 1
// words ("RedFC2"), N3 = 3 NZ.
void reafc1(int IHOp, real8* FC, real8* Work, const RxMem& M, int MKind, real8* Mass, int NVar);

}  // namespace mrv
