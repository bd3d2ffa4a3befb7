// The Abelian symmetry the derivative passes use: the operations of
// /RepAll/ that are diagonal in the axes, their axis signs, and the test
// of which of them a density respects.
#pragma once

#include <vector>

#include "morvane/repall.h"

namespace mrv {

// getnop: the operations of R whose rotation matrix is diagonal with
// entries +1 or -1 (within 1e-10), the identity first: their numbers
// (0-based) into Ops; returns their count NOp1.  They form a group: the
// Abelian subgroup that the molecule's orientation makes diagonal.
int getnop(const RepAllRec& R, std::vector<int>& Ops);

// fixitr: the axis signs of the operations Ops of R, three an operation
// (x, y, z).
std::vector<int> fixitr(const RepAllRec& R, const std::vector<int>& Ops);

// pchk3n: of the operations Ops (axis signs Sgn as fixitr gives them, atom
// maps of R), those under which every density of Dens (lower triangles
// over the Cartesian functions of /B/, element (p, q) at p(p-1)/2 + q) is
// symmetric within Thr: positions into Ops, the identity's always first.
// An operation that carries a shell to one of another type or other
// exponents fails.
std::vector<int> pchk3n(const RepAllRec& R, const std::vector<int>& Ops, const std::vector<int>& Sgn, int NAtoms,
                        const std::vector<const double*>& Dens, double Thr);

}  // namespace mrv
