// The two-electron integrals of the integral layer kept in memory by the
// SCF (conventions in integrals.h).
#pragma once

#include <vector>

#include "morvane/records.h"

namespace mrv {

// The unique two-electron integrals over the NB6 Cartesian components of /B/
// (their numbering AOS(MaxShl + s), each component normalised on its own,
// whatever the pure choice IPurD, IPurF that numbers the basis as used), for
// the SCF's in-memory integrals.
// Pairs i >= j are numbered ij = i(i-1)/2 + j, NB6TT = NB6(NB6+1)/2 of them;
// (ij|kl) with ij >= kl is stored at ij(ij-1)/2 + kl (1-based), NB6TT(NB6TT+1)/2
// reals in all.  Quartets whose Schwarz bound is below Cutoff (<= 0:
// 1.0D-14) are stored as zeros.  Every element is written once (R need not
// be cleared).  The quartets of groups of shells (an sp shell of the basis
// file or the contractions of a general contraction one group) that osown
// gives the suite's own kernel (erios.h) come from it, the rest from
// libint2, as in the direct builds.
void erican(int IPurD, int IPurF, real8 Cutoff, real8* R);

// erican in units that may run in any order and on any process: unit G
// (0 to ericnu - 1) writes every element whose first index i (the larger
// of the bra pair) lies in group G of the shells, that is the stored rows
// ij of the components of G.  Units with a larger G cost more.
// The unit's elements may be made elsewhere than in one whole store: R
// holds the store from its element First (0-based) on, and with T the
// elements from Split on go to T instead (element E at T[E - Split]), so
// that a unit's rows can be made in a buffer of their own, or in two
// pieces.
// Pure: the store over the N functions of the basis as used instead (pure
// d and f where IPurD and IPurF make them so), laid out the same way with
// N for NB6: each kernel's block is taken across to the functions (cvbas's
// conversion blocks) before it is written, so that a basis with pure
// functions keeps (N/NB6)**4 of the words (0.6 for cc-pVTZ), and a Fock
// build contracts the functions' density directly.
int ericnu(int IPurD, int IPurF);
void ericun(int IPurD, int IPurF, real8 Cutoff, real8* R, int G, long First = 0, real8* T = nullptr, long Split = 0,
            bool Pure = false);
// The first Cartesian component (0-based) of each unit, and NB6 after the
// last: unit G writes the rows of components Off[G] to Off[G + 1] - 1
// (Pure: the first function of each unit, and N after the last).
std::vector<int> ericof(int IPurD, int IPurF, bool Pure = false);

}  // namespace mrv
