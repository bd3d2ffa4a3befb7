// The dependence of the SCI-PCM solvation energy on the cavity surface:
// the isodensity surface moves and turns with the density, and the Fock
// term of the reaction field carries that motion (docs/solvation.md,
// "Surface derivatives").
#pragma once

#include <memory>
#include <vector>

#include "morvane/records.h"
#include "util/scipcm/getcgx.h"
#include "util/scipcm/scisrf.h"

namespace mrv {

// A work array that is not cleared when it is made or grown: its pages are
// taken only where it is written (the solver's work is mostly unused for
// few points).
struct SciBuf {
  std::unique_ptr<real8[]> P;
  wlen N = 0;
  // At least Len words, the contents kept while none more are asked for.
  real8* take(wlen Len) {
    if (Len > N) P.reset(new real8[Len]), N = Len;
    return P.get();
  }
};

// The surface derivatives of an energy W built of charge equations on the
// surface, given the Lagrangian of W as three kinds of terms:
//   GrdSet: a field set Fld (NPts x 10, the columns of denbas) whose
//     potential enters with the coefficients CV and whose normal field
//     n . E with CE (dW = CV . dV + CE . dE_n);
//   GrdM: -Sgn Om . (dM) Q for the matrix M(p,p) = (DSelf_p + Cst) / a_p,
//     M(p,j) = K_pj = n_p . (r_p - r_j) / r^3 of the charge equations;
//   GrdR: Sgn sum over a != b of A_a B_b d(1/r_ab).
// The unscaled charges (M q = -E_n, M^T omega = V, W = q . V) are one set
// (CV = q, CE = -omega) and one GrdM (omega, q, CDiel, 1).  Per point, G
// (NPts x 5): column 1 dW/dR at fixed normal (the motion of the point
// along its ray, its weight with it), columns 2-4 dW/dn at fixed position
// (x, y, z: the normal field, the coupling rows, the self terms of the
// others and the weight through u . n), column 5 dW/da (the weight alone).
struct GrdSet {
  const real8* Fld;
  const real8* CV;
  const real8* CE;
};
struct GrdM {
  const real8* Om;
  const real8* Q;
  real8 Cst;
  real8 Sgn;
};
struct GrdR {
  const real8* A;
  const real8* B;
  real8 Sgn;
};
void SrfGrd(const SciSrf& S, const std::vector<GrdSet>& Sets, const std::vector<GrdM>& Ms,
            const std::vector<GrdR>& Rs, real8* G);

// The surface-derivative Fock term of W over the NB6 Cartesian components:
// with the surface moving by dR = -drho / (u . grad rho) along its rays
// and the normals n = -grad rho / |grad rho| turning, adds to FockRF
// (packed) -sum_p phi_mu phi_nu DerSrf(p) + sum_p DnSrf(p) . grad(phi_mu
// phi_nu)(p), with DerSrf(p) = (dW/dR + dW/dn . dn/dR) / (u . grad rho) and
// DnSrf(p) = -(1 - n n^T) dW/dn / |grad rho| (NPts x 3).  P: the packed
// Cartesian total density of the surface, taken at the points in blocks
// of RhoFac::Blk (RhoFac: the second derivatives of the density along the
// ray alone, not all six); MDV is not used.  Keep: the work array of the
// Fock term's sum, kept by the caller from call to call (null: the call's
// own).
void SurDer(const SciSrf& S, const real8* G, int4 NB6, const real8* P, real8* FockRF, real8* DerSrf, real8* DnSrf,
            wlen MDV, SciBuf* Keep = nullptr);

// d ln B / dR of the Becke weight of origin IO(j) (from 1) among the NOrig
// origins XOrg at each of the N points X (x, y, z of each in turn) as it
// moves along its unit vector U (the same layout): DLnB(N).
void bckdlr(int4 NOrig, const real8* XOrg, wlen N, const int4* IO, const real8* X, const real8* U, real8* DLnB);

}  // namespace mrv
