// The solve of the CIS response equations (A - w) Tx = R: one vector per
// degree of freedom, in place on the driver's Tx files, with the check
// that every Tx is orthogonal to the state (docs/excitederiv.md,
// "Response equations").
#pragma once

#include "morvane/records.h"
#include "util/fock/jk.h"

namespace mrv {

struct TxSolve {
  int4 IPrint = 0;
  int4 IUnres = 0;  // 0 closed shell, 1 unrestricted
  int4 Code = 0;    // the state's multiplicity code (2: a triplet)
  // The window of the amplitudes (w) and the full one, with its frozen
  // core and virtuals, and the frozen-orbital mode (IOp(17)).
  int4 NOccAw = 0, NVirAw = 0, NOccBw = 0, NVirBw = 0;
  int4 NOccA = 0, NVirA = 0, NOccB = 0, NVirB = 0;
  int4 NFC = 0, NFV = 0, Mode = 0;
  int4 NBasis = 0, NDOF = 0;
  // The state's vectors in the window layout and the driver's Tx files
  // (right-hand sides in, Tx out; the beta file is the alpha one for a
  // closed-shell singlet).
  int AmpA = 25, AmpB = 26, TxA = 0, TxB = 0;
  real8 Omega = 0.0;  // the state's excitation energy
  // The orbital energies of the full window (alpha NOccA + NVirA, then the
  // beta ones), read again from 547 in mode 4; the residual threshold of
  // the solve (0: 1.0D-8).
  const real8* E = nullptr;
  real8 Conv = 0.0;
  JkReq Jk;  // the Coulomb and exchange builds of the products
};

// sltxmo: Tx in place of the right-hand sides.  Mode 4 contracts them to
// the window first (CISExp) and expands the solutions back; the equations
// are solved in the complement of the state (cphf, util/scf/cphf.h); then
// tsttxt.  Equations that do not converge end the link with
// "Response equations for Tx did not converge.".
void sltxmo(const TxSolve& S, real8* V, long LenV);

// tsttxt: the NDOF dot products Tx . T of the Tx files with the state's
// vectors (beta added when unrestricted), the largest in size and its
// degree printed as " Max Tx.T =" (F20.12) " for Degree =" (I6) when it
// exceeds Thresh, or at print level 1 and up (every value at level 4 and
// up); above Thresh the link ends with "Tx not orthogonal to T.".  Returns
// the largest value.
real8 tsttxt(int4 IPrint, int4 IUnres, int4 NDOF, long NOVAw, long NOVBw, int AmpA, int AmpB, int TxA, int TxB,
             real8 Thresh);

}  // namespace mrv
