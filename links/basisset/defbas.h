// The basis step: the basis record /B/ and the basis words of /Mol/ for the
// molecule that link 101 left in /Mol/.
#pragma once

#include <cstdio>
#include <string_view>

#include "morvane/records.h"

namespace mrv {

// Sets /Mol/ AtmChg (the nuclear charges, IAn), NE, NAE and NBE (elcnt),
// fills /B/ from the basis set Name (basisset; IOvrD and IOvrF: -1 the
// file's choice, 0 pure, 1 Cartesian d and f) and sets NBasis and NBsUse.
// Returns the values for switches 2 and 16 and the nuclear repulsion energy.
void DefBas(std::string_view Name, int IOvrD, int IOvrF, int& IPurD, int& IPurF, real8& ENuc);

// NE from the nuclear charges and the charge of /Mol/, NAE and NBE from the
// multiplicity; a multiplicity the electrons cannot have ends the link with
// a message that names the charge, the multiplicity and the electron count.
void elcnt();

// Nuclear repulsion energy sum over pairs Z(a) Z(b) / R(a,b) (hartree, with
// C in bohr).  Two atoms at one place end the link.
real8 nucrep(int NAtoms, const real8* Z, const real8 (*C)[3]);

// The summary lines of the basis step on Out.
void prbas(std::FILE* Out, std::string_view Name, int IPurD, int IPurF, real8 ENuc);

}  // namespace mrv
