// The basis-density engine's one-electron work: overlap, kinetic energy and
// attraction matrices over the basis of /B/, through the integral layer.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Operators of the one-electron filter lists: what each matrix of a denbas
// result holds.
constexpr int4 OpOvl = 1;  // overlap S
constexpr int4 OpKin = 2;  // kinetic energy T
constexpr int4 OpPot = 3;  // attraction V to the centres, positive sign

// The filter lists of the two one-electron passes for a basis whose highest
// shell type is MaxTyp: NST operators in IST for the overlap/kinetic pass
// (OpOvl, OpKin) and NV in IV for the potential pass (OpPot).  IST and IV
// have room for 50 entries; the unused ones are 0.
void pfl1e(int4 MaxTyp, int4& NST, int4* IST, int4& NV, int4* IV);

// One pass of one-electron integrals over the NBasis functions of /B/ (d
// and f pure or Cartesian as switches 2 and 16 say).  IOper 1 is the
// overlap/kinetic pass, 3 the potential pass; the NPfl operators of IPfl
// (from pfl1e) come out as packed triangles one after the other from A,
// NTT = NBasis(NBasis+1)/2 words apart: the overlap/kinetic pass leaves S
// in A and T in A + NTT, the potential pass V in A, with
//   V(mu,nu) = sum over the NCen centres of CQ(c) <mu| 1/|r - R(c)| |nu>,
// R(c) = CXYZ(3c-2 .. 3c).  Cutoff is the integral cutoff of the potential
// pass: the attraction of a shell pair whose bound (intv) is below it is
// left out, so no element of V is off by as much as Cutoff; S and T are
// complete.  Using molecular symmetry
// (ISym set with NOpUse > 1) and the sparse item list (Sparse) are not
// provided and end the link; so does a basis of /B/ whose size with these d
// and f functions is not NBasis.
void denbas(int4 IOper, int4 NBasis, const real8* CXYZ, const real8* CQ, int4 NCen, real8* A, real8 Cutoff, int4 ISym,
            int4 NOpUse, int4 IPrint, int4 NPfl, const int4* IPfl, bool Sparse);

}  // namespace mrv

namespace mrv {

// The point passes of the basis-density engine, over the NB6 Cartesian
// components of /B/ (numbering AOS(MaxShl + s)), by the McMurchie-Davidson
// expansion of each primitive pair in Hermite Gaussians; v_ab(C) below is
// <a| 1/|r - C| |b>.  IOp1 is 6 for both; IOp2 chooses:
//   202: the electrostatics of the electrons of the packed density P (NB6
//        order) at the NPts points XT (x, y, z of each point in turn) are
//        added to Fld (NPts x 10, column by column): column 1 the
//        potential -sum P v(C), columns 2-4 the field E = -grad phi in the
//        order z, y, x, columns 5-10 its derivatives dE_a/dC_b in the order
//        zz, yz, yy, xz, xy, xx.  Q (NPts x 4) is not read.
//   220: the one-electron matrix of point charges Q(k) (column 1 of Q)
//        and point dipoles (columns 2-4: x, y, z) at the points, the energy
//        of an electron in their potential, -sum_k [Q(k) v_ab(C_k) + m_k .
//        grad_C v_ab(C_k)], is added to the packed matrix Fld (NB6 order).
//        P is not read.
// Primitive pairs whose overlap factor is below exp(-40) are left out;
// Thr is the screening threshold of the caller and is not needed.
// Another code ends the link, and so does a basis with g shells (the
// kernels stop at f), with the message of nogshl (util/basis/basisset.h).
void denbas(int4 IOp1, int4 IOp2, int4 NB6, const real8* P, int4 NPts, const real8* XT, const real8* Q, real8* Fld,
            real8 Thr);

}  // namespace mrv
