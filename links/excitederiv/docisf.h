// The forces of the CIS state (phase 18 of link 1014): the gradient of the
// state's energy into record 584 from the derivative matrices of the SCF
// (588, 589, 590), the state's densities (571, density 6 of 603, the SCF
// densities 528/530) and the derivative two-electron matrices of its
// transition density (668).  docs/excitederiv.md, "Forces of the state".
#pragma once

#include <vector>

#include "morvane/records.h"

namespace mrv {

// CISTAO of one degree: the singles vector V (NVir x NOcc, virtual
// fastest) as the virtual-occupied block of an MO matrix, X1(NOcc+a, i) =
// -V(a, i), carried to the AO basis, Out = C X1 C^T (NBasis square by
// columns), C the NBasis x (NOcc + NVir) orbitals.
void CISTAO(int4 NBasis, int4 NOcc, int4 NVir, const real8* V, const real8* C, real8* Out);

// One spin's term of the transition density: Term(n) = -s (IU . 668_n^T)
// over the 3N nuclear coordinates, IU the state's amplitudes (file IAmp)
// through CISTAO with the spin's orbitals (IMO), 668_n the spin's matrices
// from word IOff 3N; s = 2 for a closed shell (both spins in one), 1 per
// spin when unrestricted.
std::vector<real8> DoGnsI(int4 IUnres, int4 N3, int4 NOcc, int4 NVir, int4 NBasis, int I668, int IAmp, int IMO,
                          long IOff);

// The whole gradient into 584 (3 NAtoms words, dE/dX), printed as "Final
// Forces in DoCISF:" when IPrint >= 1 and term by term when IPrint >= 2.
// The relaxed density (code 6 of 603) must be there, else the link ends
// with " DoCISF: the CIS density (code 6 of file 603) is not there.".
void DoCISF(int4 IPrint, int4 IUnres, int4 NBasis, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB, int AmpA, int AmpB);

}  // namespace mrv
