// Link 302: the one-electron matrices of the basis (overlap, kinetic energy,
// core Hamiltonian), the check of the overlap for linear dependence and the
// orthogonalising vectors, stored for the SCF (records in docs/records.md).
#pragma once

#include "morvane/records.h"
#include "stvopt.h"
#include "util/sparse/sparse.h"

namespace mrv {

// The link's driver: drum, stvopt (a refused option ends the link), STVRun,
// chainx(0).
void STVDrv(real8* X);

// The work of the link with the options O, over the working memory from X:
// computes and stores 514, 515 and 516, conditions the overlap (577, 685,
// NBsUse, switch 49) and prints the summary.
void STVRun(real8* X, const STVOpt& O);

// The NDO step (method IXNDO, 1 CNDO/2, 2 INDO/2, 3 ZINDO/1, 4 ZINDO/S): maps
// the atoms onto the method's minimal valence basis (NBasis, NBsUse and the
// valence electrons NE, NAE, NBE in /Mol/), stores the core Hamiltonian (515
// blocks 1 and 2, and 516), zero blocks 3 and 4 of 515, the unit overlap
// (514), an empty basis record (506), one symmetry class (577, 581), the
// identity operation (567), the core-core repulsion (501 word 41) and, with
// Do2E, the two-electron integrals on the integral file (/IBF/ in 508).  An
// element without parameters in the method ends the link with a message
// naming it.
void WNDOIn(int4 IXNDO, bool Do2E);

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

// The centres of the attraction, as STVInt and STVOld take them: the NAtoms
// nuclei (charges AtmChg, coordinates C) unless NoNuc, then the NChg point
// charges of ChgDat (LChg words each: x, y, z, charge, ...), copied to CenQ
// and CenXYZ.  Returns their number.
int4 gtcen(bool NoNuc, int4 NAtoms, const real8* AtmChg, const real8* C, int4 LChg, int4 NChg, const real8* ChgDat,
           real8* CenQ, real8* CenXYZ);

// One-electron integrals over the shell pairs of /B/ on the Rys set-up (the
// path of IOp(40) not 0 or IOp(38) ending in 2).  The centres are those of
// STVInt (nuclei unless NoNuc, then the NChg point charges of ChgDat),
// copied to CenQ and CenXYZ; NAtoms 0 gives the charges alone.  Dense mode:
// S, T and V (NTT words each) receive the matrices; S is written to IFS, T
// to IFT and H = T - V (left in V) to blocks 1 and 2 of IFH.  Sparse mode:
// nothing is written; the lower-triangle elements of the shell pairs closer
// than sqrt(280) bohr with |S|, |T| or |V| above ZThr become NItems 4-word
// items at Items (the row and the column as two 4-byte integers in word 1,
// then S, T, V), at most MaxItems of them: more end the link for want of
// memory ("STVOld").  A shell above f ends the link ("MaxTyp>3 in STVOld.").
void STVOld(bool NoNuc, int4 IOp40, int4 NBasis, int4 NAtoms, const real8* AtmChg, const real8* C, real8* S, real8* T,
            real8* V, int4 IPrint, int4 IFS, int4 IFH, int4 IFT, int4 LChg, int4 NChg, const real8* ChgDat, real8* CenQ,
            real8* CenXYZ, bool Sparse, real8 ZThr, long& NItems, long MaxItems, real8* Items);

// The absolute overlap A(mu,nu) = integral of |phi_mu| |phi_nu| over the NB6
// Cartesian components of /B/ (packed, NTT6 words at A) and, with IAbs = 3,
// over its NPrf primitive functions (AP), on the molecular grid 99302 around
// the NAtoms atoms (IAn, C); the primitive pass needs its lists within the
// MDV words of the working memory ("AbsOvl").  With IPrint > 0 the matrices
// are printed; with IFile not 0, A is written to it from word NTT (after S)
// and AP after A.
void AbsOvl(int4 IOut, int4 IPrint, int4 IAbs, long NTT, int4 IFile, int4 NAtoms, int4 NB6, int4 NPrf, const int4* IAn,
            const real8* C, real8* A, real8* AP, long MDV);

// Sparse mode: stores S, T and H = T - V in the sparse storage of 514, 516
// and 515 (internal files IRwSpr + 514 ...), printing the fill of each.
void STVSpr(int4 IOut, int4 IPrint, const SpMat& S, const SpMat& T, const SpMat& V);

// The fill of a sparse matrix under a title, one line; or of a matrix of
// order N with NNZ stored elements (Sym: a triangle of it).
void sprprt(int4 IOut, const std::string& Title, const SpMat& M);
void sprprt(int4 IOut, const std::string& Title, int4 N, long NNZ, bool Sym);

// The ordering the automatic choice takes from the nonzero counts of the
// factor without an ordering (N0), with minimum degree (N1) and with nested
// dissection (N2): 0 or 1 only when strictly smallest, otherwise 2.
int4 choord(long N0, long N1, long N2);

// One Cholesky factorisation of the sparse overlap S with ordering IOrd (0
// none, 1 minimum degree, 2 nested dissection): U and U**(-1) with
// elements not above ZThr2 dropped; Permuted tells whether an ordering was
// applied.  Returns the nonzero count of the factor.  An overlap that is not
// positive definite ends the link.
long DoChol(const SpMat& S, int4 IOrd, real8 ZThr2, int4 IOut, int4 IPrint, bool Check, SpMat& U, SpMat& UInv,
            bool& Permuted);

// Sparse mode's overlap conditioning: the Cholesky factor U of the sparse
// overlap of file IFS (S = U^T U) and its inverse, under the ordering of the
// units digit of IOp58 (0 the automatic choice, 1 minimum degree, 2 nested
// dissection, any other none), stored in the sparse storage of 685 (U) and
// 686 (U**(-1)).
void ChoOvl(int4 IOut, int4 IPrint, int4 IFS, int4 NBasis, real8 ZThr2, bool Check, int4 IOp58);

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
