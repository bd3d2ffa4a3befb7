// The orbital energies and the HOMO-LUMO gap in the SCF's results: what a
// chemist looks for first in the log, at the default print level.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "morvane/records.h"

namespace mrv {

// The most virtual orbitals of each set printed at the default level (one
// line); from Print=2 the SCF prints them all.
inline constexpr int4 MaxVirEps = 8;

// Prints the orbital energies in hartree, eight to a line, and the HOMO,
// the LUMO and their gap (in hartree and eV):
//  - one set (Two false; a closed shell, or a restricted open shell with
//    NAE > NBE): "occupied" (or "doubly occ." and "singly occ."), "virtual";
//  - two sets (Two true, UHF): "alpha occ.", "alpha virt.", "beta occ.",
//    "beta virt.", the HOMO the highest occupied of either spin, the LUMO
//    the lowest virtual.
// E holds the NOrb alpha energies, then (Two) the NOrb beta ones, each set
// in ascending order of the diagonalisation.  At most MaxVir virtual
// energies of a set are printed (the heading says so when some are left
// out).  Labels, when not empty, hold a symmetry label per orbital in the
// same order as E (alpha, then beta), printed before each energy.
void orbeps(std::FILE* Out, bool Two, int4 NAE, int4 NBE, int4 NOrb, const real8* E,
            const std::vector<std::string>& Labels = {}, int4 MaxVir = MaxVirEps);

}  // namespace mrv
