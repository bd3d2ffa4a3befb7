// The options of link 502, the SCF.
#pragma once

#include <string>

#include "morvane/records.h"
#include "util/dft/getdft.h"

namespace mrv {

// The job switches the options depend on.
struct SCFSw {
  int4 Sw1 = 0;   // switch 1: 1 an open shell (link 101 sets it from the multiplicity)
  int4 Sw22 = 0;  // switch 22: 1 a restricted open shell (the route keyword ROHF)
  int4 Sw26 = 0;  // switch 26: not 0, no symmetry (the route keyword NoSymm)
  int4 Sw4 = 0;   // switch 4: 1 full integral accuracy, whatever IOp(38) says
};

// What the options ask for, before the molecule, the memory and the records
// have their say (the driver adjusts the accuracy mode and its reduced
// criterion, the single-point cutoffs, the level shift, the DIIS control,
// the integrals to save and incremental formation after it, in this one
// struct, which it then hands to the layout, the cycle and the results).
// The defaults are those of the route of a single point (IOp(5) = 2, every
// other option 0).
struct SCFOpt {
  // Wavefunction.
  // Restricted open shell: switch 22 = 1 (switch 1 0 or 1), or switch 1 = 1
  // with IOp(28) = 1 (the route keyword RHF).  The driver then leaves
  // switch 1 = 0 and switch 22 = 1 for the later links.
  bool RO = false;
  // Closed shell: switches 1 and 22 both 0 and IOp(27) not 1 (1, the route
  // keyword UHF: unrestricted whatever the shell).
  bool Closed = true;
  bool RComp = false;  // IOp(12) = 1 on a closed shell: one set of densities and Fock matrices held

  // IOp(5): the Fock formation.
  bool Direct = true;  // units digit 2 or more: a direct SCF; else the integrals are stored (conventional SCF)
  int4 ICntrl = 0;     // the tens to the ten-thousands digit: the Fock-formation control word
  int4 IncDig = 0;     // from the hundred-thousands digit up: incremental formation 0 when direct, 2 always, else never
  bool PrtDir = false;  // IOp(33) > 0 (IOp(34) does not count) with a direct SCF: the log says so

  // Criteria.
  bool SPCut = false;  // IOp(32) = 1: single-point cutoffs (the molecule may take them back)
  // IOp(6): the RMS density-change criterion 10**(-IOp(6)); 0: 1.0D-8, or
  // 1.0D-4 with SPCut; refused outside 0 to 20.
  real8 CrRMS = 1.0e-8;
  real8 CrE = 0.0;  // the energy criterion: CrRMS/2 with SPCut, else none (0)
  // IOp(41): the maximum density-change criterion CrMax, k >= 1: 10**k
  // times CrRMS; -1: CrRMS, the maximum alone; -2: none (100); 0: 2;
  // refused below -2.
  int4 MaxRule = 2;
  real8 CrMax = 1.0e-6;
  int4 MaxCyc = 64;  // IOp(7): the cycle limit; 64 when not positive

