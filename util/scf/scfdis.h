// DIIS extrapolation of the SCF Fock matrices.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Direct inversion in the iterative subspace (Pulay).  Each call adds the
// Fock matrices of this cycle (records IRwFA and, for two spin sets, IRwFB;
// packed, order N) with their error vectors to the subspace and replaces the
// Fock matrices in their records by the combination of the stored ones whose
// error vectors sum to the smallest norm, the coefficients summing to one.
//
// The error vector of one spin is the commutator of the Fock matrix with the
// density (IRwPA, IRwPB) in the orthonormal basis of the orbitals kept,
//   e = X^T (F P S - S P F) X,
// S the overlap (record IRwS, packed; IRwS = 0: unit overlap) and X the N x M
// orthogonalising vectors (the first N*M words of record IRwX; IRwX = 0: X
// is the unit matrix and M = N); the error of the two spins is summed.
// IRwPB = IRwFB = 0 for one spin set.
//
// NDIIS counts the cycles since the subspace was last started: 1 or less
// (or -1, a restart) starts it afresh with this cycle alone.  At most MaxVec
// cycles are kept (the oldest is dropped first); when the equations of the
// coefficients are singular the oldest cycles are dropped until they are not.
// IOp39 and IDiagP belong to the calling sequence and are not used.
//
// Returns the largest element (in size) of this cycle's error vector.  At
// print level IPrint >= 2 one line " DIIS: error=" 1P D9.2 " with" I3
// " cycles." reports it and the coefficients follow.  (The SCF hands in at
// least 1 at the default print level: the cycle's energy and density
// change are its own lines, and the DIIS details come with Print=2.)
//
// Blend: far from convergence the coefficients come from ADIIS instead (the
// combination of the stored densities that minimises the second-order model
// of the energy about the newest one, coefficients from 0 to 1), blended
// with those of DIIS while the largest error falls from AdiisHigh to
// AdiisLow, below which DIIS alone acts.  The energy model holds for the
// Fock matrices of a closed shell and of two spin sets, not for the combined
// Fock matrix of a restricted open shell.
inline constexpr real8 AdiisHigh = 0.1, AdiisLow = 1.0e-4;
real8 scfdis(int4 IOut, int4 IPrint, int4 MaxVec, int4 IOp39, int4 NDIIS, int4 IDiagP, int4 N, int4 M, int4 IRwPA,
             int4 IRwFA, int4 IRwPB, int4 IRwFB, int4 IRwS, int4 IRwX, bool Blend = false);

}  // namespace mrv
