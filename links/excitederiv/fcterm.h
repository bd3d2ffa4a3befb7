// Frozen-core and energy-weighted density terms of link 1014: the
// frozen-orbital rows of the density-derivative blocks (DoFCWx), squares
// to triangles in place (LinWx), the D(x)Z products (DxZMul), the MO
// energy-weighted matrices WxPQ (W0xFxD), the print of the block files
// (PrDxWx) and their release (FreWx).  Per degree x the blocks stand one
// after the other on their files; every step streams them in batches of
// degrees sized from the work area X (MDV words) and ends the link with a
// message naming it when not one degree fits.
#pragma once

#include <string>

#include "morvane/records.h"

namespace mrv {

// The frozen-core kernel on one block of order N (occupied: the first
// NFrz orbitals frozen, Frozen at the front; virtual: the last NFrz, at
// the back): for each frozen k, with active j, i and frozen m,
//   Dx(k,j) = Wx(j,k)/(e_k - e_j)
//           - sum_m A(j,m) M(k+d, m+d) / ((e_m - e_j)(e_k - e_j))
//   Dx(k,i) += sum_j M(j+d, i+d) A(j,k) / ((e_k - e_j)(e_k - e_i))
// then Dx(k,j) = Dx(j,k) = -S Dx(k,j); Dx and Wx between frozen orbitals 0.
// M is the degree's square of order NOrbAc, d its offset for the block.
void fckern(int4 N, int4 NFrz, bool Front, const real8* E, const real8* A, const real8* M, int4 NOrbAc, int4 D,
            real8 S, real8* Dx, real8* Wx);

// The frozen-core terms of every degree and spin, then every block made
// symmetric and the Wx blocks' signs changed.  Reads the orbital energies
// of I522, the S1 squares of I656 (per spin NO^2 then NV^2) and the
// squares of I649 (per spin NDOF of order NOrbAc), each in sequence.
// "Allocation error in DoFCWx." when not one degree fits.
void DoFCWx(int4 IUnres, int4 NDOF, int4 NFC, int4 NFV, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB, int4 NOrbAc,
            int DxIJA, int DxIJB, int DxABA, int DxABB, int WxIJA, int WxIJB, int WxABA, int WxABB, int I656, int I522,
            int I649, real8* X, long MDV);

// The NDOF squares of order N on File rewritten as their lower triangles
// from word 0 (nothing when NDOF < 1 or N < 1).
void LinWx(int4 NDOF, int4 N, int File, real8* X, long MDV);

// Out (NDOF blocks NVir x NOcc, NVir = NOrbAc - NOcc) from Z (file, NVir x
// NOcc) and the squares M of I649 from word Pos:
//   DZ(a,i) = sum_j Z(a,j) M(i,j) - sum_b M(NOcc+b, NOcc+a) Z(b,i).
void DxZMul(int Z, int Out, int I649, long Pos, int4 NDOF, int4 NOcc, int4 NOrbAc, real8* X, long MDV);

// WxPQ (NDOF MO triangles of order NBsUse) = half the lower triangle of
// the symmetric part of M(x) D, M(x) the squares of I649 from word Pos, D
// the full MO difference density of the spin from its blocks (GamOO,
// GamVV, and 2 GamVO(a,i) at D(i, NOcc+a), 0 at D(NOcc+a, i)).
void W0xFxD(int4 IPrint, int4 IOut, int4 NDOF, int4 NOcc, int4 NVir, long OV, int4 NBsUse, int GamOO, int GamVV,
            int GamVO, int I649, long Pos, int WxPQ, real8* X, long MDV);

// Prints the block files under their labels and the caption.
void PrDxWx(int4 IOut, const std::string& Caption, int4 IUnres, bool DoFCW, int4 NDOF, int4 NOccA, int4 NOccB,
            int4 NVirA, int4 NVirB, int DxIJA, int DxABA, int DxIJB, int DxABB, int WxIJA, int WxABA, int WxIJB,
            int WxABB, real8* X, long MDV);

// Releases the Wx files (the beta ones only when IUnres = 1).
void FreWx(int4 IUnres, int WxIJA, int WxIJB, int WxABA, int WxABB);

}  // namespace mrv
