// Record 635, the results and restart record of link 914, prepared for a
// fresh run: its header, the vector and eigenvalue sections of the blocks
// solved (sub-files), and the previous-vector files of the solvers.
#pragma once

#include "excopt.h"
#include "morvane/records.h"
#include "ssdiag.h"

namespace mrv {

// The words of 635 for a header (sections sized by words 7, 8, 9).
wlen CISLen(const CISHead& H);

// Mode 0: the header (words 1 and 7 NRoots when NAABB is not 0, 3 and 8
// when NAB is not 0, 5 and 9 when NBA is not 0; 2, 4, 6 the vector lengths
// NOVTot, NOccA*NVirB, NOccB*NVirA), 635 defined at CISLen and cleared, its
// sub-files F.Vec1, F.Vec2, F.Eig (then F.VecAB, F.EigAB, F.VecBA, F.EigBA)
// one after the other from word intowp(10), and the previous-vector files.
// The sub-files keep these places for good: a solver that finds fewer roots
// than reserved fills the first ones and sets the count word.
void CISRst(const CISFiles& F, int4 NAABB, int4 NAB, int4 NBA, wlen NOVTot, int4 NOccA, int4 NOccB, int4 NVirA,
            int4 NVirB, int4 NRoots, CISHead& H);

// What a restart needs beyond the counts of a fresh run.
struct RestArgs {
  int4 Mode = 0;     // 1: 635 of the read-write file; 2: of the checkpoint file
  int4 IOp39 = 0;    // fresh guesses added to the stored vectors (>= 0)
  int4 IUHF = 0, ISpin = 1, NFrzO = 0, NFrzV = 0;
};

// Restart modes 1 and 2: 635 (copied from the checkpoint file first in
// mode 2) is checked against the present excitation space, IOp(39) fresh
// guesses are added to its stored <AA,BB> vectors (SwGues), its sub-files
// defined and the previous-vector file filled with the stored vectors.
// NStates is raised to the vectors stored when it is lower; NRoots
// becomes the vectors stored; returns the number of start vectors of the
// second set (the restart count) the solver may take as extra vectors.
int4 CISRsR(const CISFiles& F, const RestArgs& R, wlen NOVTot, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB,
            int4& NStates, int4& NRoots, CISHead& H);

// Appends NNew fresh guesses to the stored vectors of the <AA,BB> section
// of 635 (both sets; zero eigenvalues), rewriting 635 at its new length.
void SwGues(const CISFiles& F, const RestArgs& R, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB, int4 NNew,
            CISHead& H);

// The copy of 635 and 633 on the checkpoint file (when one is open), for a
// restart from it in a later job or job step.
void CISChk();

// Writes the header over the first intowp(10) words of 635, the rest kept.
void CISHdW(const CISHead& H);

// Defines the sub-files of 635 for the header H (as CISRst lays them out)
// without touching their contents: used when 635 is read back.
void CISSub(const CISFiles& F, const CISHead& H);

}  // namespace mrv
