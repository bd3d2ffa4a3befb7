// The symmetry record (internal file IRwSym) on the read-write file.
#pragma once

#include <vector>

#include "morvane/symrec.h"

namespace mrv {

// Writes R and the atom maps IEqv (R.NAtoms per operation, R.NOp of them)
// as internal file IRwSym.
void wrsym(const SymRec& R, const std::vector<int4>& IEqv);

// Reads internal file IRwSym into R and the atom maps into IEqv; false when
// the job has none or it is not a symmetry record of that layout.
bool rdsym(SymRec& R, std::vector<int4>& IEqv);

}  // namespace mrv
