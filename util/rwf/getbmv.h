// A block of words from an internal file that may be absent.
#pragma once

#include "morvane/types.h"

namespace mrv {

// Reads words IFirst .. IFirst + N - 1 (1-based) of internal file IFile
// into V when the file holds them; otherwise V is left as it is.  Returns
// whether it read.
bool getbmv(int IFile, long IFirst, long N, real8* V);

}  // namespace mrv
