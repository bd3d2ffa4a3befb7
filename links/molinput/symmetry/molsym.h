// Link 101: the point group of the molecule it stores.
#pragma once

#include "morvane/symrec.h"

namespace mrv {

// The point group of the atoms of /Mol/: printed (stoichiometry, framework
// group, degrees of freedom, the standard orientation), the coordinates of
// /Mol/ symmetrised unless NoSym (symmetry turned off), and internal file
// IRwSym written (util/symm/symrec.h).  The orientation of /Mol/ is kept
// (docs/symmetry.md).
void molsym(bool NoSym);

}  // namespace mrv
