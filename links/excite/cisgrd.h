// The gradient terms of the requested excited state: its spin, then the
// six pieces C1, C2, F1ij, F1ab, S1ij and S1ab of each spin (prtfmt.h) in
// record 631, the S1 pieces in record 656 and, with IOp(15) = 2, the
// state's AO two-electron product in record 667 (docs/records.md).
#pragma once

#include "cisax.h"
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
};

// Reads the state's vector from records 25 and 26, forms its AO product
// (CISAX with the vector saved), writes 631, 656 and 667.  NSing is 1 for
// a singlet, 0 otherwise.  A closed-shell state of no definite spin ends
// the link.  W holds at least 5 NBasis^2 words.
void CISGrd(const GrdArgs& A, int4& NSing, real8* W, wlen LenW);

}  // namespace mrv
