// /B/: the basis of the molecule, one record per program like the others in
// records.h (the instance is defined in util/basis/basisset.cpp).  The layout is
// the one saved on the read-write file (record 506) and read by every link
// that works over shells, so the static_asserts pin it.
//
// Shells are addressed from 1 (shell s, primitive p), as in every table and
// message of the suite: B.ShellT(s), B.EXX(p).
//
// Conventions (docs/conventions.md, "Basis functions and integrals"):
// - Every shell has one angular type: a shared-exponent sp shell of a basis
//   file is stored as an s shell followed by a p shell with the same
//   exponents, so the sub-type is always 0 and a shell's first component
//   depends on its type alone.
// - Functions of a shell follow the suite's order: s; x, y, z; xx, yy, zz,
//   xy, xz, yz; xxx, yyy, zzz, xyy, xxy, xxz, xzz, yzz, yyz, xyz; xxxx,
//   xxxy, xxxz, xxyy, xxyz, xxzz, xyyy, xyyz, xyzz, xzzz, yyyy, yyyz, yyzz,
//   yzzz, zzzz; pure d0, d+1, d-1, d+2, d-2, f0, f+1, f-1, ..., f-3 and g0,
//   g+1, g-1, ..., g-4 (g pure or Cartesian as f).
// - Every Cartesian component is normalised to one on its own.
#pragma once

#include <cstddef>

#include "morvane/recnums.h"
#include "morvane/records.h"

namespace mrv {

constexpr int MaxShl = 20000;  // shells
constexpr int MaxPrm = 55000;  // primitives (four real arrays of MaxPrm make the 220000 reals)

struct BRec {
  // Primitive data, indexed by primitive number p.
  RealBlock<MaxPrm> EXX;  // exponent
  RealBlock<MaxPrm> CC;   // contraction coefficient over normalised primitives; the contracted
                          // function is normalised to one
  RealBlock<MaxPrm> CN;   // CC times the normalisation constant of the primitive's x^l component,
                          // (2a/pi)^(3/4) (4a)^(l/2) / sqrt((2l-1)!!): the factor of x^l exp(-a r^2)
  RealBlock<MaxPrm> CX;   // not used (zero)
  // Word s: the coefficient word of shell s, the word of the primitive data
  // (1-based, counted from EXX(1)) that holds CC of its first primitive, that
  // is MaxPrm + ShellA(s).  Words MaxShl+1.. are not used.
  IntBlock<2 * MaxShl> ShellC;
  RealBlock<MaxShl> ShellX;  // centre, bohr
  RealBlock<MaxShl> ShellY;
  RealBlock<MaxShl> ShellZ;
  IntBlock<MaxShl> JAn;     // atom of the shell (1-based)
  IntBlock<MaxShl> ShellA;  // first primitive (1-based)
  IntBlock<MaxShl> ShellN;  // number of primitives
  IntBlock<MaxShl> ShellT;  // type: 0 s, 1 p, 2 d, 3 f, 4 g
  IntBlock<MaxShl> ShlSub;  // sub-type: always 0 (sp shells are split)
  // Word s: first basis function of shell s (1-based) in the basis as used,
  // with pure or Cartesian d and f as switches 2 and 16 say when /B/ was
  // filled.  Word MaxShl + s: the same in the Cartesian numbering (NB6
  // functions), which the links that work over Cartesian components use.
  IntBlock<2 * MaxShl> AOS;
  int4 NShell;
  int4 MaxTyp;  // highest shell type
};

constexpr long BWords = 370001;  // length of the record on the read-write file
static_assert(sizeof(BRec) == BWords * 8);
static_assert(offsetof(BRec, ShellC) == 220000 * 8);
static_assert(offsetof(BRec, ShellX) == 220000 * 8 + 40000 * 4);
static_assert(offsetof(BRec, JAn) == 220000 * 8 + 40000 * 4 + 3 * 20000 * 8);
static_assert(offsetof(BRec, ShlSub) == offsetof(BRec, JAn) + 4 * 20000 * 4);
static_assert(offsetof(BRec, AOS) == offsetof(BRec, JAn) + 5 * 20000 * 4);
static_assert(offsetof(BRec, NShell) == offsetof(BRec, AOS) + 40000 * 4);
static_assert(offsetof(BRec, MaxTyp) == offsetof(BRec, NShell) + 4);

// /B/ is stored as internal file IRwB (morvane/recnums.h).
extern BRec B;

}  // namespace mrv
