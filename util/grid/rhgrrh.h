// The electron density of a density matrix, with its gradient and second
// derivatives, at points in space, from the values of the basis functions.
#pragma once

#include <vector>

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

// The density of the packed density matrix P of order NB6 (as rhgrrh takes
// it) at many points, from P held as sum_r L_r v_r v_r^T over its
// eigenvectors v_r: those whose eigenvalues L_r lie above 1e-14 of the
// largest in size (the rest, the null space of a density of orbitals, is
// rounding).  With Y = Phi V (points by vectors) rho = sum_r L_r Y_r^2,
// and T = (Y L) V^T = Phi P gives grad rho = 2 sum_mu grad phi_mu T_mu: a
// density of K orbitals takes 2 K products a point and function instead
// of NB6.  The same sums as rhgrrh's in another order: the values move
// by rounding only.
class RhoFac {
 public:
  RhoFac(int4 NB6, const real8* P);
  int4 rank() const { return R; }
  // At the NP points XYZ (x, y, z of each in turn): Rho(NP), and by
  // IOrder 2 and 3 the gradient Grad (LDG x 3: x, y, z), by 3 also HU
  // (LDG x 3), the second derivatives times the unit vector U (x, y, z of
  // each point in turn) of each point, sum_b d2rho/dx_a dx_b U_b.
  void eval(int4 IOrder, int4 NP, const real8* XYZ, const real8* U, real8* Rho, int4 LDG, real8* Grad, real8* HU);
  // The basis values and gradients at the points of the last eval call of
  // at most Blk points: phi() (NP x NB6, function mu in column mu) and
  // dphi() (element (k, mu) of component d at (d NB6 + mu) NP + k).
  static constexpr int4 Blk = 128;
  const real8* phi() const { return F.data(); }
  const real8* dphi() const { return G.data(); }

 private:
  int4 NB = 0, R = 0;
  std::vector<real8> V, L, LVt;              // V (NB x R), L (R), (V L)^T (R x NB)
  std::vector<int> Sh;                       // the shells of /B/, 1 .. NShell
  std::vector<real8> F, G, H, Y, T, Z, W;  // work of a block of points
};

}  // namespace mrv
