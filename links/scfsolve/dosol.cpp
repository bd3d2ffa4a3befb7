/*
 * Each unsupported SCF entry point ignores its arguments and calls mrverr with a message naming
 * itself.
 */
#include "dosol.h"

#include "util/base/errend.h"

namespace mrv {

void DoSol(bool&) { mrverr("DoSol called."); }
void GBSCF(int4, int4) { mrverr("GBSCF called."); }
void Reactf(real8&) { mrverr("Reactf called."); }
void SetSol() { mrverr("SetSol called."); }
void CM2Chg(int4, int4, int4) { mrverr("CM2Chg called."); }

}  // namespace mrv
