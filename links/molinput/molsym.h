// Link 101: the point group of the molecule it stores.
#pragma once

#include <vector>

#include "morvane/symrec.h"

namespace mrv {

// The point group of the atoms of /Mol/: printed (stoichiometry, framework
// group, degrees of freedom, the standard orientation), the coordinates of
// /Mol/ symmetrised unless NoSym (symmetry turned off), and internal file
// IRwSym written.  The orientation of /Mol/ is kept (docs/symmetry.md).
void molsym(bool NoSym);

// Reads internal file IRwSym into R and the atom maps (NAtoms per
// operation) into IEqv; false when the job has none.
bool rdsym(SymRec& R, std::vector<int4>& IEqv);

}  // namespace mrv
