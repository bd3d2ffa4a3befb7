// Spin of an unrestricted determinant.
#pragma once

#include "morvane/records.h"

namespace mrv {

// <S**2> of the determinant of NAE alpha and NBE beta electrons whose alpha
// and beta densities are PA and PB (packed, order N), S the overlap (packed;
// null for unit overlap):
//   <S**2> = Sz (Sz + 1) + NBE - tr(PA S PB S),  Sz = (NAE - NBE)/2.
real8 spin(int4 N, int4 NAE, int4 NBE, const real8* PA, const real8* PB, const real8* S);

// Annihilation of the first spin contaminant (spin Sz + 1) of the same
// determinant, from its alpha and beta occupied orbitals CA (N x NAE) and CB
// (N x NBE): the wavefunction is split into its spin components through the
// corresponding orbitals of the two sets, the component of spin Sz + 1 is
// removed, and the results are
//   S2A   <S**2> of what remains (normalised),
//   S4    <S**4> of the determinant.
// At print level IPrint >= 0 the line
//   " Annihilation of the first spin contaminant:" /
//   " S**2 before annihilation" F9.4 ",   after" F9.4
// reports it.  IOption is not used.
void annil(int4 IOut, int4 IOption, int4 NAE, int4 NBE, int4 N, int4 IPrint, const real8* CA, const real8* CB,
           const real8* S, real8& S2A, real8& S4);

}  // namespace mrv
