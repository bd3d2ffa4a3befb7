// The phases of link 1014's driver built on the steps of this folder (the
// phase table is in cissec.cpp): the density-derivative blocks (6), the
// frozen-core step (7), the generalized density (8), the MO density
// derivatives (9), the interchange (12), the AO density derivatives (13),
// the polarizability (14, 16), the energy-weighted terms and traces (15)
// and the dipole moment (19).  Each takes the whole work area.
#pragma once

#include "cissec.h"

namespace mrv {

void ph6dx(SecCtx& C, real8* X, long MDV);
void ph7fcw(SecCtx& C, real8* X, long MDV);
void ph8gam(SecCtx& C, real8* X, long MDV);
void ph9dxd(SecCtx& C, real8* X, long MDV);
void ph12int(SecCtx& C, real8* X, long MDV);
void ph13ddn(SecCtx& C, real8* X, long MDV);
void ph14pol(SecCtx& C, real8* X, long MDV);
void ph15trc(SecCtx& C, real8* X, long MDV);
void ph16pol(SecCtx& C, real8* X, long MDV);
void ph19dip(SecCtx& C, real8* X, long MDV);

// The polarizability 619 holds, under " Polarizability of the " Whose
// " (bohr**3), in the input orientation:", at every print level.
void prpol(const char* Whose, int4 NAt3);
// The dipole of the total density P (a lower triangle) and the nuclei's
// charges (/Mol/) into 619 (it replaces the dipole there), printed under
// " Dipole moment of the " Whose " (atomic units, e*bohr), in the input
// orientation:" at every print level, and as the unlabelled components
// with IPrint > 0.
void stodip(int4 NBasis, const real8* P, int4 IPrint, const char* Whose);

}  // namespace mrv
