// The orbital files of link 914's phases and the orbitals' symmetry
// numbers.
#pragma once

#include "morvane/records.h"

namespace mrv {

// The symmetry number of every orbital for the report (records 563 and,
// for an open shell, 564), from the character table and operations of the
// point group (562, /RepCom/) and the maps of the basis functions (559,
// /Maps/) that the SCF wrote.  Without them (no symmetry, NoSymm) nothing
// is done and the report says that the symmetry of its states could not
// be determined.  LW is the length of the work array W ("ReadRP").
void ReadRP(int IOut, real8* W, long LW);

// The files of the alpha and beta orbital coefficients (NBasis x NOrbAc,
// occupied first) that the phases read: with IWind > 1 the full records
// 524 and (open shell) 526; otherwise the window's record IOrb (/Orb/ word
// 1) for a closed shell, and for an open shell two scratch files holding
// its alpha and its beta half ("CISMO": W must hold NBasis NOrbAc words).
// The scratch files stay until the link ends.
void CISMO(int4 IWind, int4 IOpCl, int4 NBasis, int4 NOrbAc, int IOrb, int& IMOA, int& IMOB, real8* W, long LW);

}  // namespace mrv
