// Fock builders from the stored two-electron integrals (the integral file
// described by /IBF/, util/intfile/intfile.h).
#pragma once

#include "morvane/records.h"
#include "util/fock/fsymm.h"

namespace mrv {

// The closed-shell two-electron Fock part F = J(P) - K(P)/2 of the total
// density P (packed, order N) from one pass over the integral file; FB (not
// null) receives the same.  Buf holds two buffers of /IBF/ word 29
// integers; IRMode as for i2fock (below 2 the file is read, 1 becomes 2;
// 2 or more: the two buffers hold the whole file).  Both label formats.
// A file of the skeleton under symmetry (/IBF/ word 30 = 1) needs Sym, the
// symmetry it was made under: F is then the whole integrals' (fskel).
void fofclo(IBFRec& Ibf, int4* Buf, int4& IRMode, int4 N, const real8* P, real8* F, real8* FB,
            const SkelSym* Sym = nullptr);

// The same from the Raffenetti forms of lodraf kept in memory (IForm -2
// canonical, 2 square, over the N functions): F = R1 P' with P' the total
// density, its off-diagonal elements doubled.  Sym: the forms were made of
// a file of the skeleton under that symmetry, and F is made whole (fskel).
void fofclm(int IForm, int4 N, const real8* R1, const real8* P, real8* F, real8* FB, const SkelSym* Sym = nullptr);

// The integral file of regular integrals into memory as the Raffenetti
// forms R1 (and R2 when NForm is 2) over the N functions, in canonical
// (IForm -2, N2(N2+1)/2 reals each, N2 = N(N+1)/2) or square form (IForm
// 2, N2**2 reals each), as regraf makes them (util/fock/regraf.h).  A file
// of the skeleton under symmetry gives the skeleton's forms, which fofclm
// and FoFOpn then make whole.
void lodraf(int IForm, int NForm, IBFRec& Ibf, int4* Buf, int4 N, real8* R1, real8* R2);

// The Coulomb matrix J(P) of the total density P from the integral file
// (regular integrals only), for the density-functional builds.
void jandk(IBFRec& Ibf, int4* Buf, int4& IRMode, int4 N, const real8* P, real8* J);

}  // namespace mrv
