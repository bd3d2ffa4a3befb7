// Guess from the superposition of atomic densities.
#pragma once

#include <vector>

#include "morvane/records.h"
#include "util/scf/sadden.h"

namespace mrv {

// The guess of the superposed atoms on the read-write file, in the records
// of the core guess (PutGes): the spherically averaged densities of the
// neutral atoms over the basis of /B/ (506, restored here; sadden), summed
// into P, and the Fock matrix F = H + J(P) - K(P)/2 of that density (H the
// core Hamiltonian of 515, its first NTT words); the orbitals are those of
// F (CoreGs with F in place of H, over the orthogonalising vectors of 685
// or those formv builds from the overlap 514), the NAE and NBE lowest
// occupied, the same orbitals for both spins.  Open: two spin sets
// (alpha and beta densities) in place of one.  IPurD and IPurF (switches
// 2 and 16) say whether d and f are pure.  Returns the kinds of atom with
// their atomic SCFs.  A missing input record, an overlap with fewer than M
// usable vectors, or more electrons of one spin than orbitals end the link.
// The Fock build runs on the job's processes over the MDV free words at X
// (shared working memory; null: in one process).
std::vector<SadAtm> SadGs(int4 N, int4 M, int4 NAE, int4 NBE, bool Open, int IPurD, int IPurF, real8* X = nullptr,
                          long MDV = 0);

}  // namespace mrv
