// The gradient terms of the requested excited state: its spin, then the
// six pieces C1, C2, F1ij, F1ab, S1ij and S1ab of each spin (prtfmt.h) in
// record 631, the S1 pieces in record 656 and, with IOp(15) = 2, the
// state's AO two-electron product in record 667 (docs/records.md).
#pragma once

#include "cisax.h"
#include "cismat.h"
#include "morvane/records.h"
#include "prtfmt.h"

namespace mrv {

struct GrdArgs {
  int4 IUHF = 0;         // 0 closed shell, 1 open shell
  int4 IGrad = 0;        // IOp(15): 2 also stores record 667
  bool GrdFlg = false;   // IOp(15) = 2 or IOp(10) > 0: record 656 as well
  int4 NAE = 0, NBE = 0, NBasis = 0, NBsUse = 0;
  int4 IPrint = 0;       // IOp(33)
  int4 StSpin = -1;      // spin code of the requested state (lassw.h)
  TFWin Win;             // the active counts of the window
  const CISOrb* Orb = nullptr;  // the orbitals of the window, for the AO product
  JkReq Jk;              // way, processes and screening of the product
  // The MO-integral route: IntMod 0 (the singles matrices from the MO
  // integrals of the full window, Mat) with IGrad 1 takes F from the MO
  // integrals of link 901 (CISGrM) when its buckets of the classes
  // (ij|ka) and (ia|bc) are there.
  int4 IntMod = 1;
  const MatArgs* Mat = nullptr;
};

// F of each spin over all NBsUse orbitals (leading dimension LdF; alpha
// at FA, beta at FB) from the MO integrals of link 901 and the state's
// vector X (alpha part, then beta part, over the full window): the blocks
// the pieces read, F(a,b) = sum_s' sum_jc (ab|jc) T_s'(c,j) - sum_jc
// (ac|bj) T(c,j) (double-bar buckets 15 and 18 for the same spin, 16 and
// 17 for the other), F(j,i) = sum_s' sum_kc (ji|kc) T_s'(c,k) - sum_kc
// (jc|ik) T(c,k) (11, 14; 12, 13), and the virtual-occupied block the
// two-electron part of the singles matrix times X (the matrices of
// CISMat); the occupied-virtual block is not read and stays zero.  A
// closed shell's beta buckets are its alpha ones (16 holds its (ia|bc), 12
// its (ij|ka)).  Returns false, with nothing formed, when a bucket needed
// is missing or of another length.
bool CISGrM(const MatArgs& M, int4 NBsUse, int4 LdF, const real8* X, real8* FA, real8* FB, real8* W, wlen LenW);

// Reads the state's vector from records 25 and 26, forms its AO product
// (CISAX with the vector saved), writes 631, 656 and 667.  NSing is 1 for
// a singlet, 0 otherwise.  A closed-shell state of no definite spin ends
// the link.  W holds at least 5 NBasis^2 words.
void CISGrd(const GrdArgs& A, int4& NSing, real8* W, wlen LenW);

}  // namespace mrv
