// Core-Hamiltonian guess: the orbitals of the one-electron Hamiltonian.
#pragma once

#include "morvane/records.h"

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

// The core-Hamiltonian guess on the read-write file, in the records the SCF
// reads: from the overlap (514, packed) and the core Hamiltonian (515, its
// first NTT words) with the orthogonalising vectors of 685 (N x M) or, when
// 685 does not exist, those formv builds from the overlap, it writes
//   522  orbital energies: M words, or alpha then beta (2M) when Open;
//   524, 526  alpha and beta orbitals, N x M each (the same orbitals);
//   528  closed shell: the total density; Open: the alpha density;
//   530  Open only: the beta density.
// NAE and NBE are the alpha and beta electrons.  A missing input record, an
// overlap with fewer than M usable vectors, or more electrons of one spin
// than orbitals end the link with a message.
void WrGues(int4 N, int4 M, int4 NAE, int4 NBE, bool Open);

}  // namespace mrv
