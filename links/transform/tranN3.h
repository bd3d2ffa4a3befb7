// Link 802: the four-index transformation of the two-electron integrals
// from the AO basis to the active orbitals of /Orb/, into the single-bar
// buckets that link 901 reads.
#pragma once

#include "morvane/records.h"

namespace mrv {

// The driver: checks the preconditions, reads /Orb/ and /IBF/, lays out the
// working memory X, chooses TrClos or TrOpen (a batch of orbitals' half-
// transformed integrals fits) or TrCl80 or TrOp80 (O(N**2) memory), runs it
// and chains.
void TranN3(real8* X);

// The checks of the records the link starts from, each an error end with
// a message naming the record: /Orb/ (545) against the basis of /Mol/ and
// the coefficient file it names (IOpCl 1: two sets of orbitals); /IBF/ (508)
// against the integral file it describes.
void chkorb(const OrbRec& Orb, int4 IOpCl);
void chkibf(const IBFRec& Ibf);

}  // namespace mrv
