// The basis step: the basis record /B/ and the basis words of /Mol/ for the
// molecule that link 101 left in /Mol/.
#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

#include "morvane/records.h"
#include "util/basis/ecp.h"

namespace mrv {

// Fills /B/ from the basis set Name (basisset; IOvrD and IOvrF: -1 the
// file's choice, 0 pure, 1 Cartesian d and f), sets NBasis and NBsUse, and
// /Mol/ AtmChg (the nuclear charges: IAn, less the core electrons of an
// atom's core potential), NE, NAE and NBE (elcnt, so the electrons outside
// the potentials' cores).  Returns the values for switches 2 and 16, the
// nuclear repulsion energy of those charges and, in Ecp, the core
// potentials (a caller without Ecp takes a basis without them).  The
// charge and multiplicity are checked against all the electrons before the
// basis is read, and again against those outside the cores.
void DefBas(std::string_view Name, int IOvrD, int IOvrF, int& IPurD, int& IPurF, real8& ENuc,
            std::vector<AtmEcp>* Ecp = nullptr);

// NE from the nuclear charges and the charge of /Mol/, NAE and NBE from the
// multiplicity; a multiplicity the electrons cannot have ends the link with
// a message that names the charge, the multiplicity and the electron count
// (the electrons outside the cores of core potentials, ecpcor, when there
// are any).
void elcnt();

// Nuclear repulsion energy sum over pairs Z(a) Z(b) / R(a,b) (hartree, with
// C in bohr).  Two atoms at one place end the link.
real8 nucrep(int NAtoms, const real8* Z, const real8 (*C)[3]);

// The summary lines of the basis step on Out, with a line on the core
// potentials Ecp when there are any.
void prbas(std::FILE* Out, std::string_view Name, int IPurD, int IPurF, real8 ENuc,
           const std::vector<AtmEcp>& Ecp = {});

}  // namespace mrv
