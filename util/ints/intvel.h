// The velocity-form and magnetic-dipole one-electron integrals: the
// matrices of the gradient operator and of r x grad about the origin over
// the basis as used.  Both operators are anti-Hermitian and real, so their
// matrices are antisymmetric.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Six antisymmetric matrices, each as its lower triangle by rows (element
// (I, J), I >= J, at I(I-1)/2 + J holds <I| op |J>, the diagonal zero), one
// after the other in V (6 N(N+1)/2 words): <mu| d/dx |nu>, <mu| d/dy |nu>,
// <mu| d/dz |nu>, then <mu| (r x grad)_x |nu> = <mu| y d/dz - z d/dy |nu>,
// its y and z components, r about the origin (bohr).
void intvel(int IPurD, int IPurF, real8* V);

}  // namespace mrv
