// Density keep-or-restore safeguard of the SCF cycle.
#pragma once

#include "morvane/records.h"

namespace mrv {

// After cycle N (energy E, energy change DelE = E less the energy of the
// cycle before, positive when the energy rose; RMS density change R) either
// keeps the densities of records IRwPA and IRwPB as the last accepted pair
// (saved one after the other in record IRwSav; result false) or, when the
// energy or the density jumped implausibly, puts the saved pair back into
// IRwPA and IRwPB (result true):
//   N < 2 keeps; N = 2 keeps when R < 2.01; N >= 3 keeps when R < 2.01 and
//   -|E| < DelE < 0.1 |E|, and restores otherwise.
// IRwPB = 0: one set of densities (a closed shell held in one set), IRwPA
// alone is kept or restored.  Buf is work of NTT words.
bool DenChk(int4 N, real8 E, real8 DelE, real8 R, int4 NTT, int4 IRwPA, int4 IRwPB, int4 IRwSav, real8* Buf);

}  // namespace mrv
