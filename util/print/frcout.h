// Printing and summing of force arrays (3 words an atom: x, y, z) and of
// force-constant triangles, as the derivative links keep them.
#pragma once

#include <string_view>

#include "morvane/records.h"

namespace mrv {

// Prints Label, then one line per atom: its number and the x, y and z
// words of F (F12.8 each).
void dmpfrc(std::string_view Label, int4 NAtoms, const real8* F);

// Adds a step's contributions into the link's totals: with DoF the 3 N
// words of FAdd into FTot, with DoFC the NAt3TT words of FCAdd into FCTot,
// and at print level IPrint >= 2 prints the contributions under Label
// (dmpfrc for the forces, N = NAtoms or NAtoms times the density sets, and
// ltouts for the force constants).
void prsumf(int4 IPrint, bool DoF, bool DoFC, std::string_view Label, int4 N, real8* FTot, real8* FCTot,
            const real8* FAdd, const real8* FCAdd, long NAt3TT);

}  // namespace mrv
