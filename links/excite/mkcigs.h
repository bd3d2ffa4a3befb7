// Guess vectors of the <AA,BB> block: unit excitations on the pairs of the
// lowest orbital-energy differences (singlet and triplet pairs for a closed
// shell seeking both), or on (spin, occupied, virtual) triples given.
#pragma once

#include <array>
#include <vector>

#include "morvane/records.h"

namespace mrv {

// IUHF 0 closed shell, 1 open shell; ISpin 0 singlets and triplets, 1
// singlets (or any state of an open shell), 3 triplets.  Diff holds the
// guess diagonal (NOccA*NVirA alpha differences, then for an open shell the
// NOccB*NVirB beta ones; virtual fastest) and is used up (the chosen pairs
// are overwritten).  Triples, when given, name the pairs instead (spin 1
// alpha or 2 beta, orbitals counted from 1 inside the window); a triple
// outside the orbitals ends the link with a message.  The NRoots guesses
// (alpha part, then beta part of NOccA*NVirA + NOccB*NVirB words each) are
// appended to Vecs; returns the number made.  Print level IPrint: above 0
// a line per pair taken, from 5 the differences as NVir x NOcc matrices.
int4 MkCIGS(int4 IUHF, int4 ISpin, int4 NFrzO, int4 NFrzV, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB,
            int4 NRoots, std::vector<real8>& Diff, const std::vector<std::array<int4, 3>>* Triples,
            std::vector<real8>& Vecs, int4 IPrint = 0);

// The number of guesses MkCIGS makes for NRoots roots: NRoots, one fewer
// when singlets and triplets are sought together (ISpin 0) and it is odd,
// at most the pairs of the window outside the frozen orbitals (both kinds
// of each for ISpin 0).
int4 NMkGs(int4 IUHF, int4 ISpin, int4 NFrzO, int4 NFrzV, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB,
           int4 NRoots);

}  // namespace mrv
