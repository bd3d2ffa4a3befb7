// Coupling coefficients of the strings route, block by block.
//
// A configuration is a Hartree-Waller function (ITyp 1: the symmetric, 2:
// the antisymmetric combination of two alpha strings I > J, or the single
// product for I = J) or a determinant (ITyp 3: alpha string A, beta string
// B).  The kernels append the nonzero coefficients of one block as elements
// (label pk2(first, second), value): just1e those of the one-electron
// generator pair (i, j), gencli and gensd those of one generator quadruple
// of a two-electron block (util/ci/choind.h says what they form).
#pragma once

#include "morvane/types.h"

namespace mrv {

// The strings of one spin: their count, the electrons, the string list and
// the addressing table (util/ci/strings.h), and the spin's slot table of
// ten integers per string (the two-electron kernels keep their three result
// lists there).
struct StrSet {
  int4 NEl = 0;
  long NStr = 0;
  const int4* IStr = nullptr;
  const int4* IIZ = nullptr;
  int4* Slot = nullptr;
};

// The block being built: its element count, label and value buffers of
// NBuf elements, and the pass (IWr 0 counts only, 1 also stores).  A
// stored element beyond NBuf prints the kernel's line with the count and
// the capacity and ends the link.
struct SmeBlk {
  long Count = 0;
  int4* ILab = nullptr;
  real8* Val = nullptr;
  int IWr = 0;
  long NBuf = 0;
};

void just1e(int i, int j, int n, const StrSet& A, const StrSet& B, SmeBlk& Blk, int ITyp);
void gencli(int i, int j, int k, int l, int4 ISgn, real8 Fac, int n, const StrSet& A, SmeBlk& Blk, int ITyp);
void gensd(int i, int j, int k, int l, int4 ISgn, real8 Fac, int n, const StrSet& A, const StrSet& B, SmeBlk& Blk);

}  // namespace mrv