  // The cycle.
  int4 VShift = 0;  // IOp(10): level shift of the virtual orbitals, millihartree; -1 none; 0 as the molecule says
  int4 Extrap = 2;   // IOp(11): extrapolation control; 2 (none) with DIIS
  int4 GoOn = 0;   // IOp(13): 1 a convergence failure does not end the link
  int4 Annil = 0;  // IOp(14) units digit: the spin annihilation
  bool StopJ = false;  // IOp(14) tens digit 1: a Kohn-Sham SCF stops after its first Coulomb matrix
  // IOp(15), orbital symmetry: 1 used (tens digit 1, or tens digit 0 and
  // units digit 2 or more), 0 used when the molecule has more than one
  // operation (both digits below that), -1 not used (tens digit 2 or more,
  // or switch 26).
  int4 OrbSym = 0;
  // IOp(15) hundreds digit 1: with orbital symmetry, each representation
  // keeps the guess's count of occupied orbitals to the end; any other
  // value: the occupied orbitals are the lowest over all representations
  // (aufbau), chosen again at every diagonalisation.
  bool KeepOcc = false;
  // IOp(30): 1 the final orbitals are symmetrised (when the densities have
  // the molecule's symmetry), any other value not; 0 means 1, or 2 with
  // switch 26.
  int4 SymFin = 1;
  int4 DiagCh = 1;   // IOp(16): the diagonaliser (0: 1; negative: pseudo-diagonalisation)
  int4 Renorm = 0;  // IOp(17) hundreds digit: renormalise the densities, 1 in the first cycle, 2 in every cycle
  // IOp(17) tens digit: how the symmetry of the two-electron integrals is
  // used when the integrals come with symmetry data (/IBF/ word 30): 1 the
  // Fock matrices symmetrised, 2 the integrals replicated, 3 decided as the
  // SCF goes (0: 3); other values are refused then (intsym).
  int4 JSym2E = 3;
  // IOp(19) units digit, with the sign of IOp(19): the storage of the
  // two-electron integrals asked for (negative: the automatic choice; 0 in
  // memory when they fit, 1 recomputed, 3 in memory, 4 square form).
  int4 IntTyp = 0;
  // IOp(19) from the tens digit up: 1 keep the in-memory forms in file 610
  // for the later links, 2 both forms (for a closed shell too).
  int4 IntKeep = 0;
  bool Final = false;  // IOp(20) = 1: a final full-accuracy iteration after convergence
  // IOp(22): 1 no DIIS (the density extrapolation instead); 0: 2 for a
  // restricted open shell, else 3.  IDIIS - 3 is the occupation scheme.
  int4 IDIIS = 3;
  bool DIIS = true;    // IDIIS not 1
  int4 NoMem = 0;      // IOp(29): not 0, no integrals in memory
  int4 IPrint = 0;     // IOp(33), the print level; 3 when IOp(34) is not 0
  bool UnitS = false;  // IOp(35) = 1: the overlap is taken as unity
  // IOp(8): the orbital window that the SCF leaves for the correlated links
  // (/Orb/, internal file 545, and its files; docs/records.md): 0 none, 1
  // every orbital active, 2 the chemical core frozen; refused otherwise.
  int4 OrbWin = 0;
  bool ChkOrb = true;  // IOp(36): 1 check the orbitals in every cycle, 0 when direct, else not
  // IOp(37): the period of incremental formation, p > 0 (default 20); -1:
  // 2; below -1 incremental formation off.  Incr: incremental formation
  // (IncDig 0 when direct, or IncDig 2); IncMem: asked for explicitly (p > 0
  // or IncDig 2), which integrals in memory keep.
  int4 Period = 20;
  bool Incr = true;
  bool IncMem = false;
  // IOp(38): the integral-accuracy mode 1 to 5 (0: 1); refused otherwise
  // unless switch 4 is set.
  int4 IAcc = 1;
  int4 DIISCtl = 0;  // IOp(39), handed to the DIIS step (variable accuracy makes 0 4)
  // The reduced-accuracy criterion of the accuracy mode: the driver sets it
  // (accmod) once the molecule has had its say on the mode.
  real8 CrRed = 1.0e-10;
  // IOp(40): FldUp from the ten-thousands digit up, the solvent-field
  // update; ISolv the thousands digit, the solvation model (2 when IOp(53)
  // asks for one and the four lower digits are 0).  Every solvation model
  // but SCI-PCM is refused, kind 3 (whose set-up SetSol stands for) in the
  // same words as the others.
  int4 FldUp = 0;
  int4 ISolv = 0;
  // The SCI-PCM reaction field (IOp(40) = 1000: the thousands digit 1, the
  // lower digits 0), the one solvation model of this build: the solvent's
  // dielectric constant IOp(72)/10^4 and the isodensity value of the
  // cavity IOp(73)/10^8 au (0: not given, the model's own values); IOp(74)
  // 1: the reaction-field line after the molecule; IOp(75): the memory
  // mode of the coupling matrices, 0 by the free memory, 1 to 4 the modes
  // 0 to 3 (refused otherwise); IOp(76) 1: a gas-phase SCF first.
  bool Sci = false;
  real8 SciEps = 0.0;
  real8 SciIso = 0.0;
  bool SciRead = false;
  int4 SciMem = -1;  // -1: by the free memory
  bool SciGas = false;
  int4 CGSparse = 0;     // IOp(49): conjugate-gradient (units digit 2) and sparse (tens digit 2) SCF, refused
  int4 NSave = 0;     // IOp(52): integrals to save in memory (-1: 0; -2: as many as the memory holds)
  real8 T0 = 3000.0;  // IOp(70): starting temperature, K; 0: 3000 when IDIIS is 3 or more, else 0; -1: 1.0D6
  int4 AnnCyc = 10;    // IOp(71): annealing cycles; 0: 10; -1: 1000000
  int4 MaxDIIS = 21;  // IOp(83) + 1: the DIIS subspace; IOp(83) 0: 20 with DIIS

  // The density functional of IOp(44) (Fun.Ids empty: Hartree-Fock) and
  // the grid code of IOp(42) (NRad*1000 + NAng; 0 the default, DFTGrid),
  // as getdft (util/dft) decodes them.
  XCFun Fun;
  int4 Grid = 0;

  // The first value the link refuses, as it prints it ("" none), and the
  // option it belongs to (0 none), in the order the link checks them:
  // IOp(6), IOp(8), IOp(41), the density-functional options (IOp(51),
  // IOp(42), IOp(44) to IOp(47), IOp(25): an unknown functional code or
  // grid code, and any of IOp(25), IOp(45) to IOp(47), IOp(51) not 0, which
  // carry no setting in this build), IOp(49),
  // IOp(38), IOp(40) with IOp(53).  The driver reports it at the place of
  // that check (after the lines that come before it).
  std::string Err;
  int4 ErrIOp = 0;
};

// Decodes /IOp/ of link 502 with the switches Sw.
SCFOpt scfopt(const IOpRec& IOp, const SCFSw& Sw);

// The options of the density functional, in the order the link reads them.
inline constexpr int4 DFTIOps[] = {51, 42, 44, 45, 46, 47, 25};

// The use of two-electron integral symmetry, from word 30 of /IBF/ (IBF30:
// not 0 when the integrals come with symmetry data) and the JSym2E of the
// options: JSym2E as it stands with symmetry data, 0 without them; Line the
// log's line on it, "" for a JSym2E other than 1 to 3 with symmetry data
// (which the driver refuses: "Illegal value of JSym2E in UHFOpn.").
struct IntSym {
  int4 JSym2E = 0;
  std::string Line;
};
IntSym intsym(int4 IBF30, int4 JSym2E);

}  // namespace mrv
