// The last steps of link 1014: the energy-weighted matrices back to the
// AO basis (BacDrv), the polarizability from the AO density derivatives
// (PolTrc) and the second-derivative traces (TrcXY).
#pragma once

#include "morvane/records.h"

namespace mrv {

// In place on WxPQ, from the last degree down: the MO triangle W(x) (order
// NOrbAc at word (x-1) NTTA) becomes the AO triangle at word (x-1) NTT
//   C W C^T - CX Q C^T - C Q CX^T
// with C the NOrbAc orbitals of MORec, CX(x) the degree's block of CMOx2
// (from word CPos) and Q the triangle of I659 at word QPos.  Needs six
// NBasis^2 areas of X.  "Argument error in BacDrv." when NBsUse differs
// from NOrbAc.
void BacDrv(int4 IPrint, int4 IOut, int4 NDOF, int4 NBasis, int4 NBsUse, int4 NOrbAc, int MORec, int CMOx2, int WxPQ,
            int I659, long CPos, long QPos, real8* X, long MDV);

// Pol(i, x) -= tr(IDDen(x) mu_i) over the first three degrees (the field
// components) of each spin, mu the dipole matrices of I518; Pol is 3 x 3,
// component fastest.  NBlk blocks of NTT words of X: three hold the dipole
// matrices, the rest the degrees.
void PolTrc(int4 IUnres, int I518, int IDDen, int4 NDOF, int4 NBasis, long NTT, long NBlk, real8* Pol, real8* X);

// For every degree x of File and nuclear coordinate y of Rec (NSpin 0:
// one spin, else both; the beta parts at NDOF NTT and NAt3 NTT), t =
// tr(File(x) Rec(y)): x beyond NFld adds FacNuc t to FC(y, x - NFld) (3N x
// 3N, y fastest), a field component adds FacFld t to DipD(x, y) (3 x 3N, x
// fastest).  NBlk blocks of NTT words of X: up to 3N hold Rec's matrices,
// the rest File's degrees (Rec is re-read per degree when its matrices do
// not all fit).
void TrcXY(int4 NSpin, int4 NFld, bool DoNuc, int4 NDOF, int4 NAt3, int4 NBasis, long NTT, long NBlk, real8* DipD,
           real8* FC, int File, int Rec, real8 FacFld, real8 FacNuc, real8* X);

}  // namespace mrv
