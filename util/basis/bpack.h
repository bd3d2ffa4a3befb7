// /B/ as two plain arrays, for shipping the basis to a process that does
// not share this one's memory (the network workers of the parallel
// drivers).  Only the shells and primitives in use travel.
#pragma once

#include <vector>

#include "morvane/types.h"

namespace mrv {

struct BRec;

// Primitives in use: the highest ShellA + ShellN - 1 over the shells.
int bnprim();
int bnprim(const BRec& Bs);
// Lengths of the arrays of a basis of NShell shells and NPrim primitives.
long bnint(int NShell);
long bnreal(int NShell, int NPrim);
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

}  // namespace mrv
