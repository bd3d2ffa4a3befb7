// The dipole moment and the polarizability in the log, as every job that
// computes them prints them (link 1014 for a state or a level, link 120 for
// a layered model's combination).
#pragma once

#include <string>
#include <string_view>

#include "morvane/types.h"

namespace mrv {

// " Dipole moment of the " Whose " (atomic units, e*bohr), in the input
// orientation:" and a line of the components D[0..2] and their length.
std::string diplin(std::string_view Whose, const real8* D);
// " Polarizability of the " Whose " (bohr**3), in the input orientation:"
// and the lower triangle A[0..5] (xx, yx, yy, zx, zy, zz) on two lines.
std::string pollin(std::string_view Whose, const real8* A);

}  // namespace mrv
