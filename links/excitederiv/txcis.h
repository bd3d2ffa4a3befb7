// The response equations of the state's vector (link 1014, phase 2): the
// derivative Fock matrices of the SCF over all orbitals (makfx, file 649),
// the right-hand sides of (A - w) Tx = R for every degree of freedom from
// what pass 3 of CISGrX left on the Tx files, their solution (sltxmo) and
// the blocks of Tx with the state's F (CISTx) on the square-matrix file
// (docs/excitederiv.md, "Response equations").
#pragma once

#include "morvane/records.h"
#include "util/fock/jk.h"

namespace mrv {

// makfx: 649, per degree and spin the NBsUse-square MO matrix of the total
// derivative of the SCF Fock matrix, negated,
//   -F^x = -(C^T h^x C + U^T e + e U + C^T G[P^x] C),
// h^x the field's dipole integrals (518) or link 703's Fock-type
// derivative at fixed orbitals (590), U the degree's 651 block, e the
// orbital energies (diagonal), P^x = C (U n + n U^T) C^T the density
// derivative (n the occupations) and G the SCF's two-electron operator
// (closed shell 2J - K of the alpha part, unrestricted J[total] - K[spin]).
// The beta set starts after NDOF matrices (unrestricted only).
struct FxArgs {
  int4 IUnres = 0, NDOF = 0, NFld = 0;
  int4 NAE = 0, NBE = 0, NBasis = 0, NBsUse = 0;
  JkReq Jk;
};
void makfx(const FxArgs& A);

// CISRHS: every vector w(x) of file IFTx (NDOF vectors of NOV words)
// becomes w(x) - E(x) T, E the NDOF values of file IFE, T the first NOV
// words of IFAmp.  Batches of vectors from V; not one fitting: "No memory
// in CISRHS.".
void CISRHS(int4 NDOF, long NOV, int IFE, int IFAmp, int IFTx, real8* V, long LenV);

// ZerFrz: in each of N vectors (NVir x NOcc) the first NFC occupied
// columns and the last NFV virtual rows set to 0.
void ZerFrz(long N, int4 NFC, int4 NFV, int4 NOcc, int4 NVir, real8* Vec);
// BlkDia: ZerFrz over the vectors of the alpha file and, unrestricted, the
// beta one, in place.  Not one vector fitting: "No memory in BlkDia.".
void BlkDia(int4 IUnres, int4 NDOF, int4 NFC, int4 NFV, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB, int IFA,
            int IFB, real8* V, long LenV);

struct TxArgs {
  int4 IPrint = 0, IUnres = 0, Code = 0;
  int4 NOccA = 0, NVirA = 0, NOccB = 0, NVirB = 0;  // the full window
  int4 NOccAw = 0, NVirAw = 0, NOccBw = 0, NVirBw = 0;  // the amplitudes' window
  int4 NFC = 0, NFV = 0, Mode = 0;  // frozen orbitals and IOp(17)
  int4 NDOF = 0, NFld = 0, NAE = 0, NBE = 0, NBasis = 0, NBsUse = 0;
  int AmpA = 25, AmpB = 26, TxA = 0, TxB = 0, SqF = 0;
  real8 Conv = 0.0;  // of the solve (0: 1.0D-8)
  real8 GScale = 1.0;  // the factor of 667 (the amplitudes' normalization)
  JkReq Jk;
};

// CISTx: the blocks C1x, C2x, S1xij, S1xab of every degree's Tx with the
// state's F = C^T G^T C (G of 667) on the square-matrix file.
void CISTx(const TxArgs& A);

// TxCis: 649, the right-hand sides (E(x) - H(x)) T, the solve and CISTx.
// The Tx files are left with -dT/dx, T the amplitudes of the files AmpA
// and AmpB (the solution of the equations, negated).
void TxCis(const TxArgs& A, real8* V, long MDV);

}  // namespace mrv
