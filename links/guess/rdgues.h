// Guess read from the checkpoint file: the orbitals of an earlier job.
#pragma once

#include "morvane/basis.h"
#include "morvane/records.h"

namespace mrv {

// Makes the N x M orbitals C orthonormal over the packed overlap S (order N)
// while keeping the occupied spaces as they are, as far as the current
// basis allows.  The orbitals fall into three blocks: 1 .. min(NOcc1, NOcc2)
// (occupied in both spins), up to max(NOcc1, NOcc2) (singly occupied), and
// the rest (virtual); NOcc1 = NOcc2 makes two.
//   1. C := X X^T S C projects every orbital onto the space of the N x M
//      orthogonalising vectors X (X^T S X = 1), the functions in use;
//   2. block by block, the block is made S-orthogonal to the blocks before,
//      C_b := C_b - C_o C_o^T S C_b (C_o the orbitals before it), and then
//      orthonormalised symmetrically (Lowdin), C_b := C_b (C_b^T S C_b)^(-1/2),
//      which changes each orbital least.
// Orbitals that are already orthonormal over S in the space of X come back
// unchanged (to rounding).  Returns the largest |C^T S C - 1| of the orbitals
// as given.  When the overlap of a block has an eigenvalue below 1.0D-6 (the
// orbitals do not span M independent directions of the current basis) the
// link ends with a message.
real8 OrtGes(int4 N, int4 M, int4 NOcc1, int4 NOcc2, const real8* S, const real8* X, real8* C);

// The guess read from the checkpoint file (unit /Munit/ word 9), written in
// the records of the core guess (PutGes).  The checkpoint's SCF records
// (522, 524, 526, 528; 506 the basis they are over) must be there and fit
// the current basis: N = NBasis functions, M = NBsUse in use and, when the
// checkpoint holds the basis, the same basis set as /B/ (506, its shell
// table checked against the bounds of the record); otherwise the link ends
// with a message.  The orbitals are made orthonormal over the
// current overlap (OrtGes, the occupied spaces of each spin kept) and the
// densities formed from the NAE and NBE first ones.  Spin: a
// closed shell takes the alpha orbitals; Open takes the alpha and beta
// orbitals (the same set twice from a restricted checkpoint), or the alpha
// orbitals for both spins when Restricted (a restricted open shell).  The
// orbital energies are the checkpoint's.
void RdGues(int4 N, int4 M, int4 NAE, int4 NBE, bool Open, bool Restricted);

}  // namespace mrv
