// The electron density of a density matrix, with its gradient and second
// derivatives, at points in space, from the values of the basis functions.
#pragma once

#include "morvane/records.h"

namespace mrv {

// The density rho = sum P(mu,nu) phi_mu phi_nu of the density matrix P
// (packed lower triangle over the NB6 Cartesian components of /B/, NTT
// words) at the NP points XYZ (LDP x 3: the x, y and z columns), and by the
// derivative order IOrder its gradient (2 and above) and second derivatives
// (3):
//   Rho(k), k = 1..NP;
//   Grad (NP x 3): d rho/dx, d rho/dy, d rho/dz;
//   Hess (NP x 6): the second derivatives xx, yy, zz, xy, xz, yz.
// The values of the basis functions are left in Phi (NP x NB6, function mu
// in column mu), their gradients in DPhi (element (k, mu) of component d at
// (d*NB6 + mu)*NP + k, d = x, y, z) and second derivatives in D2Phi (the
// same with the six components xx .. yz), as IOrder asks for them; arrays
// that the order does not ask for are not touched and may be null.
// Contributions of primitives beyond exp(-50) are left out, far below any
// density cut-off, so Cutoff is not needed; IPrint is not used.
void rhgrrh(int4 IPrint, int4 NP, int4 LDP, int4 IOrder, int4 NB6, const real8* XYZ, const real8* P, real8 Cutoff,
            real8* Rho, real8* Grad, real8* Hess, real8* Phi, real8* DPhi, real8* D2Phi);

}  // namespace mrv
