// Occupation strings of the active orbitals.
//
// A string is a 4-byte integer whose bit k-1 is set when active orbital k
// (1 to 31) holds an electron of the string's spin.  The strings of NEl
// electrons in n orbitals are numbered 1..C(n, NEl) in the lexical order of
// their occupied-orbital lists ((1,2,3) < (1,2,4) < ... < (1,2,n) < (1,3,4)
// < ...), which genlis produces and ibi2in computes through the addressing
// table of bldiiz:
//   number = 1 + sum over the occupied orbitals o_1 < ... < o_NEl of IIZ(k, o_k).
#pragma once

#include "morvane/types.h"

namespace mrv {

// Most active orbitals a string holds.
constexpr int MaxStrOrb = 31;

// Number of strings of NEl electrons in N orbitals, C(N, NEl) (0 when NEl
// is negative or above N).
long coustr(int NEl, int N);
// The addressing table IIZ(k, l) (electron k at orbital l), stored with k
// fastest: IIZ[(l-1)*NEl + k-1], NEl*N integers.
void bldiiz(int NEl, int N, int4* IIZ);
// The NStr strings of NEl electrons in N orbitals, in number order, into
// IStr; IOcc is a work list of NEl integers.
void genlis(int NEl, int N, long NStr, int4* IStr, int4* IOcc, const int4* IIZ);
// The occupied orbitals of string IStr, ascending, into IOcc (NEl entries).
void formst(int NEl, int N, int4* IOcc, int4 IStr);
// The number of string JStr.
long ibi2in(int NEl, int N, int4 JStr, const int4* IIZ);
// E(i,j) applied to string IStr (the electron of orbital j moved to orbital
// i): JStr the new string and Phase +1 or -1, or Phase 0 when the
// excitation vanishes (j empty, or i occupied and i not j).  E(i,i) leaves
// the string and gives 1 when i is occupied.  The phase is (-1) to the
// number of occupied orbitals strictly between i and j.  Mode (1 for the
// second excitation of a product) does not change the result.
void aiaj(int i, int j, int4 IStr, int4& JStr, int& Phase, int Mode);

}  // namespace mrv
