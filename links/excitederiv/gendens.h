// The generalized density of the CIS state and the per-degree density
// derivatives of link 1014: the difference density in MO blocks
// (GetGam, GamMO, denblk), the MO density-derivative triangles (DxdDrv,
// dxdblk) and the AO density derivatives (PSCFDn).
#pragma once

#include "morvane/records.h"

namespace mrv {

// The files GetGam leaves (0: not made; for a closed shell the beta
// numbers are the alpha ones).
struct GamFiles {
  int GamA = 0, GamB = 0, GamOOA = 0, GamOOB = 0, GamVOA = 0, GamVOB = 0, GamVVA = 0, GamVVB = 0;
};

// Density IGamTp of 603 taken to the MO basis of 524 (526) over S (514),
// the ground-state occupation removed (2 from each closed-shell occupied
// diagonal element, 1 per spin when unrestricted), stored whole (GamA,
// GamB: lower triangles of order NBsUse) and as its occupied-occupied and
// virtual-virtual squares and its virtual-occupied block (virtual
// fastest).  "Generalized density not found." when 603 does not hold it.
void GetGam(int4 IOut, int4 IPrint, int4 IUnres, int4 IGamTp, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB,
            int4 NBasis, int4 NBsUse, GamFiles& G, real8* X, long MDV);

// The AO lower triangle P (order NBasis) replaced by C^T S P S C (order
// NBsUse), C the NBsUse orbitals of MORec; CMO receives C; B1, B2, B3 are
// NBasis^2 work areas.
void GamMO(int4 IOut, int4 IPrint, int4 NBsUse, int4 NBasis, int MORec, real8* CMO, int IRwS, real8* P, real8* B1,
           real8* B2, real8* B3);

// The three blocks of the MO triangle P to FileOO, FileVO, FileVV (each at
// word 0; a block of no words not written).
void denblk(int4 IOut, int4 IPrint, int4 NOcc, int4 NVir, const real8* P, int FileOO, int FileVO, int FileVV,
            real8* AOO, real8* AVO, real8* AVV);

// Count MO triangles of order NBsUse: FacOO DxIJ_k in the occupied
// block's lower part, FacVV DxAB_k in the virtual one's, 0 between; read
// sequentially from DxIJ and DxAB.
void dxdblk(int4 IOut, int4 IPrint, int4 NOcc, int4 NVir, int4 NBsUse, long Count, int DxIJ, int DxAB, real8 FacOO,
            real8 FacVV, real8* AOO, real8* AVV, real8* Out);
// Every degree's triangle of dxdblk to DxFile from word Pos*NDOF.
void DxdDrv(int4 IOut, int4 IPrint, int4 NOcc, int4 NVir, int4 NBsUse, int4 NDOF, int DxFile, long Pos, int DxIJ,
            int DxAB, real8 FacOO, real8 FacVV, real8* X, long MDV);

// Per degree x, to IDDen from word Pos:
//   IDDen(x) = C PSCF(x) C^T + CX(x) P C^T + C P CX(x)^T + R(x)
// with C the NOcc + NVir orbitals of MORec, CX(x) the degree's block of
// CMOx2 (NBasis x NMO, from word CPos), P the square of the MO difference
// density PMO (lower triangle), PSCF(x) the MO triangle FacOO DxIJ(x) /
// FacVV DxAB(x) and R(x) the degree's triangle of I592 (from word Pos).
void PSCFDn(int4 IOut, int4 IPrint, int4 NOcc, int4 NVir, int4 NBasis, int4 NDOF, int IDDen, int I592, long Pos,
            int DxIJ, int DxAB, int MORec, int CMOx2, long CPos, real8 FacOO, real8 FacVV, const real8* PMO, real8* X,
            long MDV);

}  // namespace mrv
