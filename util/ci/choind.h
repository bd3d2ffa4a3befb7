// The generator index quadruples that make up one two-electron integral.
//
// The two-electron part of the Hamiltonian over the active orbitals is
//   1/2 sum_pqrs (pq|rs) (E_pq E_rs - delta_qr E_ps),
// one term per ordered index quadruple.  For a canonical integral (ij|kl)
// (i >= j, k >= l, pair ij not below pair kl) choind and choins give the
// quadruples (I1, I2, I3, I4), at most two, whose coupling kernels (the
// strings route's gencli and gensd, links/mcsetup) together reproduce the
// terms of all the quadruples that carry this integral.  The kernel of
// quadruple (a, b, c, d) with factor F forms F times the operator
// E_cd E_ba, less F times E_aa when ISgn is odd; its list is read
// symmetrised (each element adds to the Hamiltonian at (first, second) and
// at (second, first)).  gensd forms exactly that; gencli, over
// Hartree-Waller functions, half of it, so choind's factors are twice
// choins's.
#pragma once

#include "morvane/types.h"

namespace mrv {

// Most quadruples of one integral.
constexpr int MaxChoQ = 2;

// N quadruples of integral (i j|k l) into I1..I4, with their ISgn (1: with
// the occupation term of orbital I1) and factors Fac; every array holds
// MaxChoQ entries.  choind for Hartree-Waller CSFs, choins for determinants.
void choind(int& N, int i, int j, int k, int l, int4* ISgn, real8* Fac, int4* I1, int4* I2, int4* I3, int4* I4);
void choins(int& N, int i, int j, int k, int l, int4* ISgn, real8* Fac, int4* I1, int4* I2, int4* I3, int4* I4);

}  // namespace mrv
