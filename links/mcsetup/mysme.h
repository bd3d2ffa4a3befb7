// The strings route of link 405: alpha and beta occupation strings,
// configurations as Hartree-Waller functions or determinants, the
// configuration list (record 615) and the coupling lists (record 2800).
#pragma once

#include "morvane/mcset.h"

namespace mrv {

// M multiplicity, N active electrons, n active orbitals, ICSFTy the CSF
// basis (units digit) and the coupling-list request (tens digit), IGenOn
// and IWrLst (IOp(44)) the list requests; sets SetPar words 9 and 10.  W is
// the working memory.
void MySME(int4 M, int4 N, int4 n, int4 ICSFTy, int4 IGenOn, int4 IWrLst, SetParRec& SetPar, real8* W);

}  // namespace mrv
