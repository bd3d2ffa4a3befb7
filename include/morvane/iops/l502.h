// Link 502, the SCF.
// The options of link 502 that the job start's keywords and route builder
// set: each name's option, its values and the keywords that set it
// (morvane/iops/iopid.h says how the names are used).
#pragma once

#include "morvane/iops/iopid.h"

namespace mrv::l502 {

// The Fock formation, units digit: 1 from the integral file
// (SCF=Conventional, MP2, the NDO methods), 2 direct (SCF=Direct; the
// single point's default).
constexpr IOpId Fock{502, 5};
// The convergence criterion, an RMS density change of 10**(-N) (0: 8).
// SCF=Converge=N; SCF=Tight sets 8.
constexpr IOpId Conver{502, 6};
// The cycle limit (not positive: 64).  SCF=MaxIter=N.
constexpr IOpId MaxCyc{502, 7};
// Its largest value: the SCF sets (N+1)**2 words of its working memory
// aside for the history of its cycles, 32 MB at this bound; 30000 cycles
// would take 7 GB, and the largest number overflows.
constexpr int MaxCycles = 2000;
// The orbital window left for the correlated links: 1 every orbital, 2 the
// chemical core frozen.  MP2 and UMP2 set 1, MP2=FrozenCore 2.
constexpr IOpId Window{502, 8};
// The level shift of the virtual orbitals, millihartree; -1 none.
// SCF=LevelShift=N.
constexpr IOpId Shift{502, 10};
// The largest level shift a route asks for, 2 hartree: a shift this large
// already leaves the virtual orbitals no part in the first cycles, and the
// SCF's advice, which doubles a shift in use, stays within 4 hartree.
constexpr int MaxShift = 2000;
// The storage of the two-electron integrals, units digit: 3 the canonical
// forms in memory or the link ends (SCF=InMemory).
constexpr IOpId IntStore{502, 19};
// 1: a final full-accuracy iteration after convergence; SCF=NoFinal sets 0.
constexpr IOpId Final{502, 20};
// The extrapolation: 1 no DIIS (SCF=NoDIIS).
constexpr IOpId DIIS{502, 22};
// 1: an unrestricted wavefunction for a closed shell too (UHF, UMP2, the
// U forms of the functionals).
constexpr IOpId Unrestr{502, 27};
// 1: a restricted wavefunction whatever the multiplicity, a restricted
// open shell for an open shell (RHF, the R forms of the functionals).
constexpr IOpId Restr{502, 28};
// 1: the overlap taken as unity (the NDO methods).
constexpr IOpId UnitS{502, 35};
// The solvent field: 1000 the SCI-PCM reaction field (IsoSolv).
constexpr IOpId Solvent{502, 40};
// The functional's grid, NRad*1000 + NAng (0: the default).  DFTGrid=N.
constexpr IOpId Grid{502, 42};
// The density functional, 1 to 5 in the order of DFTNames (0:
// Hartree-Fock).  The functional keywords (SVWN, BLYP, B3LYP, PBE, PBE0
// and their R and U forms).
constexpr IOpId Functional{502, 44};
// The reaction field's dielectric constant in units of 1e-4 (0: read from
// the reaction-field line).  IsoSolv sets water's, 783900; Eps=E and
// Solvent=NAME their own; IsoSolv=Read without them 0.
constexpr IOpId SciEps{502, 72};
// The isodensity value of the cavity in units of 1e-8 au (0: the model's
// 0.0004).  IsoSolv=(Iso=RHO).
constexpr IOpId SciIso{502, 73};
// 1: the reaction-field line read after the molecule (IsoSolv=Read).
constexpr IOpId SciRead{502, 74};
// 1: a gas-phase SCF first (IsoSolv=GasPhase).
constexpr IOpId SciGas{502, 76};

// The values of the options that have a bounded meaning (iopid.h).
// Options not here take any value: a flag tested for 1 (12, 13, 20, 27,
// 28, 32, 35, 36), a print level (33, 34), a code handed on whole (11, 22, 29, 30, 39, 48), the
// functional's words (25, 42, 44-47, 51, which its decoder refuses) and
// the solvent's numbers (54-76).
inline constexpr IOpRange Ranges[] = {
    {5, -1, 0, 999999,
     "the Fock formation has at most six digits: its units digit 2 or more direct, the four digits above it the "
     "control word, the hundred-thousands digit 2 incremental Fock formation always"},
    {7, -1, -2147483647 - 1, MaxCycles,
     "at most 2000 SCF cycles (as with SCF=MaxIter=N): the SCF sets (N+1)**2 words of its memory aside for the "
     "history of its cycles"},
    {8, -1, 0, 2,
     "the orbital window is 1, every orbital (0 the same), or 2, the chemical core frozen (MP2=FrozenCore)"},
    {10, -1, -1, MaxShift,
     "the level shift of the virtual orbitals runs from 0 to 2000 millihartree (as with SCF=LevelShift=N), -1 "
     "none"},
    {14, -1, 0, 19,
     "its units digit is handed to the spin annihilation and its tens digit 1 stops after the Coulomb matrix: "
     "0 to 19"},
    {15, -1, 0, 199,
     "the orbital symmetry control runs from 0 to 199: its units digit the symmetry control, its tens digit 1 "
     "forces orbital symmetry, 0 uses it by the molecule, another off, its hundreds digit 1 keeps the occupation"},
    {16, -1, -MaxCycles, 2,
     "the diagonaliser is 1, the standard one (0 the same), or 2, or -N, a standard diagonalisation every N DIIS "
     "cycles (N at most 2000)"},
    {17, -1, 0, 239,
     "the integral symmetry runs from 0 to 239: its tens digit 1 symmetrises the Fock matrices, 2 replicates the "
     "integrals, 3 (or 0) decides as it goes; its hundreds digit 1 or 2 renormalises the densities"},
    {17, 1, 0, 3,
     "its tens digit says how the integral symmetry is used: 1 symmetrise the Fock matrices, 2 replicate the "
     "integrals, 3 (or 0) decide as it goes"},
    {19, -1, -24, 24,
     "the integral storage runs from -24 to 24: its units digit 0 or 1 the integral file, 2 that file in memory, "
     "3 canonical forms in memory (SCF=InMemory), 4 the square form in memory (negative: the best that fits); "
     "its tens digit 1 or 2 keeps the canonical integrals"},
    {19, 0, 0, 4,
     "its units digit names the integral storage: 0 or 1 the integral file, 2 that file in memory, 3 canonical "
     "forms in memory (SCF=InMemory), 4 the square form in memory"},
    {37, -1, -2147483647 - 1, MaxCycles,
     "the period of the incremental Fock restarts is at most 2000 cycles (0: 20; -1: 2; below -1 no incremental "
     "formation)"},
    {38, -1, 0, 5, "the integral accuracy mode runs from 1 to 5 (0 the same as 1)"},
    {40, -1, -20009999, 20009999,
     "the solvent field: its last four digits the model (1000 SCI-PCM, as IsoSolv asks), the digits above them "
     "how often the field is updated, every 1 to 2000 cycles"},
    {41, -1, -2, 99,
     "the largest density change allowed is 10**N times the RMS criterion, N from 1 to 99 (0: 2); -1 the RMS "
     "criterion itself; -2 no limit"},
    {52, -1, -2, 2147483647, "the integrals kept in memory are a count, -1 none, -2 by the free memory"},
    {70, -1, -1, 1000000,
     "the starting temperature of the occupation smearing runs from 0 to 1000000 K (-1 the same as 1000000)"},
    {71, -1, -1, 1000000, "the annealing cycles run from 0 to 1000000 (-1 the same as 1000000)"},
    {83, -1, 0, MaxCycles, "the DIIS subspace holds at most 2000 matrices (0: 20)"},
};

}  // namespace mrv::l502
