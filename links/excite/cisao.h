// Coulomb and exchange of a batch of trial densities from the stored AO
// integral file (util/intfile/intfile.h): one pass over the file serves
// every matrix of the batch, each integral applied to all of them while it
// is in hand.
//
// The matrices are squares of order NBasis, NMat of them, stored with the
// matrix index fastest: element (k; mu, nu) (0-based) at k + NMat (mu +
// NBasis nu).  The inputs are only read; the results are cleared and then
// accumulated, with J and K of any square D (not assumed symmetric)
//   J[D](mu,nu) = sum over la,si of (mu nu|la si) D(la,si)
//   K[D](mu,nu) = sum over la,si of (mu la|nu si) D(la,si).
#pragma once

#include "morvane/records.h"

namespace mrv {

// Closed shell: F_k = 2 J[D_k] - K[D_k] for the first NSB matrices (the
// singlet ones, 0 <= NSB <= NMat) and F_k = -K[D_k] for the others.
void CISAO1(int IOut, int4 NBasis, int4 NMat, int4 NSB, const real8* D, real8* F, IBFRec& Ibf, int4* Buf);
// Unrestricted: FA_k = J[DA_k + DB_k] - K[DA_k], FB_k = J[DA_k + DB_k] -
// K[DB_k].
void CISAO2(int IOut, int4 NBasis, int4 NMat, const real8* DA, const real8* DB, real8* FA, real8* FB, IBFRec& Ibf,
            int4* Buf);

// Ibf describes the file (/IBF/ as stored in 508); its pass words (5, 13 to
// 15, 18, 24, 25) are the routines' own.  Buf holds the two buffers of a
// pass (2 /IBF/ word 29 four-byte integers).  A file in a Raffenetti format
// ends the link with "Mode>1 in CISAO1." ("... CISAO2."); a count of
// entries other than /IBF/ word 26 at the end of the pass with " Bad
// integral count: is N should be M." (I12 each) on IOut.

// The distinct index permutations (mu nu|la si) (1-based) that one entry of
// the file stands for: a general entry (Gen, indices I, J, K, L) or a
// coincidence entry with the values I, J, K and the pattern code L.
// Returns their number (1, 2, 4 or 8); P holds them, four indices each.
int CISPrm(bool Gen, int4 I, int4 J, int4 K, int4 L, int4 (*P)[4]);

}  // namespace mrv
