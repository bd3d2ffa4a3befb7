// Link 405, the MCSCF set-up.
// The options of link 405 that the job start's keywords and route builder
// set: each name's option, its values and the keywords that set it
// (morvane/iops/iopid.h says how the names are used).
#pragma once

#include "morvane/iops/iopid.h"

namespace mrv::l405 {

// The active electrons, N of CASSCF(N,n).
constexpr IOpId NElec{405, 17};
// The active orbitals, n of CASSCF(N,n).
constexpr IOpId NOrb{405, 18};
// 1: the set-up alone, after which the job ends normally
// (CASSCF(N,n,SetUp)).
constexpr IOpId SetUpOnly{405, 48};

// The values of the options that have a bounded meaning (iopid.h).
// Options not here take any value: the restrictions read from the input
// (19, not 0), flags tested for 1 (22, 44, 48), the print level (33) and
// the direct matrix elements (43, any value above 0).
inline constexpr IOpRange Ranges[] = {
    {17, -1, 1, 2147483647, "the active electrons are 1 or more (N of CASSCF(N,n))"},
    {18, -1, 1, 2147483647, "the active orbitals are 1 or more (n of CASSCF(N,n))"},
    {21, -1, 0, 111119,
     "the set-up flags have at most six digits, each of the five above the units digit 0 or 1: determinants, "
     "elementary generators only, determinants by default, NDATA written, MC000 written"},
    {21, 1, 0, 1, "its tens digit, the Slater-determinant basis, is 0 or 1"},
    {21, 2, 0, 1, "its hundreds digit, elementary generators only, is 0 or 1"},
    {21, 3, 0, 1, "its thousands digit, the determinant basis by default, is 0 or 1"},
    {21, 4, 0, 1, "its ten-thousands digit, the file NDATA written, is 0 or 1"},
    {21, 5, 0, 1, "its hundred-thousands digit, the file MC000 written, is 0 or 1"},
    {23, -1, 0, 99999, "the diagonal weights are a count up to 99999 (0: all)"},
    {24, -1, 0, 99999, "the row weights are a count up to 99999 (0: all)"},
    {25, -1, 0, 1023, "the flags of the configuration generation are ten bits: 0 to 1023"},
    {29, -1, 0, 99999, "the core orbitals of the weight generation are a count up to 99999"},
    {45, -1, 0, 2147483647, "the GVB pairs added to the active space are a count (0: none)"},
    {46, -1, 0, 99,
     "the CSF basis is 0, the Gelfand route, or its units digit names the basis of the strings route, 1 "
     "Hartree-Waller singlets, 2 Hartree-Waller triplets, 3 determinants, and its tens digit 1 writes the "
     "coupling lists"},
    {46, 0, 0, 3,
     "its units digit names the CSF basis of the strings route: 1 Hartree-Waller singlets, 2 Hartree-Waller "
     "triplets, 3 determinants (0 with the option 0: the Gelfand route)"},
    {72, -1, 0, 87654321,
     "the irreducible representations kept are up to eight digits, each an irrep from 1 to 8 (0: 87654321, "
     "every one)"},
    {72, 0, 0, 8, "each digit names an irrep from 1 to 8 (a digit 0 none)"},
    {72, 1, 0, 8, "each digit names an irrep from 1 to 8 (a digit 0 none)"},
    {72, 2, 0, 8, "each digit names an irrep from 1 to 8 (a digit 0 none)"},
    {72, 3, 0, 8, "each digit names an irrep from 1 to 8 (a digit 0 none)"},
    {72, 4, 0, 8, "each digit names an irrep from 1 to 8 (a digit 0 none)"},
    {72, 5, 0, 8, "each digit names an irrep from 1 to 8 (a digit 0 none)"},
    {72, 6, 0, 8, "each digit names an irrep from 1 to 8 (a digit 0 none)"},
    {72, 7, 0, 8, "each digit names an irrep from 1 to 8 (a digit 0 none)"},
};

}  // namespace mrv::l405
