// The integrals of effective core potentials over the basis of /B/ and
// their first derivatives, from libecpint (seen by ecpint.cpp alone).
//
// The potentials U (util/basis/ecp.h) sit at the centres XYZ (three reals
// each, bohr); their matrix over the basis as used (d and f pure or
// Cartesian as IPurD and IPurF say) is U(mu,nu) = sum over the potentials
// of <mu| U |nu>, added to the core Hamiltonian with a positive sign
// (H = T - V + U).
#pragma once

#include <vector>

#include "morvane/records.h"
#include "util/basis/ecp.h"

namespace mrv {

// The matrix of the potentials, packed (N(N+1)/2 reals), set.
void ecpint(int IPurD, int IPurF, const std::vector<AtmEcp>& U, const real8* XYZ, real8* M);

// The first derivatives of tr(P U) with the density P (packed over the
// basis as used) held fixed, by the coordinates of the atoms of /Mol/: the
// motion of the functions with their atoms (B.JAn) and of each potential
// with its atom (AtmEcp::Atom).  Added to G (3 reals an atom, x y z).
void ecpgrd(int IPurD, int IPurF, const std::vector<AtmEcp>& U, const real8* XYZ, const real8* P, int NAtoms,
            real8* G);

}  // namespace mrv
