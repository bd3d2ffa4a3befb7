// First-order terms of the state's response (link 1014, phases 1 and 3):
// per degree of freedom x the derivative F(x) of the state's two-electron
// MO matrix F = C^T G^T C (G the AO product of link 914's file 667, whose
// transpose is the product of D = Cv T Co^T, A T in its virtual-occupied
// block; the F of 631's pieces) and the
// four blocks C1x, C2x, S1xij, S1xab it gives with the state's vector
// (the TFBlk builders of util/scf/cisblk.h), written to the driver's
// square-matrix file.  Pass 3 takes x through the SCF orbitals' response
// (651) and, for a nuclear degree, the derivative integrals (668) at
// fixed amplitudes, and leaves -F(x)_vo on the Tx files as the start of
// the response equations' right-hand sides; pass 4 takes F(x) as the
// product of the response vector Tx alone (docs/excitederiv.md, "First-order
// terms").
#pragma once

#include "morvane/records.h"
#include "util/fock/jk.h"

namespace mrv {

struct GrxArgs {
  int4 IPrint = 0;
  int4 IUnres = 0;  // 0 closed shell, 1 unrestricted
  int4 IGrad = 3;   // 3 or 4
  int4 NDOF = 0, NFld = 0;
  int4 NAE = 0, NBE = 0, NBasis = 0, NBsUse = 0;
  // The window of the amplitudes as /Orb/ holds it in the run (the full
  // window after link 1014 widened it).
  int4 NOccA = 0, NVirA = 0, NOccB = 0, NVirB = 0;
  int4 Code = 0;  // the state's multiplicity code (0 singlet, 2 triplet)
  int AmpA = 25, AmpB = 26;  // the state's vectors
  int TxA = 0, TxB = 0;      // the Tx files (pass 3 writes them, pass 4 reads them)
  int SqF = 0;               // the square-matrix file
  real8 GScale = 1.0;  // the factor of 667 and 668 (the amplitudes' normalization)
  JkReq Jk;                  // the Coulomb and exchange builds
};

// The AO products of one pass (CISAXD): for every degree x and spin the
// AO density P_x of the pass, taken through the Coulomb and exchange
// service to G(x) = J[P_x total] - K[P_x of the spin] (a closed-shell
// singlet 2 J - K, a triplet -K): NBasis^2 words per degree, the beta
// set after NDOF matrices (unrestricted).  Pass 3: P_x = C (U_x X + X
// U_x^T) C^T, X the NBsUse-square MO matrix holding the state's vector
// in its virtual-occupied block and U_x the degree's 651 block; pass 4:
// P_x = C X_x C^T with X_x holding Tx.  NSing: the singlet-coupled
// matrices (NDOF for a closed-shell singlet, else 0).
void CISAXD(const GrxArgs& A, int NSing, int IAOP);

// One pass of CISGrX: the AO products, then the blocks of every degree on
// the square-matrix file (pass 3 also the Tx files).  Returns NSing.  A
// closed-shell state of no definite spin ends the link (" The state does
// not have a specific multiplicity.").
int4 CISGrX(const GrxArgs& A, real8* X, long MDV);

// FrmCSx of one degree and spin: the four blocks of T with the
// NBsUse-square F (leading dimension NBsUse) over NO occupied and NV
// virtual orbitals into Blk (NBsUse^2 words: C1x, C2x, S1xij, S1xab);
// NegF (when not null) receives -F(NO+b, m), NV x NO.
void FrmCSx(int4 NOcc, int4 NVir, int4 NO, int4 NV, const real8* T, const real8* F, real8* Blk, real8* NegF);

}  // namespace mrv
