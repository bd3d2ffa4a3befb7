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

}  // namespace mrv::l502
