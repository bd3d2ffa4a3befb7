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

// Writes the header over the first intowp(10) words of 635, the rest kept.
void CISHdW(const CISHead& H);

// Defines the sub-files of 635 for the header H (as CISRst lays them out)
// without touching their contents: used when 635 is read back.
void CISSub(const CISFiles& F, const CISHead& H);

}  // namespace mrv
