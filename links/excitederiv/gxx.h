// The two-electron response of the state's relaxed density (link 1014,
// phase 11): per degree of freedom x the MO matrix G(x) of the density's
// derivative (Gxx), the orbital-rotation term of 655 (GxAdd), the
// derivative-integral term of 654 for nuclear degrees (GxPAO), and its
// blocks into Lai(x) and WxIJ (GxSplt).  The GxP file holds per spin NDOF
// MO lower triangles of order NBsUse (NTTU words), the beta part after
// NDOF·NTTU words (docs/excitederiv.md, "G(x)").
#pragma once

#include "morvane/records.h"
#include "util/fock/jk.h"

namespace mrv {

struct GxxArgs {
  int4 IPrint = 0, IUnres = 0, NDOF = 0, NBasis = 0, NBsUse = 0;
  // The integrals of the two-electron builds: recomputed, in memory or
  // from the integral file, as the request's way says.
  JkReq Jk;
};

// Gxx: for every degree x and spin s the density
//   D_s(x) = the symmetric part of P_s U_s(x)^T + Dx_s(x)
// (P_s the state's MO difference density, lower triangle of order NBsUse;
// U_s(x) the 651 block; Dx_s(x) the degree's triangle of DxFile, the beta
// set after NDOF triangles), taken to the AO basis (C D C^T), its
// two-electron matrix G_s = J[D_a + D_b] - K[D_s] (a closed shell: D_b =
// D_a) back to the MO basis (C^T G C) into GxP.
void Gxx(const GxxArgs& A, const real8* PA, const real8* PB, int GxP, int DxFile);

// GxAdd: GxP_s(x) -= F (the symmetric part of T_s U_s(x)), T_s the 655
// triangle of the spin (NTTU words at s NTTU), F = 2 - IUnres.
void GxAdd(int4 IUnres, int4 NDOF, int4 NBsUse, int I655, int GxP, real8* X, long MDV);

// GxPAO: for each nuclear degree u, GxP(NFld + u) = 2 GxP(NFld + u) + C^T
// A_u C, A_u the u-th AO triangle of I654 from word Offset, C the NOrbAc
// orbitals of MORec; GxP the spin's part (NOrbAc triangles).
void GxPAO(int4 IPrint, int4 NNuc, int4 NFld, int4 NOrbAc, int4 NBasis, int I654, long Offset, int MORec, int GxP,
           long GxPos, real8* X, long MDV);

// GxSplt: per spin and degree, Lai(x)(a,i) += 2 GxP(x)(NO+a, i) and, with
// DoFCW, WxIJ(x) -= f GxP(x)'s occupied triangle (f = 0.5 closed shell, 1
// unrestricted).  Not one degree fitting: "No memory in GxSplt.".
void GxSplt(int4 NDOF, int4 IUnres, bool DoFCW, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB, long NTTU, int GxP,
            int LaiA, int WxIJA, int LaiB, int WxIJB, real8* X, long MDV);

// prtgx: Count lower triangles of order N, Len words apart, each under "
// Matrix in <Label> for degree=" (I4), and those of B when Both.
void prtgx(int4 Both, const char* Label, int4 N, long Len, long Count, const real8* A, const real8* B);

}  // namespace mrv
