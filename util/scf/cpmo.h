// The response of the SCF orbitals to perturbations (nuclear coordinates
// or uniform-field components): the derivative coefficients C^x = C U^x
// over all orbitals, U^x the square MO matrix of each degree of freedom,
// from the coupled-perturbed equations of the occupied-virtual block
// (cphf) and the conditions on the other blocks (docs/excitederiv.md,
// "The orbital response").
#pragma once

#include <vector>

#include "morvane/records.h"
#include "util/fock/jk.h"
#include "util/scf/cphf.h"

namespace mrv {

struct CpMoIn {
  int ISpin = 0;  // 0 closed shell (alpha orbitals alone), 1 unrestricted
  int NBasis = 0;
  int NMO = 0;          // orbitals of each spin (occupied first)
  int NOA = 0, NOB = 0;  // occupied orbitals of each spin
  const real8 *CA = nullptr, *CB = nullptr;  // NBasis x NMO, column by column
  const real8 *EA = nullptr, *EB = nullptr;  // NMO energies
  int NDeg = 0;
  // Per degree and spin the NMO x NMO matrices at fixed orbitals: the
  // derivative Fock-type matrix Fx = C^T (h^x + G^x[P]) C and the overlap
  // derivative Sx = C^T S^x C (null: the basis does not move, as for a
  // field).  Degree after degree; the beta sets are read when ISpin is 1.
  const real8 *FxA = nullptr, *FxB = nullptr, *SxA = nullptr, *SxB = nullptr;
  // Within the occupied and within the virtual block: 1 non-canonical
  // (U_pq = -1/2 Sx_pq), 4 non-canonical over p < q (U_pq = -Sx_pq for
  // p < q, 0 for p > q), anything else canonical (the derivative Fock
  // matrix stays diagonal; pairs of energies within DegTol take the
  // non-canonical value).  The canonical rotation of a pair divides its
  // Fock element by the pair's splitting: a few 1e-6 hartree (a molecule
  // slightly off its symmetry) make it huge, and the rounding and
  // convergence errors of what it multiplies reached the polarizability
  // of a CIS state (4e-5 in ammonia's).  Every later term takes the
  // derivative Fock matrix whole, so either value of a pair is exact.
  int IOrbTp = 3;
  real8 DegTol = 1.0e-3;
  real8 Conv = 0.0;  // of the occupied-virtual equations (cphf's default)
  int MaxIt = 0;
  int IPrint = 0;
  JkReq Jk;  // the basis, the way and the processes of the J and K builds
};

// UA (and UB when ISpin is 1) receive NDeg squares NMO x NMO, column by
// column: U(p, q) the coefficient of orbital p in the derivative of
// orbital q.  Returns the coupled-perturbed solver's result.
CpRes cpmo(const CpMoIn& In, real8* UA, real8* UB);

// The two-electron Fock parts of In.NDeg symmetric AO densities per spin
// (In.NBasis, In.Jk): closed shell (NSpin 1) G = 2 J[D] - K[D], D one
// spin's density; unrestricted G_s = J[Da + Db] - K[Ds].  D and G hold
// NSpin*NDeg squares, spin-major.
void gdens(const CpMoIn& In, int NSpin, const std::vector<real8>& D, std::vector<real8>& G);

}  // namespace mrv
