// The basis record /B/ on the read-write file (internal file 506).
#pragma once

namespace mrv {

// IOper 1 stores /B/ (the basis step); 2 or 3 restores it (every link that
// works over the basis calls rdwrb(3, 0) before its integral work).  IFlag
// is not used (0).  Restoring from a job whose route had no basis step ends
// the link with a message.
void rdwrb(int IOper, int IFlag);

}  // namespace mrv
