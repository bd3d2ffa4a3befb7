// Products of the singles matrix A of the <AA,BB> block with trial vectors
// through the AO basis: each vector's alpha and beta parts become AO
// matrices, one Coulomb and exchange request of the JK service serves the
// whole batch, and the results go back to the occupied-virtual blocks.
#pragma once

#include "morvane/records.h"
#include "util/fock/jk.h"
#include "util/scf/cisblk.h"

namespace mrv {

struct TDXC;

// The orbitals of the window: N basis functions, alpha then beta orbital
// sets of NOccX + NVirX columns each (occupied first; the same numbers for
// a closed shell), their energies.
struct CISOrb {
  int4 N = 0;
  int4 NOccA = 0, NVirA = 0, NOccB = 0, NVirB = 0;
  int4 NFrzO = 0, NFrzV = 0;  // pairs excluded inside the window
  const real8* CA = nullptr;  // N x (NOccA + NVirA), column by column
  const real8* CB = nullptr;  // N x (NOccB + NVirB)
  const real8* EA = nullptr;  // NOccA + NVirA energies
  const real8* EB = nullptr;
  // A Kohn-Sham reference: the share of exact exchange in the products and
  // the functional's kernel (tddft.h); Hartree-Fock: 1 and none.
  real8 FacHFX = 1.0;
  const TDXC* Xc = nullptr;
  // Print level (IOp(33)): above 4 the products print each vector's AO
  // matrices and their two-electron results.
  int4 IPrint = 0;
};

// AX = A X for NVec vectors X of NOVA + NOVB words (alpha part, then beta
// part), A(ia,jb) = (e(a) - e(i)) delta + (ia|jb) - delta(spin) (ij|ab):
// the orbital-energy differences times X plus the occupied-virtual blocks
// of J(Da + Db) - K(D) of each spin.  Excluded pairs get DagOff times X
// and no two-electron term.  Base gives the way, the processes and the
// screening of the JK requests; the batch and its form are set here.
// With ISave in 1..NVec the square AO matrices J(Da + Db) - K(D) of that
// vector, alpha then beta (2 N^2 words), also go to GSave.
// Kind 1 gives (A+B) X and Kind -1 (A-B) X of the TDHF problem, with
// B(ia,jb) = (ia|jb) - delta(spin) (ib|ja): the two-electron parts
// 2 J(Da + Db) - K(D) - K(D)^T and K(D)^T - K(D) of each spin.
// With a functional (O.Xc) the exchange terms are scaled by O.FacHFX and
// the kernel's part is added to A X (Kind 0, Tamm-Dancoff) or twice to
// (A+B) X (Kind 1); (A-B) X has none, and with no exact exchange it is
// the orbital-energy differences alone (no Coulomb or exchange build).
void CISAX(const CISOrb& O, const JkReq& Base, int NVec, const real8* X, real8* AX, int ISave = 0,
           real8* GSave = nullptr, int Kind = 0);

}  // namespace mrv
