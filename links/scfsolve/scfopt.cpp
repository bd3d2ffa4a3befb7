/*
 * Turns the link's integer options and four job switches into one SCFOpt. Where an option is 0 it
 * takes that option's default, and packed decimal options are split into their digits. It then
 * runs the validity checks in a fixed order and keeps only the first refusal in Err and ErrIOp,
 * but still returns the filled struct, so the caller must test ErrIOp. intsym separately picks how
 * integral symmetry is used and the log line for it.
 */
#include "scfopt.h"

#include <cmath>

#include "morvane/iops/l502.h"
#include "util/base/digit.h"
#include "util/print/fmtnum.h"
#include "util/scf/scfacc.h"

namespace mrv {

SCFOpt scfopt(const IOpRec& IOp, const SCFSw& Sw) {
  SCFOpt o;

  // Switch 22 gives ROHF for a closed or open shell; IOp(28) = 1 gives ROHF only with switch 1
  // set. Closed below depends on RO, so RO must come first.
  o.RO = (Sw.Sw22 == 1 && (Sw.Sw1 == 0 || Sw.Sw1 == 1)) || (IOp(l502::Restr) == 1 && Sw.Sw1 == 1);
  o.Closed = !o.RO && Sw.Sw1 == 0 && Sw.Sw22 == 0 && IOp(l502::Unrestr) != 1;
  o.RComp = o.Closed && IOp(12) == 1;

  o.Direct = digit(IOp(l502::Fock), 0) >= 2;
  // The modulo keeps four digits of what digits returns from the tens digit on.
  o.ICntrl = digits(IOp(l502::Fock), 1) % 10000;
  o.IncDig = digits(IOp(l502::Fock), 5);
  o.PrtDir = o.Direct && IOp(lall::Print) > 0;

  o.SPCut = IOp(32) == 1;
  // Single-point cutoffs replace only the default of IOp(6); an explicit IOp(6) still goes through
  // scfacc, whose 0 result is refused below.
  o.CrRMS = (o.SPCut && IOp(l502::Conver) == 0) ? 1.0e-4 : scfacc(IOp(l502::Conver));
  o.CrE = o.SPCut ? 0.5 * o.CrRMS : 0.0;
  o.MaxRule = IOp(41) == 0 ? 2 : IOp(41);
  // With the default MaxRule 2 and CrRMS 1e-8, CrMax is 1e-6.
  if (o.MaxRule >= 1)
    o.CrMax = std::pow(10.0, o.MaxRule) * o.CrRMS;
  else if (o.MaxRule == -1)
    o.CrMax = o.CrRMS;
  else if (o.MaxRule == -2)
    o.CrMax = 100.0;
  else
    o.CrMax = 0.0;  // refused below
  o.MaxCyc = IOp(l502::MaxCyc) > 0 ? IOp(l502::MaxCyc) : 64;

  o.VShift = IOp(l502::Shift);
  o.GoOn = IOp(13);
  o.Annil = digit(IOp(14), 0);
  o.StopJ = digit(IOp(14), 1) == 1;
  const int4 sym = digit(IOp(15), 1);
  // Dropping symmetry (switch 26 or tens digit 2 or more) takes precedence over asking for it.
  o.OrbSym = (Sw.Sw26 != 0 || sym >= 2) ? -1 : (sym == 1 || digit(IOp(15), 0) >= 2) ? 1 : 0;
  o.KeepOcc = digit(IOp(15), 2) == 1;
  o.DiagCh = IOp(16) == 0 ? 1 : IOp(16);
  o.Renorm = digit(IOp(17), 2);
  o.JSym2E = digit(IOp(17), 1) == 0 ? 3 : digit(IOp(17), 1);
  // The units digit takes the sign of IOp(19), so a negative option keeps its negative meaning.
  o.IntTyp = IOp(l502::IntStore) < 0 ? -digit(IOp(l502::IntStore), 0) : digit(IOp(l502::IntStore), 0);
  o.IntKeep = digits(IOp(l502::IntStore), 1);
  o.Final = IOp(l502::Final) == 1;
  // DIIS is off only for an explicit 1; with DIIS on, Extrap is forced to 2.
  o.IDIIS = IOp(l502::DIIS) == 0 ? (o.RO ? 2 : 3) : IOp(l502::DIIS);
  o.DIIS = o.IDIIS != 1;
  o.Extrap = o.DIIS ? 2 : IOp(11);
  o.NoMem = IOp(29);
  o.SymFin = IOp(30) != 0 ? IOp(30) : Sw.Sw26 != 0 ? 2 : 1;
  o.IPrint = IOp(34) != 0 ? 3 : IOp(lall::Print);
  o.UnitS = IOp(l502::UnitS) == 1;
  o.OrbWin = IOp(l502::Window);
  o.ChkOrb = IOp(36) == 1 || (IOp(36) == 0 && o.Direct);
  // IOp(37) below -1 must come after this line, because it overrides what this line sets.
  o.Incr = (o.IncDig == 0 && o.Direct) || o.IncDig == 2;
  o.Period = 20;
  if (IOp(37) > 0) o.Period = IOp(37);
  if (IOp(37) == -1) o.Period = 2;
  if (IOp(37) < -1) o.Incr = false;
  o.IncMem = IOp(37) > 0 || o.IncDig == 2;
  o.IAcc = IOp(38) == 0 ? 1 : IOp(38);
  o.DIISCtl = IOp(39);
  const bool solv = digits(IOp(l502::Solvent), 0) % 10000 != 0;
  o.FldUp = digits(IOp(l502::Solvent), 4);
  o.ISolv = solv ? digit(IOp(l502::Solvent), 3) : IOp(53) != 0 ? 2 : 0;
  // SCI-PCM needs the low four digits to be exactly 1000; any other nonzero value, or IOp(53), is
  // refused as another model.
  o.Sci = digits(IOp(l502::Solvent), 0) % 10000 == 1000 && IOp(53) == 0;
  if (o.Sci) {
    o.SciEps = IOp(l502::SciEps) / 1.0e4;
    o.SciIso = IOp(l502::SciIso) / 1.0e8;
    o.SciRead = IOp(l502::SciRead) == 1;
    // IOp(75) values 1 to 4 become modes 0 to 3, and 0 becomes -1, meaning the mode is chosen by
    // the free memory.
    o.SciMem = IOp(75) - 1;
    o.SciGas = IOp(l502::SciGas) == 1;
  }
  o.CGSparse = IOp(49);
  o.NSave = IOp(52) == -1 ? 0 : IOp(52);
  o.T0 = IOp(70) == 0 ? (o.IDIIS >= 3 ? 3000.0 : 0.0) : IOp(70) == -1 ? 1.0e6 : IOp(70);
  o.AnnCyc = IOp(71) == 0 ? 10 : IOp(71) == -1 ? 1000000 : IOp(71);
  // The stored size is one more than the option, so the DIIS default of 20 gives 21.
  o.MaxDIIS = ((IOp(83) == 0 && o.DIIS) ? 20 : IOp(83)) + 1;

  // The refusals, the first in the order of the link's checks.
  auto refuse = [&o](int4 K, const std::string& Msg) {
    // Only the first call that fires is kept, so the order of the checks below decides which error
    // is reported.
    if (o.ErrIOp != 0) return;
    o.ErrIOp = K;
    o.Err = Msg;
  };
  if (o.CrRMS == 0.0)
    refuse(6, IOp(l502::Conver) < 0
                  ? "Illegal SCF convergence criterion IOp(6)=" + std::to_string(IOp(l502::Conver)) + "."
                  : "Illegal SCF convergence criterion 10**(-" + std::to_string(IOp(l502::Conver)) + ").");
  if (o.OrbWin < 0 || o.OrbWin > 2)
    refuse(8, "Illegal orbital window IOp(8)=" + std::to_string(IOp(l502::Window)) + ".");
  if (o.MaxRule < -2) refuse(41, "Unrecognized value for IOp(41)=" + fmtI(IOp(41), 12) + ".");
  // Fun and Grid are copied even when getdft refuses them.
  const DFTSet d = getdft({IOp(51), IOp(l502::Grid), IOp(l502::Functional), IOp(45), IOp(46), IOp(47), IOp(25)});
  o.Fun = d.Fun;
  o.Grid = d.Grid;
  if (d.ErrIOp != 0) refuse(d.ErrIOp, d.Err);
  if (digit(o.CGSparse, 0) == 2) refuse(49, "Conjugate-gradient SCF is not available in this build.");
  if (digit(o.CGSparse, 1) == 2) refuse(49, "Linear-scaling sparse storage is not available in this build.");
  // Switch 4 makes any mode 1 (MolDef).
  if ((o.IAcc < 1 || o.IAcc > 5) && Sw.Sw4 != 1) refuse(38, "Illegal IOp(38)=" + fmtI(o.IAcc, 12) + ".");
  if ((solv || IOp(53) != 0) && !o.Sci)
    refuse(40, "Solvation models other than SCI-PCM are not available in this build: the solvent field of this "
                   "build is SCI-PCM, asked for by the keyword IsoSolv (or IOp(502/40=1000)).");
  if (o.Sci && (IOp(l502::SciRead) < 0 || IOp(l502::SciRead) > 1))
    refuse(74,
           "Illegal IOp(74)=" + std::to_string(IOp(l502::SciRead)) + ": 1 reads the reaction-field line, 0 does not.");
  if (o.Sci && (IOp(75) < 0 || IOp(75) > 4))
    refuse(75, "Illegal IOp(75)=" + std::to_string(IOp(75)) +
                   ": the SCI-PCM memory mode is 0 (by the free memory) or 1 to 4 (modes 0 to 3).");
  if (o.Sci && (IOp(l502::SciGas) < 0 || IOp(l502::SciGas) > 1))
    refuse(76,
           "Illegal IOp(76)=" + std::to_string(IOp(l502::SciGas)) + ": 1 asks for a gas-phase SCF first, 0 does not.");
  // The struct is returned whole, even after a refusal.
  return o;
}

IntSym intsym(int4 IBF30, int4 JSym2E) {
  if (IBF30 == 0) return {0, " Two-electron integral symmetry not used."};
  switch (JSym2E) {
    case 1:
      return {1, " Two-electron integral symmetry used by symmetrizing Fock matrices."};
    case 2:
      return {2, " Two-electron integrals replicated using symmetry."};
    case 3:
      return {3, " Integral symmetry usage will be decided dynamically."};
    default:
      // A value outside 1 to 3 keeps its number and gets an empty line, which is how the caller
      // recognises it.
      return {JSym2E, ""};
  }
}

}  // namespace mrv
