// The singles matrix of the <AA,BB> block formed in full from the MO
// integrals link 901 leaves (its double-bar buckets, docs/records.md), the
// products of trial vectors with it, and its in-core diagonalisation.
#pragma once

#include <array>

#include "excopt.h"
#include "morvane/records.h"

namespace mrv {

struct MatArgs {
  int4 IPrint = 0;
  int4 IOpCl = 0;       // 0 closed shell, 1 open shell
  bool DoStab = false;  // A+B instead of A
  bool DgFlag = false;  // the diagonals of the same-spin blocks set to 0
  int4 NAABB = 3, NAB = 0, NBA = 0;
  const std::array<int4, 50>* BuckNr = nullptr;
  CISFiles F;
  int4 NOccA = 0, NOccB = 0, NVirA = 0, NVirB = 0;
  wlen NSq = 0;  // words of each of the two scratch files
};

// The two-electron parts of the singles matrices on their files (F): the
// alpha-alpha block F.AA (NOVA x NOVA, (ia|jb) - (ij|ab); with DoStab A+B:
// + (ia|jb) - (ib|ja)), the beta-beta block F.BB, the coupling blocks
// F.MatA (beta pair rows by alpha pair columns, (ia|jb); DoStab: twice
// that) and F.MatB (its transpose), the spin-flip blocks F.AB and F.BA
// (-(ij|ab)).  Every matrix by columns, pairs (i, a) with the virtual
// index fastest; a closed shell's beta-beta and <BA> blocks are its
// alpha-alpha and <AB> ones.
void CISMat(const MatArgs& A, real8* W, wlen LenW);

// M(i,i) = V(i), i = 1..N, for the N x N matrix on File; the rest as it
// was.  W holds as many columns as fit (one word at a time without one).
void CISMBk(wlen N, int File, const real8* V, real8* W, wlen LenW);

// True when the double-bar buckets the matrices of a run need are there
// with the lengths of the present excitation window.
bool MOPres(const MatArgs& A);

// Y = A X for NVec vectors of NOVA + NOVB words (alpha part, then beta)
// from the stored blocks: the diagonal Dg (orbital-energy differences)
// times X plus the blocks' two-electron parts.
void CISMOP(const MatArgs& A, const real8* Dg, int NVec, const real8* X, real8* Y, real8* W, wlen LenW);

// The N x N matrix of the <AA,BB> block (N = NOVA + NOVB), columns 1..NOVA
// the alpha-alpha block over F.MatA, the others F.MatB over the beta-beta
// block, the diagonal Dg added ("FrmAAB"); M must hold N^2 words.
void FrmAAB(const MatArgs& A, const real8* Dg, real8* M);

}  // namespace mrv
