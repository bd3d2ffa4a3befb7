// Core-Hamiltonian guess: the orbitals of the one-electron Hamiltonian.
#pragma once

#include "morvane/records.h"
#include "util/scf/gesorb.h"

namespace mrv {

// The core-Hamiltonian guess on the read-write file, in the records the SCF
// reads: from the overlap (514, packed) and the core Hamiltonian (515, its
// first NTT words) with the orthogonalising vectors of 685 (N x M) or, when
// 685 does not exist, those formv builds from the overlap, it writes
//   522  orbital energies: M words, or alpha then beta (2M) when Open;
//   524, 526  alpha and beta orbitals, N x M each (the same orbitals);
//   528  closed shell: the total density; Open: the alpha density;
//   530  Open only: the beta density.
// NAE and NBE are the alpha and beta electrons.  A missing input record, an
// overlap with fewer than M usable vectors, or more electrons of one spin
// than orbitals end the link with a message.
void WrGues(int4 N, int4 M, int4 NAE, int4 NBE, bool Open);

}  // namespace mrv
