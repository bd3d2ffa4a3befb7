// Transition densities of singles vectors and their traces with stored
// one-electron operators (the transition dipoles of excited states).
#pragma once

#include "morvane/records.h"

namespace mrv {

// The ground-to-excited transition density of one spin in the AO basis,
// a full N x N square (column by column), from the block V (NVir x NOcc,
// virtual fastest) and the NBasis x (NOcc + NVir) coefficients on file IMO
// (read from its start, occupied columns first):
//   T(mu,nu) = sqrt(2) sum over i, a of C(mu,i) X(a,i) C(nu,NOcc+a)
// for a singles vector X = V.  With DoRPA the block V is followed by its
// companion, the left vector X-Y of a TDHF state whose V is X+Y, and
//   T(mu,nu) = sqrt(2) sum over i, a of [C(mu,i) X(a,i) C(nu,NOcc+a)
//                                        + C(mu,NOcc+a) Y(a,i) C(nu,i)],
// so that the symmetric part of T is that of X+Y and the antisymmetric part
// that of X-Y.  With this scale the traces of the symmetric part of the
// alpha plus beta densities with a symmetric operator, and of the
// antisymmetric part with an antisymmetric one, divided by sqrt(2), are the
// transition moments of a vector normalised over both spins.  Key, W and
// WN are not used.
void fs0rho(bool DoRPA, int4 Key, int4 NBasis, int4 NOcc, int4 NVir, const real8* V, int IMO, real8* T, real8* W,
            real8* WN);

// The symmetric part (A + A^T)/2 of the N x N square A, in place.
void fcsym(int4 N, real8* A);

// The antisymmetric part (A - A^T)/2 of the N x N square A, in place.
void fcasym(int4 N, real8* A);

// D(1..M) = the full traces tr(P O_k) of the packed symmetric P of order N
// with the M packed matrices O_k that stand one after the other on file
// IRec (M N(N+1)/2 words; off-diagonal elements counted twice).  For an
// antisymmetric P and antisymmetric O_k, both by their lower triangles, the
// same sum is that of P(mu,nu) O_k(mu,nu) over every mu and nu.  W is not
// used.
void diptrc(int4 N, int4 M, int IRec, const real8* P, real8* W, real8* D);

}  // namespace mrv
