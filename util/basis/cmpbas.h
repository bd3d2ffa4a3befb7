// Two basis sets compared function by function, and the shell table of a
// basis set read back from a file checked against the bounds of its record.
#pragma once

#include "morvane/basis.h"

namespace mrv {

// The shell table of a basis set read from a file lies within its record:
// the shell count, and every shell's primitives among the MaxPrm of /B/.
bool shlok(const BRec& A);

// 0 when the basis sets A and B have the same functions in the same order
// (shells, their atoms, types and primitives, exponents and coefficients,
// pure or Cartesian numbering), whatever the positions of their centres;
// otherwise the first shell that differs (the smaller count + 1 when one
// set has more shells).  The shells of both lie within their records (the
// reader checks a basis set taken from a file first).
int4 CmpBas(const BRec& A, const BRec& B);

}  // namespace mrv
