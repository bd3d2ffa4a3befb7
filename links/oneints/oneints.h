// Link 302: the one-electron matrices of the basis (overlap, kinetic energy,
// core Hamiltonian), the check of the overlap for linear dependence and the
// orthogonalising vectors, stored for the SCF (records in docs/records.md).
#pragma once

#include "morvane/records.h"
#include "stvopt.h"

namespace mrv {

// The link's driver: drum, stvopt (a refused option ends the link), STVRun,
// chainx(0).
void STVDrv(real8* X);

// The work of the link with the options O, over the working memory from X:
// computes and stores 514, 515 and 516, conditions the overlap (577, 685,
// NBsUse, switch 49) and prints the summary.
void STVRun(real8* X, const STVOpt& O);

// One-electron integrals through the basis-density engine.
//   Mode odd (full run): S to 514 and T to 516, then the core Hamiltonian
//     H = T - V to blocks 1 and 2 of 515 (positions 0 and NTT);
//   Mode even (charge pass): only V, left in M1; nothing is written.
// The centres of V are the NAtoms nuclei (coordinates C, 3 per atom, and
// charges AtmChg) unless NoNuc, followed by the NChg point charges of
// ChgDat (LChg words per charge: x, y, z, charge, ...).  Their charges and
// coordinates are copied to CenQ (NAtoms + NChg words) and CenXYZ (three
// times as many).  M1 and M2 are two NTT-word areas; after a full run M1
// holds H and M2 T.  With no centre at all (nuclei excluded, no charges)
// V = 0: a full run stores H = T.  NPflST/IPflST and NPflV/IPflV are the
// filter lists of the two passes (pfl1e).  Returns NTT.
void STVInt(int4 IOut, int4 Mode, int4 NBasis, long& NTT, real8* M1, real8 Cutoff, const real8* C, const real8* AtmChg,
            int4 NAtoms, int4 LChg, int4 NChg, const real8* ChgDat, bool NoNuc, int4 ISym, int4 NOpUse, int4 IPrint,
            int4 IFS, int4 IFH, int4 IFT, int4 NPflV, const int4* IPflV, int4 NPflST, const int4* IPflST, real8* CenQ,
            real8* CenXYZ);

// Eigenvalue check of the packed overlap S (order N): V (N x N) receives
// the eigenvectors, E the eigenvalues (ascending), W is scratch (2N words).
// Prints how many eigenvalues are at or below Thresh and the smallest, and
// ends the link when S is not positive definite (smallest eigenvalue at or
// below the zero threshold) unless Allow is 1.
void checks(int4 IOut, int4 IPrint, int4 Allow, int4 N, real8 Thresh, const real8* S, real8* V, real8* E, real8* W);

// Orthonormality of the vectors of file IFX (N x M) over the overlap of file
// IFS: W = X^T S X is formed in WS (which first receives S, NTT words) with X
// read into WX (N*M words); WW is scratch.  The vectors fall into NIrrep
// classes of NBFU(k) columns.  Err returns the largest of the diagonal error
// |W(i,i) - 1|, the same-class error |W(i,j)| and the different-class error
// |W(i,j)|; with IPrint > 0 the three are printed with where they occur.
void TstOVc(int4 IOut, int4 IPrint, int4 IFS, int4 IFX, int4 N, int4 M, int4 NIrrep, const int4* NBFU, real8* WS,
            real8* WX, real8* WW, real8& Err);

}  // namespace mrv
