// The iterative subspace solver of the SCI-PCM surface-charge equations.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Solves x - K x = b for up to 10 subspaces s at once, each with NRHS(s)
// right-hand sides of length LDim(s) on file IFB(s); K v = -PFac o (T v) is
// the operator of DoRFA (getrfa.h) with Iop, IMem, A, N, M, XSrf, NrmSrf,
// Z, W, PFac and IMap, so the equations read x + PFac o (T x) = b.  The
// trial vectors are held orthogonal on file IFV(s) with their products on
// IFP(s) (NDone(s) already there, in and out); the NStart(s) start vectors
// of IFS(s) begin the expansion; every pass solves the reduced problem
// (inveqs) and adds the residuals r = x - K x - b whose largest element is
// at least ThrRes/NRHS(s) as new directions, until none is left.  The
// solutions end on IFX(s).  New vectors are kept by the criteria
// LDim Thresh^2 / NRHS and ThrRes / NRHS (ortvec).  MaxInv: the largest
// reduced order inverted directly (0: no limit), above it DIIS with Cut1
// and Cut2 (IDiis(1) its status word; IDiis(s) cleared).  MaxIt: the most
// passes.  V (LenV words) is the work array.  IPrint 1 prints the criteria,
// 2 the vectors, norms, residuals and the reduced solves.
// Error ends: "Too many subspaces for LinEqS.", "Out of memory in LinEqS",
// "Ran out of memory: LinEqS", "Failed to converge in LinEqS" (the passes
// exceed MaxIt with a subspace still open), "NDone reduced to 0 in LinEqS.".
// The solver's own scratch files are released on every path out.
void LinEqS(int4 Iop, int4 IMem, const real8* A, int4 N, int4 M, const real8* XSrf, const real8* NrmSrf,
            const real8* Z, const real8* W, const real8* PFac, const int4* IMap, int4 IOut, int4 IPrint,
            const int4* IFB, const int4* IFX, const int4* IFS, const int4* IFV, const int4* IFP, int4 NSub,
            const int4* LDim, const int4* NRHS, const int4* NStart, int4* NDone, int4 MaxInv, int4* IDiis,
            real8 Thresh, real8 ThrRes, real8 Cut1, real8 Cut2, int4 MaxIt, real8* V, wlen LenV);

// The reduced problem of one subspace of LinEqS: with the NDone trial
// vectors v (IFV, lengths Norms) and their products K v (IFP), the
// coefficients y of x = sum y_i v_i that solve v_j . (x - K x) = v_j . b_k
// for the NRHS right-hand sides of IFB; x_k goes to IFX and K x_k to IFR.
// Inverted directly (in memory, or with the refinement reading the matrix
// back from its file when V is short) up to the order MaxInv (0: always),
// by DIIS above it or when V holds less than the inversion needs.  A
// singular matrix drops trial vectors (reddim, from IFV, IFP and Norms,
// NDone decreasing) until it inverts; none left: "NDone reduced to 0 in
// LinEqS.".  Its four scratch files go on every path out.
void inveqs(int4 IOut, int4 IPrint, int4 IFB, int4 IFX, int4 IFR, int4 IFV, int4 IFP, int4 LDim, int4 NRHS,
            int4& NDone, int4 MaxInv, real8 Cut1, real8 Cut2, int4& IDiis, real8* Norms, real8* V, wlen LenV);

}  // namespace mrv
