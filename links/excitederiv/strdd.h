// The second-order results of link 1014 on their way to the property
// records: the three scratch accumulators (savpdf) and the adds to the
// electric-property record 619 and the force constants 585.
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

// Adds the contributions of the NC x NCol degree matrix M (by columns; its
// columns the degrees, field components first; its rows the same list
// when NC = NDOF, the nuclear coordinates alone when NC = NNuc) to the
// accumulators: DoPolr: Pol(i,j) -= (M(i,j) + M(j,i))/2 on IFPol; DoDD:
// DD(k,i) -= M(KPol+i, k) on IFDD; DoNuc: FC(i,j) += (M(KPol+j, KDD+i) +
// M(KPol+i, KDD+j))/2 on IFFC, KPol and KDD 3 when the polarizability and
// the dipole derivatives are updated in the same call, else 0.  IFM not 0:
// M is read from that file first.  DDBuf holds 3 NAt3 words, Buf
// max(6, NAt3(NAt3+1)/2) (they may be the same memory).
void savpdf(int4 IOut, int4 IPrt, bool DoPolr, bool DoDD, bool DoNuc, int4 NAt3, int4 NC, int4 NCol, real8* M,
            real8* DDBuf, real8* Buf, int IFM, int IFFC, int IFPol, int IFDD);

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
