// The orbitals of a guess and the records the SCF starts from.
#pragma once

#include "morvane/records.h"
#include "util/fock/jk.h"

namespace mrv {

// Orbitals, orbital energies and densities of the operator H (packed, order
// N: the core Hamiltonian, or the Fock matrix of the superposed atomic
// densities) in the basis of the N x M orthogonalising vectors X (X^T S X = 1):
//   C (N x M) = X V, V the eigenvectors of X^T H X in ascending order of their
//   eigenvalues E (M), so that C^T S C = 1 and H C = S C diag(E) within the
//   space X spans, the lowest (occupied) orbitals first;
//   PA, PB (packed, order N): the densities of the NAE and NBE lowest orbitals.
// W is scratch of M*M + M(M+1)/2 words.
void CoreGs(int4 N, int4 M, int4 NAE, int4 NBE, const real8* H, const real8* X, real8* C, real8* E, real8* PA,
            real8* PB, real8* W);

// The overlap S (514, packed, order N) and the N x M orthogonalising vectors
// X: those of 685 or, when 685 does not exist, those formv builds from S.
// The caller checks that 514 exists; too few vectors end the link.
void GesOvX(int4 N, int4 M, real8* S, real8* X);

// Stores a guess in the records the SCF reads: 522 the orbital energies E
// (M words, or alpha then beta, 2M, when Open), 524 and 526 the alpha and
// beta orbitals CA and CB (N x M), and the densities PA and PB (packed):
// closed shell 528 = PA + PB, the total density; Open 528 = PA, 530 = PB.
void PutGes(int4 N, int4 M, bool Open, const real8* E, const real8* CA, const real8* CB, const real8* PA,
            const real8* PB);

// The guess of the superposed atoms from their density P (packed, order N,
// the total density): the Fock matrix F = H + J(P) - K(P)/2 (H the first NTT
// words of 515) built by the request Q (its way, memory and processes; the
// Fock form of the closed-shell density P/2 is set here), its orbitals by
// CoreGs over the vectors of GesOvX, the NAE and NBE lowest occupied and the
// same orbitals for both spins, stored by PutGes (Open: two spin sets).  The
// caller checks that 514 and 515 exist.
void SadOrb(int4 N, int4 M, int4 NAE, int4 NBE, bool Open, const real8* P, JkReq Q);

}  // namespace mrv
