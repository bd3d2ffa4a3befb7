// Density change, convergence test and density extrapolation of the SCF.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Called once per SCF cycle on the densities the last diagonalisation
// stored (IRwPA, and IRwPB when ISpin is 1).  Measures their change since
// the previous call (the previous-density record IRwPO): DMax the largest
// element, RMSDP = sqrt(<dP,dP>/2)/NDiv, where <A,B> is (2 - ISpin) times
// the sum over the spin blocks of tr(A B).  Converged (Conv) when RMSDP <
// CrRMS, DMax < CrMax and, with LEnrg, |DelE| < CrRMS; on convergence the
// history is left alone and, with LDoSol, DoSol takes over.
//
// Otherwise the change is kept in the history records IRwHA and IRwHB (in
// turn) and, when the last three changes are nearly linearly dependent, the
// density is extrapolated (3-point form when IExCtl < 1 and the 4-point form
// does not apply; 4-point form when IExCtl < 2): IExtp = 1 and ICount = 0.
// The (possibly extrapolated) density always becomes the previous-density
// record; the records of the new densities are not changed.  ICount counts
// the points since the last restart (in and out).  W, DP and P are work of
// (ISpin + 1) * NTT words each; P holds the density on return.
void conopn(int4 IOut, int4 ISpin, int4 N, int4 NDiv, int4 NTT, real8& RMSDP, int4& IExtp, int4 IExCtl, real8* W,
            real8* DP, real8* P, real8 CrRMS, real8 CrMax, bool LEnrg, real8 DelE, real8& DMax, int4& ICount,
            bool& Conv, int4 IRwPA, int4 IRwPB, int4 IRwPO, int4 IRwHA, int4 IRwHB, bool LDoSol);

// Forgets the products kept from the previous call (the start of an SCF).
void conini();

}  // namespace mrv
