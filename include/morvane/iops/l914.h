// Link 914, the excited states (CI singles, TDHF, TDDFT) and the stability analysis.
// The options of link 914 that the job start's keywords and route builder
// set: each name's option, its values and the keywords that set it
// (morvane/iops/iopid.h says how the names are used).
#pragma once

#include "morvane/iops/iopid.h"

namespace mrv::l914 {

// The requested state, whose energy, density and forces are kept (0: the
// first); below 0 the stability analysis, -2 also storing an instability's
// direction.  Root=N of CIS, TDHF and TDDFT; Stability sets -2.
constexpr IOpId Root{914, 8};
// The convergence of the states, 10**(-N) (0: 1e-6 with the gradient
// terms, else 1e-4).  Polar, and CIS with Gradient or Freq, set 8.
constexpr IOpId Conver{914, 9};
// The densities and gradient terms of the requested state: 1 for its
// forces (CIS with Gradient), 2 also its AO product, file 667 (Freq, Polar).
constexpr IOpId GradTerms{914, 15};
// The relaxed density of the requested state: 1 with its two-particle
// density, which link 703 contracts (CIS with Gradient, Freq); 2 without
// it (Polar, whose road runs no link 703).
constexpr IOpId Relax{914, 18};
// 1: the CIS-MP2 correction of the requested state (CIS=MP2).
constexpr IOpId MP2{914, 23};
// The number of states (0: 3).  Roots=N of CIS, TDHF and TDDFT.
constexpr IOpId NStates{914, 41};
// The spin of a closed shell's states: 1 singlets, 2 both, 3 triplets (0:
// singlets, both for the stability analysis).  Singlets and Triplets.
constexpr IOpId Spin{914, 48};
// The density functional of the reference, 1 to 5 in the order of DFTNames
// (0: Hartree-Fock).  The functional keywords (B3LYP, ...).
constexpr IOpId Functional{914, 60};
// The integration grid of the functional, NRad*1000 + NAng (0: the
// default).  DFTGrid=N.
constexpr IOpId Grid{914, 61};
// The form of the response: 1 TDHF (the random-phase approximation without
// a functional), 2 scaled, -1 the Tamm-Dancoff form with a functional
// (TDDFT=TDA); 0 CI singles, or full TDDFT with a functional.  TDHF sets 1.
constexpr IOpId Response{914, 70};

// The values of the options that have a bounded meaning (iopid.h).
inline constexpr IOpRange Ranges[] = {
    {8, -1, -2147483647 - 1, 10000,
     "the state of interest runs from 1 (0 the same) to 10000, the most states solved for; a negative value asks "
     "for the stability analysis"},
    {9, -1, 0, 14,
     "the convergence threshold of the excited states is 10**(-N), N from 1 to 14 (0: the default)"},
    {41, -1, -2147483647 - 1, 10000, "at most 10000 excited states are solved for (as with Roots=N)"},
};

}  // namespace mrv::l914
