// The dependence of the SCI-PCM solvation energy on the cavity surface:
// the isodensity surface moves and turns with the density, and the Fock
// term of the reaction field carries that motion (docs/solvation.md,
// "Surface derivatives").
#pragma once

#include "morvane/records.h"
#include "util/scipcm/getcgx.h"
#include "util/scipcm/scisrf.h"

namespace mrv {

// For the interaction energy W = sum q_p V_p of the charges Q (QSrf) with
// the solute's potential, the charges solving M q = -E_n with the adjoint
// Omega (M^T omega = V), M(p,p) = (DSelf_p + CDiel) / a_p and M(p,j) =
// n_p . (r_p - r_j) / r^3, and the solute's field and field gradient at the
// points Fld (NPts x 10, the columns of denbas):
//   G (NPts x 5): per point, dW/dR at fixed normal (column 1: the motion
//   of the point along its ray, its weight with it), and dW/dn at fixed
//   position (columns 2-4: x, y, z; the normal field, the coupling rows,
//   the self terms of the others and the weight through v . n), column 5
//   dW/da (the weight alone).
void SrfGrd(const SciSrf& S, const real8* Q, const real8* Omega, const real8* Fld, real8 CDiel, real8* G);

// The surface-derivative Fock term of W over the NB6 Cartesian components:
// with the surface moving by dR = -drho / (u . grad rho) along its rays
// and the normals n = -grad rho / |grad rho| turning, adds to FockRF
// (packed) -sum_p phi_mu phi_nu DerSrf(p) + sum_p DnSrf(p) . grad(phi_mu
// phi_nu)(p), with DerSrf(p) = (dW/dR + dW/dn . dn/dR) / (u . grad rho) and
// DnSrf(p) = -(1 - n n^T) dW/dn / |grad rho| (NPts x 3).  P: the packed
// Cartesian total density of the surface; MDV words for the density
// kernel in blocks of points.
void SurDer(const SciSrf& S, const real8* G, int4 NB6, const real8* P, real8* FockRF, real8* DerSrf, real8* DnSrf,
            wlen MDV);

// d ln B / dR of the Becke weight of origin IO (from 1) among the NOrig
// origins XOrg at the point X as it moves along the unit vector U.
real8 bckdlr(int4 IO, int4 NOrig, const real8* XOrg, const real8* X, const real8* U);

}  // namespace mrv
