// Link 1014 for the Hartree-Fock ground state (IOp(12) = 1, Polar without
// CIS): the static polarizability of the RHF or UHF wavefunction from the
// SCF's response to a uniform field, and its dipole, into the
// electric-property record 619.  docs/excitederiv.md, "Polarizability of
// the SCF".
#pragma once

#include "morvane/records.h"

namespace mrv {

// The run after drum, the memory grant and the basis: the orbital response
// of the SCF to the three field components (cmodrv: 591, 592, 593, 651;
// its products from the integrals held in memory where they fit, jkfill,
// the solver's iterations and residual printed),
// alpha_kl = -tr(P^l r_k) with P^l the SCF density's derivative (592)
// added to 619's polarizability, the SCF's dipole (from the total density
// 532 and the nuclei) in place of 619's, the polarizability printed.  Ends
// the link with a message for a restricted open shell or nuclear degrees.
void scfpol(real8* X, long MDV);

}  // namespace mrv
