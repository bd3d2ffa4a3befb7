// Fock build from the Raffenetti integrals kept in memory (regraf); its
// work routine, part by part, is prmraf (prmraf.h).
#pragma once

#include "morvane/records.h"

namespace mrv {

// The two-electron part of the Fock matrices from the in-memory forms R1
// (and R2) of regraf, IForm -2 canonical or 2 square, over the NB6
// Cartesian components; the densities and Fock matrices are packed over the
// N functions of the basis as used (IPurD, IPurF: switches 2 and 16) and
// are taken to the Cartesian components and back (p2cart, f2pure).
//   ISpin 0 (R1 alone is needed): PA is the alpha density, half the total;
//           FA = 2 J(PA) - K(PA), and FB = FA when NSet is 2.
//   ISpin 1 (NSet 2, R1 and R2): FA = J(PA + PB) - K(PA), FB = J(PA + PB)
//           - K(PB).
// The same results as fofdir (docs/conventions.md, "Fock builders") for
// Hartree-Fock exchange.  FA and FB are overwritten.
// y = Fac R x for the symmetric supermatrix R of order T in the form
// IForm (-2 canonical, 2 square).
void supmv(int IForm, long T, const real8* R, real8 Fac, const real8* x, real8* y);

void fofmem(int IForm, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* R1, const real8* R2,
            const real8* PA, const real8* PB, real8* FA, real8* FB);

}  // namespace mrv
