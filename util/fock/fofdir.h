// Fock builders of the SCF: the two-electron part of the Fock matrices.
// Contracts in docs/conventions.md ("Fock builders").
#pragma once

#include "morvane/records.h"

namespace mrv {

// Direct Fock build: the integrals are recomputed on every call.
//   ICntrl  the Fock control word (IOp(5) form).  Hundreds digit 5: the
//           Coulomb part alone, FA = J(PA) with PA the total density (FB is
//           not touched); hundreds digit 6: the integrals themselves
//           for the in-memory methods, FA receiving all unique integrals
//           over the Cartesian components in canonical order (erican.h
//           in util/ints; regraf makes the Raffenetti forms of them); the
//           densities, N, ISpin, NSet, ExFac and FB are not used.
//   ISpin   0 closed shell: PA is the alpha density, half the total;
//           FA = 2 J(PA) - ExFac K(PA), and FB receives the same when NSet
//           is 2.  1 open shell (NSet must be 2): FA = J(PA + PB) - ExFac
//           K(PA), FB = J(PA + PB) - ExFac K(PB).
//   NSet    number of density and Fock sets the caller holds (1 or 2).
//   IPurD, IPurF  pure (0) or Cartesian (non-zero) d and f: switches 2, 16.
//   N       number of basis functions; PA, PB, FA, FB packed, N(N+1)/2.
//   Cutoff  the accuracy wanted of the Fock matrix: quartets are screened
//           (fockjk) with a hundredth of it, since one element gathers
//           many of them; 0 or less: 1.0D-10.  ExFac the
//           exact-exchange factor, 1 for Hartree-Fock.
// FA and FB are overwritten with the two-electron parts only.
void fofdir(int ICntrl, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* PA, const real8* PB,
            real8 Cutoff, real8 ExFac, real8* FA, real8* FB);

}  // namespace mrv
