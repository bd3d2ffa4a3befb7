// The stores of derivative terms into the electric-property record 619 and
// the force constants 585.
//
// 619 (N3 = 3 NAtoms): word 1 packs (bnpack) the presence flags (1 dipole,
// 2 dipole derivatives, 4 polarizability; only ever set) and a second
// integer kept as read; words 2-4 the dipole; 5 .. 4 + 3 N3 the dipole
// derivatives (field component fastest); then the polarizability, lower
// triangle (xx, yx, yy, zx, zy, zz).  Every update adds, except the
// dipole, which is replaced.  A 619 shorter than its full layout (20 + 15
// N3 words) is lengthened with zeros first.
#pragma once

#include "morvane/records.h"

namespace mrv {

// DoElec: the 3 x NAt3 dipole-derivative contributions A (leading
// dimension NC) added to 619, flag 2 set.  DoNuc: 585's force constants
// FC(w,j) -= (A(j, w+K) + A(w, j+K))/2, K = 3 with DoElec, else 0.  DipD
// (3 NAt3 words) and FC (NAt3(NAt3+1)/2) may be the same memory.
void savdp1(int4 IOut, int4 IPrt, bool DoElec, bool DoNuc, int4 NAt3, int4 NC, const real8* A, real8* DipD,
            real8* FC);
// As savdp1, but the force-constant contributions are added: FC(w,j) +=
// (A(j, w+K) + A(w, j+K))/2.
void savdpi(int4 IOut, int4 IPrt, bool DoElec, bool DoNuc, int4 NAt3, int4 NC, const real8* A, real8* DipD,
            real8* FC);

// The polarizability Pol (6 words) added to 619's, flag 4 set; printed
// (" Incrementing Polarizabilities").
void addpol(int4 NAt3, const real8* Pol);
// The dipole D (3 words) replaces 619's, flag 1 set.
void putdip(int4 NAt3, const real8* D);

}  // namespace mrv
