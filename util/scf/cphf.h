// The coupled-perturbed equations of an SCF wavefunction: linear equations
// over occupied-virtual rotations whose coupling is formed through the
// Coulomb and exchange service (util/fock/jk.h), solved by an iterative
// subspace method for many right-hand sides at once (docs/scfconv.md,
// "Coupled-perturbed equations").
#pragma once

#include "morvane/records.h"
#include "util/fock/jk.h"

namespace mrv {

// The coupling matrix M of the equations M U = R.  Per spin sigma, with
// the orbital-energy differences e_a - e_i (minus Shift) on the diagonal:
//   ApB  A + B (a real perturbation of the SCF, the orbital response):
//        same spin (ai|bj)*2 - (ab|ij) - (aj|ib), other spin (ai|bj)*2;
//   AmB  A - B (an imaginary perturbation): same spin -(ab|ij) + (aj|ib);
//   A    the singles matrix A: same spin (ai|bj) - (ab|ij), other spin
//        (ai|bj).
// The exchange terms carry the request's ExFac.
enum class CpKind { ApB, AmB, A };

struct CpReq {
  CpKind Kind = CpKind::ApB;
  // 0 closed shell, singlet coupling (beta rotations equal to the alpha
  // ones, the vectors alpha alone); -1 closed shell, triplet coupling (beta
  // the negative of alpha, alpha alone); 1 unrestricted (the alpha part,
  // then the beta part).
  int ISpin = 0;
  // The orbitals: NBasis x (NO + NV) coefficients column by column,
  // occupied first, and their energies (NO + NV), of each spin (the beta
  // ones are read only when ISpin is 1).
  int NBasis = 0;
  int NOA = 0, NVA = 0, NOB = 0, NVB = 0;
  const real8 *CA = nullptr, *CB = nullptr, *EA = nullptr, *EB = nullptr;
  // Subtracted from every diagonal element: (A - w) for the response of an
  // excited state of energy w.
  real8 Shift = 0.0;
  // NRhs right-hand sides R and solutions U, one vector after the other:
  // the alpha part (NVA x NOA, virtual index fastest) then, when ISpin is
  // 1, the beta part (NVB x NOB).  U need not be set on entry.
  int NRhs = 0;
  const real8* R = nullptr;
  real8* U = nullptr;
  // NProj vectors (the same layout, need not be normalised) that the
  // solutions are kept orthogonal to: the equations are solved in their
  // complement (the right-hand sides projected as well).  Used for a
  // matrix that is singular along them, as A - w along the state.
  int NProj = 0;
  const real8* Proj = nullptr;
  // Convergence: the largest element of every residual R - M U at most
  // Conv (0 or less: 1.0D-8), within MaxIt iterations (0 or less: 100).
  real8 Conv = 0.0;
  int MaxIt = 0;
  // Print level: 1 and up, one line per iteration.
  int IPrint = 0;
  // The basis, the way the integrals are had, the processes and the
  // exact-exchange share of the Coulomb and exchange builds; the form,
  // the densities and their symmetry are set by the solver.
  JkReq Jk;
};

struct CpRes {
  bool Conv = false;  // every residual below the threshold
  int NIt = 0;        // iterations (rounds of products) made
  real8 Resid = 0.0;  // the largest residual element at the end
};

// Solves M U = R for every right-hand side.  Without convergence after
// MaxIt iterations (or when the subspace can grow no further) it prints
// " CPHF: no convergence after n iterations; largest residual r (wanted
// c)." and returns Conv false with the best solutions it has; the caller
// decides what follows.
CpRes cphf(const CpReq& Q);

// The products W = M V of NVec vectors V (the layout of the right-hand
// sides), in one build of Coulomb and exchange matrices.
void cpprod(const CpReq& Q, int NVec, const real8* V, real8* W);

// Words of one vector of the request: NVA NOA, plus NVB NOB when ISpin is 1.
long cplen(const CpReq& Q);

}  // namespace mrv
