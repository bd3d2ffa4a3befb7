// The checks of a molecule read back from a file (the checkpoint's /Mol/),
// before anything is taken from it.
#pragma once

#include <string>

#include "morvane/records.h"

namespace mrv {

// What makes the molecule M unusable, as a sentence ("131 atoms.", "atom 4
// has atomic number -7.", "atom 2 has the coordinate y = nan.", "atoms 4
// and 5 are at the same place.", "9 electrons, 5 alpha and 5 beta.");
// empty when nothing does.  The atom count is checked first, so that the
// checks of the atoms read nothing beyond the atoms the record holds.
std::string molbad(const MolRec& M);

// Ends the program when molbad finds a fault in the molecule M read from
// record Rec of a checkpoint file: the line " Checkpoint file Rec (the
// molecule): <fault>", then "The molecule on the checkpoint file is
// damaged."  A count of atoms out of range ends with "The molecule on the
// checkpoint file has N atoms." alone.
void molchk(const MolRec& M, int Rec);

}  // namespace mrv
