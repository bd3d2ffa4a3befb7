// Link 1014, the second derivatives of a CIS excited state.
// The options of link 1014 that the job start's keywords and route builder
// set: each name's option, its values and the keywords that set it
// (morvane/iops/iopid.h says how the names are used).
#pragma once

#include "morvane/iops/iopid.h"

namespace mrv::l1014 {

// The method (0: 5, a CIS state).  1: the Hartree-Fock (RHF or UHF)
// ground state's polarizability and dipole alone (Polar without CIS).
constexpr IOpId Method{1014, 12};
constexpr int4 MethodCIS = 5, MethodSCF = 1;

// The degrees differentiated: units digit the nuclei, tens digit the
// field (0: 11, both).  Polar sets 10 (the field alone), Freq 11.
constexpr IOpId Degrees{1014, 13};
// The excited state (0: the first): Freq copies link 914's Root.
constexpr IOpId State{1014, 28};
// Non-zero: the derivatives of the SCF density (file 592) are contracted with
// the two-electron derivative integrals and the SCF density by a run of
// link 703 after this link (IOp(703/13=6)), which adds them to the force
// constants and dipole derivatives; this link leaves that term out.  The
// route of CIS Freq sets it with the user's IOp(703/13=6).
constexpr IOpId PxBy703{1014, 40};

}  // namespace mrv::l1014
