// Link 703, the two-electron integral derivatives.
// The options of link 703 that the job start's keywords and route builder
// set: each name's option, its values and the keywords that set it
// (morvane/iops/iopid.h says how the names are used).
#pragma once

#include "morvane/iops/iopid.h"

namespace mrv::l703 {

// What the run computes: 0 the gradient, 1 the two-electron force
// constants alone (the second run of CIS Freq), 2 both (Hessian2E).
constexpr IOpId Mode{703, 10};
// The generalized density (of the directory 603) that stands for the SCF
// density in the z-density, 0 none; a CIS state's relaxed density is 6.
// The job start checks it on the roads of a CIS state's forces.
constexpr IOpId GenDen{703, 12};
// The density contracted, units digit (0: 1, the SCF's); CIS with
// Gradient or Freq sets 2, the state's two-particle density.  6, the
// derivatives of the SCF density of file 592, which link 1014 writes: a
// user's IOp(703/13=6) on the route of CIS Freq goes to a run of its own
// after link 1014 (and only there).
constexpr IOpId Density{703, 13};
// The CI-singles state of the densities of types 4, 5 and 7 (0: 1).  The
// job start checks it on the roads of a CIS state's forces.
constexpr IOpId State{703, 14};
// 1: the derivative matrices of the SCF stored (588-590), 2 also those of
// the CIS state's densities (CIS Freq).
constexpr IOpId DerMat{703, 20};
// The density functional, 1 to 5 in the order of DFTNames (0: none).  The
// functional keywords.
constexpr IOpId Functional{703, 60};
// The functional's grid, NRad*1000 + NAng (0: the default).  DFTGrid=N.
constexpr IOpId Grid{703, 61};

// The values of the options that have a bounded meaning (iopid.h).
inline constexpr IOpRange Ranges[] = {
    {10, -1, 0, 2,
     "the derivatives computed are 0, the first (the gradient); 1, the second of the two-electron integrals; "
     "2, both"},
    {13, -1, 0, 7,
     "the density contracted is 0 or 1, the SCF's; 2 or 3 with an external two-particle density; 4, 5 or 7 a "
     "CI-singles state's; 6 the derivatives of the SCF density"},
    {14, -1, 0, 10000, "the CI-singles state runs from 1 (0 the same) to 10000, the most states solved for"},
    {15, -1, 0, 99,
     "the perturbations of the density derivatives: units digit 1 the nuclei, tens digit 1 the field (0: both)"},
};

}  // namespace mrv::l703
