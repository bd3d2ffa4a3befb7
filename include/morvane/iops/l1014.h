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

// The values of the options that have a bounded meaning (iopid.h).
// Options not here take any value: the accuracies (7, 16), codes handed on
// whole (8, 20, 29), the frozen-core handling (17, any value but 0 widens
// the window), the state (28, which the route copies from link 914's), flags
// tested for 0 (31, 40) and the print level (33).  The method has three
// values, 0, 1 and 5: the link itself refuses 2 to 4.
inline constexpr IOpRange Ranges[] = {
    {12, -1, 0, 5,
     "the method is 5, a CIS state (0 the same: CIS Freq, CIS Polar), or 1, the SCF's polarizability alone "
     "(Polar without CIS)"},
    {13, -1, 0, 11,
     "the degrees differentiated are 1 the nuclei, 10 the field (Polar), 11 both (Freq; 0 the same): its units "
     "digit (the nuclei) and its tens digit (the field) are each 0 or 1"},
    {13, 0, 0, 1,
     "its units digit, the nuclei, is 0 or 1: the degrees differentiated are 1 the nuclei, 10 the field "
     "(Polar), 11 both (Freq)"},
    {23, -1, 0, 4,
     "the orbital formalism of the MO integral derivatives is 1 non-canonical, 2 canonical, 3 frozen-active "
     "canonical (0 the same) or 4 non-canonical over p<q"},
};

}  // namespace mrv::l1014
