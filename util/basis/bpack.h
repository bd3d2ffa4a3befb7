// /B/ as two plain arrays, for shipping the basis to a process that does
// not share this one's memory (the network workers of the parallel
// drivers).  Only the shells and primitives in use travel.
#pragma once

#include <vector>

#include "morvane/basis.h"
#include "morvane/types.h"

namespace mrv {

// Primitives in use: the highest ShellA + ShellN - 1 over the shells.
int bnprim();
int bnprim(const BRec& Bs);
// Lengths of the arrays of a basis of NShell shells and NPrim primitives.
long bnint(int NShell);
long bnreal(int NShell, int NPrim);
// The columns of /B/ that travel, in their order in the arrays: f(block,
// offset) for each per-shell integer block (AOS twice, its two halves),
// f(block) for each per-primitive and each per-shell real block.  R is
// BRec or const BRec.
template <class R, class F>
void bintcols(R& B, F f) {
  f(B.JAn, 0);
  f(B.ShellA, 0);
  f(B.ShellN, 0);
  f(B.ShellT, 0);
  f(B.ShlSub, 0);
  f(B.ShellC, 0);
  f(B.AOS, 0);
  f(B.AOS, MaxShl);
}
template <class R, class F>
void bprimcols(R& B, F f) {
  f(B.EXX);
  f(B.CC);
  f(B.CN);
  f(B.CX);
}
template <class R, class F>
void bshellcols(R& B, F f) {
  f(B.ShellX);
  f(B.ShellY);
  f(B.ShellZ);
}

// The integers: NShell, MaxTyp, then per shell JAn, ShellA, ShellN,
// ShellT, ShlSub, ShellC, AOS and the Cartesian AOS, as blocks of NShell;
// the reals: EXX, CC, CN, CX (NPrim each) and ShellX, ShellY, ShellZ.
void bpack(std::vector<int4>& IB, std::vector<real8>& RB);
// The same of the record Bs.
void bpack(const BRec& Bs, std::vector<int4>& IB, std::vector<real8>& RB);
// Replaces /B/ by the basis of the arrays (everything not in them zero);
// arrays of the wrong lengths for their own NShell end the link.
void bunpack(const std::vector<int4>& IB, const std::vector<real8>& RB);
// The same into the record Bs.
void bunpack(const std::vector<int4>& IB, const std::vector<real8>& RB, BRec& Bs);
// The arrays' basis written into its places in Bs (its counts, the shells
// 1..NShell and the primitives 1..NPrim of the columns), every other word of
// Bs left as it is; arrays of the wrong lengths end the link.
void bput(const std::vector<int4>& IB, const std::vector<real8>& RB, BRec& Bs);
// Clears the counts of Bs and the shells 1..NShell and primitives 1..NPrim
// of its columns, the part of it that a basis of that size fills.
void bclear(BRec& Bs, int NShell, int NPrim);

}  // namespace mrv
