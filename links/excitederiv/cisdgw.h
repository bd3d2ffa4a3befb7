// The state's terms that link 1014 takes in the MO basis of the SCF
// orbitals: from the relaxed difference density Dl of the state and its
// energy-weighted density W (util/scf/cisrlx.h, from the orbitals, their
// energies and the state's vector), per spin s
//   655  -C_s^T G_s[Dl] C_s, G_s the Fock-type two-electron operator
//        (closed shell J[Dl] - 1/2 K[Dl] of the total, two spins
//        J[Dla + Dlb] - K[Dls]): the orbital part of the derivative of
//        the state's G matrix (G(x));
//   659  -(C_s^T S W_s S C_s - e_o), the state's energy-weighted density
//        less the SCF's in the MO basis (W_s one spin's; e_o the occupied
//        energies on the diagonal): the orbital part of the derivative of
//        the energy-weighted density (BacDrv);
// each a lower triangle of order NBsUse, the beta one behind the alpha one
// when unrestricted (docs/excitederiv.md, "The state's records").
#pragma once

#include "morvane/records.h"
#include "util/fock/jk.h"

namespace mrv {

struct DgwArgs {
  int4 IUnres = 0;   // 0 closed shell, 1 unrestricted
  int4 Code = 0;     // the state's multiplicity code (2: a closed shell's triplet)
  int4 NBasis = 0, NBsUse = 0, NAE = 0, NBE = 0;
  int AmpA = 0, AmpB = 0;  // the state's vector over every orbital (NVir x NOcc per spin)
  // The frozen core and virtual orbitals of the state's window (the
  // vector is zero on them): the relaxed density then holds the
  // frozen-active blocks that keep the orbitals canonical, and its Z vector
  // and energy-weighted density their terms.
  int4 NFC = 0, NFV = 0;
  int4 IPrint = 0;
  JkReq Jk;
};

// Writes 655 and 659; the link ends with a message naming a missing record
// and with " cisdgw: the Z-vector equations of the state did not
// converge." when they do not.
void cisdgw(const DgwArgs& A);

}  // namespace mrv
