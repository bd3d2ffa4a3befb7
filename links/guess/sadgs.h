// Guess from the superposition of atomic densities.
#pragma once

#include <vector>

#include "morvane/records.h"
#include "util/scf/sadden.h"

namespace mrv {

// The guess of the superposed atoms on the read-write file, in the records
// of the core guess (PutGes): the spherically averaged densities of the
// neutral atoms over the basis of /B/ (506, restored here; sadden), summed
// into P, and the orbitals of its Fock matrix (SadOrb, util/scf/gesorb.h),
// built here in a direct build on the job's processes over the MDV free
// words at X (shared working memory; null: in one process).  Open: two spin
// sets (alpha and beta densities) in place of one.  IPurD and IPurF
// (switches 2 and 16) say whether d and f are pure.  ToScf: the SCF runs
// next and makes the orbitals itself (from the integrals it keeps in
// memory, where the build costs a fraction of a direct one): P alone is
// stored, in 523, and no other record is written.  Returns the kinds of atom
// with their atomic SCFs.  A missing input record or more electrons of one
// spin than orbitals end the link (an overlap with fewer than M usable
// vectors as well, where the orbitals are made here).
std::vector<SadAtm> SadGs(int4 N, int4 M, int4 NAE, int4 NBE, bool Open, int IPurD, int IPurF, real8* X = nullptr,
                          long MDV = 0, bool ToScf = false);

}  // namespace mrv
