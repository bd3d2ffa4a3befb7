// The Raffenetti forms of the two-electron integrals kept in memory.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Turns the integrals over NB6 Cartesian components that fofdir (control
// word hundreds digit 6) left in R1 (canonical order, see erican.h in
// util/ints: (ij|kl), ij >= kl, at ij(ij-1)/2 + kl over the NB6TT =
// NB6(NB6+1)/2 pairs) into the Raffenetti forms the in-memory Fock build
// (fofmem) uses:
//   R1(ij,kl) = (ij|kl) - [(ik|jl) + (il|jk)]/4     (Coulomb less half exchange)
//   R2(ij,kl) = (ik|jl) + (il|jk)                   (exchange, NForm = 2 only)
// IForm -2: canonical form, NB6TT(NB6TT+1)/2 reals each; IForm 2: square
// form, NB6TT**2 reals each, element (ij,kl) at (ij-1) NB6TT + kl for all
// pairs.  R1 (and R2) must have the room of their form.  With XFac, R1
// holds that share of the exchange, (ij|kl) - XFac [(ik|jl) + (il|jk)]/4
// (a closed-shell hybrid's Fock matrix from one form; 1 the Hartree-Fock
// form above, bit for bit).  With R3 (the room of the form, its old
// contents not read; beside R2 or without it, NForm 1 or R2 null) also the
// antisymmetric exchange form
//   R3(ij,kl) = (ik|jl) - (il|jk),
// zero where i = j or k = l: for an antisymmetric density A over the pairs
// k > l, a(kl) = A(k,l), K(A)(i,j) = sum over k,l of (ik|jl) A(k,l) is
// (R3 a)(ij) for i > j (and its negative at (j,i)), a supermatrix product
// that R1 and R2, which hold only the sum of the two exchange integrals,
// cannot give.  R1 with XFac a and R3 alone serve 2 J(D) - a K(D) of any
// density D (2 R1 s of its symmetric part, a R3 of its antisymmetric one).
void regraf(int IForm, int NForm, int NB6, real8* R1, real8* R2, real8 XFac = 1.0, real8* R3 = nullptr);

// The canonical forms of the elements whose first index i (the largest of
// the four) lies in I0 + 1 to I1: the stored rows of those i, which no
// other range reads or writes, so that ranges may be done on different
// processes.  regraf with IForm -2 is the range 0 to NB6.  R1 (R2, R3)
// may hold the store from its element First on (element E at E - First).
// Zeroed: R2 and R3 read as zeros already (pgzero, util/base); the sets
// whose three integrals in R1 are all positive zeros, whose forms are the
// same zeros, are then written neither to R2 and R3 nor back to R1, so
// that pages of R1, R2 and R3 that hold only such sets are never written.
void regrafi(int NForm, int NB6, real8* R1, real8* R2, int I0, int I1, real8 XFac = 1.0, real8* R3 = nullptr,
             long First = 0, bool Zeroed = false);

}  // namespace mrv
