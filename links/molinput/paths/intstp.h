// Link 101: the variables of a point that an optimisation or path run saved
// in internal file 575 of the checkpoint file (util/molecule/svstep.h).
#pragma once

#include "morvane/records.h"

namespace mrv {

// Reads the NVar variables of saved step IStep (-1 is step 0) from 575 of
// the checkpoint file on unit IChk into Vars.  Returns false, Vars left as
// they are, when IStep is the last step (the structure of the checkpoint
// file is that step).  The link ends with a message when 575 is missing, its
// length is not that of its layout for NVar variables, IStep is the step
// after the last one, or IStep was not saved (the saved points are then
// listed).  IPrint above 0 lists the saved points.
bool IntStp(int4 IPrint, int4 IStep, int IChk, int NVar, real8* Vars);

}  // namespace mrv
