// The two-electron integrals of the NDO methods, handed one at a time to
// Put(i, j, k, l, value) as (ij|kl) over basis-function numbers (1-based).
#pragma once

#include <functional>

#include "morvane/types.h"
#include "ndocor.h"

namespace mrv {

using NDOPut = std::function<void(int4, int4, int4, int4, real8)>;

// Two-centre: (mu mu|nu nu) for mu on atom A, nu on atom B < A: GammaSS(A,B)
// when both are s or p functions, GammaDD(A,B) when both are d, and
// GammaSD(atom of the s/p function, atom of the d function) (NAtoms x
// NAtoms, column by column) when mixed.  GammaSD and GammaDD may be null
// when the map has no d functions.
void ndo2c(int4 NAtoms, const NDOMap& Map, const real8* GammaSS, const real8* GammaSD, const real8* GammaDD,
           const NDOPut& Put);

// One-centre, CNDO/2 and INDO/2: functions IFirst to ILast of one atom, the
// first its s: for mu from IFirst to ILast and nu from IFirst to mu, the
// Coulomb (mu mu|nu nu) and, for mu != nu, the exchange (mu nu|mu nu):
//   s s: F0;  p s: F0, G1sp/3;  p p: F0 + 4 F2pp/25;
//   p p' (different): F0 - 2 F2pp/25, 3 F2pp/25.
void ndo1c(int4 IFirst, int4 ILast, real8 F0, real8 G1sp, real8 F2pp, const NDOPut& Put);

// One-centre, ZINDO: the atom of atomic number Z whose functions start at
// IFirst (s, px, py, pz, dz2, dxz, dyz, dx2-y2, dxy as Z has them), with F0,
// F0sd, F0dd and the Slater-Condon parameters SC = F2pp, G1sp, F2pd, F2dd,
// F4dd, G1pd, G2sd, G3pd: the (s s|s s) integral; 16 integrals for an
// atom with s and p functions; all 120 for one with d functions (ndonbf:
// not K, nor zinc and the elements after it in its row and below).
void zdo1c(int4 IFirst, int4 Z, real8 F0, real8 F0sd, real8 F0dd, const real8 SC[8], const NDOPut& Put);

}  // namespace mrv
