// /RepAll/ on the read-write file (internal file 567).
#pragma once

namespace mrv {

// IOper 1 stores /RepAll/: the two integers and the 120 rotation matrices
// (1081 words), then the atom-map columns of the NOpAll operations; 2 or 3
// restores it (the rest of the atom map reads as zeros).  A job whose route
// had no basis step has no 567: restoring ends the link with a message.
void rdwrsy(int IOper);

// Sets /RepAll/ to the identity alone for the NAtoms atoms of /Mol/.
void repid();

// Sets /RepAll/ from the symmetry record of link 101 (internal file 598):
// its operations (in the frame of /Mol/) and their atom maps.  Without the
// record, or with one for another number of atoms, the identity alone and
// false.
bool repsym();

}  // namespace mrv
