// Entry points of the SCF link for features this build does not provide.
// Each ends the job step at once with a message naming itself; nothing is
// read, written or changed.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Hand-over to the solvation step after convergence ("DoSol called.").
[[noreturn]] void DoSol(bool& Conv);
// Gradient-based SCF step ("GBSCF called.").
[[noreturn]] void GBSCF(int4 I1, int4 I2);
// Reaction-field term ("Reactf called.").
[[noreturn]] void Reactf(real8& E);
// Set-up of the solvation model of kind 3 ("SetSol called.").
[[noreturn]] void SetSol();
// Charge model step ("CM2Chg called.").
[[noreturn]] void CM2Chg(int4 I1, int4 I2, int4 I3);

}  // namespace mrv
