// The basis record /B/ on the read-write file (internal file 506).
#pragma once

namespace mrv {

// IOper 1 stores /B/ (the basis step), whole; 2 restores the whole record;
// 3 restores its used part (every link that works over the basis calls
// rdwrb(3, 0) before its integral work): the shells 1..NShell of the shell
// columns and the primitives they reach of the primitive columns, what
// bpack ships, a few KB of the record's 2.96 MB for a molecule of a few
// atoms.  What /B/ held past the used part before is cleared, so that both
// give the same /B/ from a record that is zero past its used part, as every
// writer of the suite leaves it; counts out of range are read whole.
// IFlag is not used (0).  Restoring from a job whose route had no basis
// step ends the link with a message.
void rdwrb(int IOper, int IFlag);

}  // namespace mrv
