// The diagonal of the singles matrix: orbital-energy differences e(a) - e(i)
// per spin block (the preconditioner of the iterations and the choice of
// their start vectors), and the diagonal of a singles matrix held whole on
// a file.
#pragma once

#include "morvane/records.h"

namespace mrv {

// The pairs excluded from excitations (the NFrzO lowest occupied, the NFrzV
// highest virtual orbitals of the block) get this value, so that they are
// never start vectors and are damped in the preconditioner.
constexpr real8 DagOff = 100000.0;

// One block: E holds the NOcc occupied energies, then the NVir virtual
// ones; D (NOcc*NVir, virtual fastest) gets E(NOcc+a) - E(i), or DagOff
// for the excluded pairs.
void FilEAI(int4 NFrzO, int4 NFrzV, int4 NOcc, int4 NVir, const real8* E, real8* D);

// The diagonals of the blocks solved (NAABB, NAB, NBA not 0) from the
// active orbital energies of the window (file 547: the alpha ones, then the
// beta ones, NOccX + NVirX = NOrbA each) onto the files FAABB (NOVA + NOVB
// words, alpha part first), FAB (NOccA*NVirB; not written when 0 long) and
// FBA (NOccB*NVirA).  W is the work array of LenW words ("CISEAI" when short).
void CISEAI(int4 NAABB, int4 NAB, int4 NBA, int4 NFrzO, int4 NFrzV, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB,
            int FAABB, int FAB, int FBA, real8* W, long LenW);

// The diagonal of the N x N matrix held column after column on file IFileM
// into V(1..N) when N words fit, and onto file IFileD (N words from its
// start) when IFileD > 0: the whole matrix in one read when N*N words fit,
// a column a read when 2N do, single elements otherwise; with fewer than N
// words only onto IFileD, one word at a time ("No room in GetDag." when
// there is no file or no word).
void GetDag(long N, int IFileM, int IFileD, real8* V, long LenV);

}  // namespace mrv
