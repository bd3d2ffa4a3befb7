/*
 * Checks scfopt, which decodes an IOp record and the wavefunction switches into an SCFOpt, and
 * intsym, which settles the use of two-electron integral symmetry. Each case of the first test
 * starts from single(), the options of a closed-shell single point. It edits the fields that the
 * case's options change and compares both records as text from show(), so a failure prints the
 * lines that differ. A refusal is checked by its option word and the message of the first failing
 * check, and the cases with two bad words fix the order of those checks. The second test pins
 * intsym's JSym2E and printed line for each symmetry flag and setting.
 */
#include "scfopt.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace mrv {
namespace {

// Every field, one to a line, so that a failure names what differs (reals
// to 12 digits).
std::string show(const SCFOpt& o) {
  std::ostringstream s;
  s.precision(12);
  // Some labels name the option word rather than the field (IOp41 for MaxRule, IOp13 for GoOn).
  // The six SCI-PCM fields share one line, and the functional is compared only by Name and
  // ExxFrac.
  s << "RO " << o.RO << "\nClosed " << o.Closed << "\nRComp " << o.RComp << "\nDirect " << o.Direct << "\nICntrl "
    << o.ICntrl << "\nIncDig " << o.IncDig << "\nPrtDir " << o.PrtDir << "\nSPCut " << o.SPCut << "\nCrRMS " << o.CrRMS
    << "\nCrE " << o.CrE << "\nIOp41 " << o.MaxRule << "\nCrMax " << o.CrMax << "\nMaxCyc " << o.MaxCyc << "\nVShift "
    << o.VShift << "\nIOp11 " << o.Extrap << "\nIOp13 " << o.GoOn << "\nIOp14u " << o.Annil << "\nStopJ " << o.StopJ << "\nOrbSym " << o.OrbSym << "\nIOp30 " << o.SymFin
    << "\nIOp16 " << o.DiagCh << "\nIOp17h " << o.Renorm << "\nJSym2E " << o.JSym2E << "\nIntTyp " << o.IntTyp
    << "\nIntKeep " << o.IntKeep << "\nFinal " << o.Final << "\nIDIIS " << o.IDIIS << "\nDIIS " << o.DIIS << "\nIOp29 "
    << o.NoMem << "\nIPrint " << o.IPrint << "\nUnitS " << o.UnitS << "\nOrbWin " << o.OrbWin << "\nChkOrb " << o.ChkOrb << "\nPeriod " << o.Period
    << "\nIncr " << o.Incr << "\nIncMem " << o.IncMem << "\nIAcc " << o.IAcc << "\nIOp39 " << o.DIISCtl << "\nFldUp "
    << o.FldUp << "\nISolv " << o.ISolv << "\nSci " << o.Sci << " " << o.SciEps << " " << o.SciIso << " " << o.SciRead << " " << o.SciMem << " " << o.SciGas << "\nIOp49 " << o.CGSparse << "\nIOp52 " << o.NSave << "\nT0 " << o.T0
    << "\nIOp71 " << o.AnnCyc << "\nMaxDIIS " << o.MaxDIIS << "\nFun " << o.Fun.Name << "\nExx " << o.Fun.ExxFrac
    << "\nGrid " << o.Grid << "\nErr " << o.Err << "\nErrIOp " << o.ErrIOp << "\n";
  return s.str();
}

// The options of a single point's route (IOp(5) = 2, the rest 0) on a
// closed shell.
SCFOpt single() {
  SCFOpt o;
  // DefGrid is what a zero IOp(42) decodes to; the PBE0 case shows a nonzero grid replacing it.
  o.Grid = DefGrid;
  o.RO = false;
  o.Closed = true;
  o.RComp = false;
  o.Direct = true;
  o.ICntrl = 0;
  o.IncDig = 0;
  o.PrtDir = false;
  o.SPCut = false;
  // A zero IOp(6) gives 10**-8 for CrRMS, and MaxRule 2 puts CrMax 100 times higher, at 1e-6.
  o.CrRMS = 1e-8;
  o.CrE = 0.0;
  o.MaxRule = 2;
  o.CrMax = 1e-6;
  o.MaxCyc = 64;
  o.VShift = 0;
  // With DIIS on, IOp(11) = 1 leaves Extrap at 2; only the no-DIIS case takes Extrap 1.
  o.Extrap = 2;
  o.GoOn = 0;
  o.Annil = 0;
  o.OrbSym = 0;
  o.SymFin = 1;
  o.DiagCh = 1;
  o.Renorm = 0;
  o.JSym2E = 3;
  o.IntTyp = 0;
  o.IntKeep = 0;
  o.Final = false;
  // IDIIS 3 is the closed-shell value: ROHF decodes to 2 and IOp(22) = 1 to 1, which also turns
  // DIIS off.
  o.IDIIS = 3;
  o.DIIS = true;
  o.NoMem = 0;
  o.IPrint = 0;
  o.UnitS = false;
  o.ChkOrb = true;
  o.Period = 20;
  o.Incr = true;
  o.IncMem = false;
  o.IAcc = 1;
  o.DIISCtl = 0;
  o.FldUp = 0;
  o.ISolv = 0;
  o.CGSparse = 0;
  o.NSave = 0;
  // T0 drops to 0 under ROHF or without DIIS; IOp(70) = -1 makes it 1e6 and a positive IOp(70)
  // gives itself.
  o.T0 = 3000.0;
  o.AnnCyc = 10;
  // IOp(83) = 5 decodes to 6, one above the word.
  o.MaxDIIS = 21;
  o.Err = "";
  o.ErrIOp = 0;
  return o;
}

// IOp(5) = 1, stored integrals: no orbital check and no incremental
// formation, which follow a direct SCF.
void notdirect(SCFOpt& o) {
  // Only these three fields change, so a case with IOp(5) = 1 applies this before its other edits.
  o.Direct = false;
  o.ChkOrb = false;
  o.Incr = false;
}

// Any IOp(40) model but 1, any nonzero lower digits of IOp(40), and IOp(53) all give this text,
// always reported under IOp(40).
constexpr const char* NoSolv =
    "Solvation models other than SCI-PCM are not available in this build: the solvent field of this build is SCI-PCM, asked for by the keyword IsoSolv (or IOp(502/40=1000)).";

void refused(SCFOpt& o, int4 k, const std::string& msg) {
  // A refusal records only the first failing word and its text. The fields decoded before and
  // after it keep their values, so the edits also set those.
  o.ErrIOp = k;
  o.Err = msg;
}

// The refusal of a density-functional option that carries no setting.
std::string dft(int4 k, int4 v) {
  // IOp(51), (45), (46), (47) and (25) are each refused with this text, built from the word's
  // number and value.
  return "IOp(" + std::to_string(k) + ")=" + std::to_string(v) + " is no density-functional setting of this build.";
}

// Each option against what it decodes to on the single point's route
// (every other field as there), the switches of the wavefunction, and the
// refusals with the text the link prints (the first in the order of its
// checks).
TEST(SCFOpt, DecodesEachOption) {
  using Set = std::vector<std::pair<int, int4>>;
  // The case's name for the failure trace, its option words as (word, value) pairs, the switches,
  // and the edit that turns single() into what scfopt must return.
  const struct {
    const char* what;
    Set iops;
    SCFSw sw;
    std::function<void(SCFOpt&)> edit;  // from single()
  } cases[] = {
      {"the single point's route", {}, {}, [](SCFOpt&) {}},
      // Wavefunction.
      {"open shell: unrestricted", {}, {.Sw1 = 1}, [](SCFOpt& o) { o.Closed = false; }},
      {"route keyword UHF on a closed shell", {{27, 1}}, {}, [](SCFOpt& o) { o.Closed = false; }},
      {"route keyword RHF on an open shell",
       {{28, 1}},
       {.Sw1 = 1},
       [](SCFOpt& o) {
         // RHF on an open shell decodes as ROHF, the same four fields that switch 22 sets.
         o.Closed = false;
         o.RO = true;
         o.IDIIS = 2;
         o.T0 = 0.0;
       }},
      {"route keyword RHF on a closed shell", {{28, 1}}, {}, [](SCFOpt&) {}},
      {"ROHF, closed shell",
       {},
       {.Sw22 = 1},
       [](SCFOpt& o) {
         // Switch 22 gives ROHF with switch 1 at 0 or 1; with switch 1 at 2 it gives only the
         // unrestricted case.
         o.Closed = false;
         o.RO = true;
         o.IDIIS = 2;
         o.T0 = 0.0;
       }},
      {"ROHF, open shell",
       {},
       {.Sw1 = 1, .Sw22 = 1},
       [](SCFOpt& o) {
         o.Closed = false;
         o.RO = true;
         o.IDIIS = 2;
         o.T0 = 0.0;
       }},
      {"switch 22 beside switch 1 = 2", {}, {.Sw1 = 2, .Sw22 = 1}, [](SCFOpt& o) { o.Closed = false; }},
      {"RComp", {{12, 1}}, {}, [](SCFOpt& o) { o.RComp = true; }},
      {"RComp only for a closed shell", {{12, 1}}, {.Sw1 = 1}, [](SCFOpt& o) { o.Closed = false; }},
      // IOp(5).
      {"IOp(5): control word and incremental digit",
       {{5, 1234562}},
       {},
       [](SCFOpt& o) {
         // 1234562 decodes as units digit 2 (still direct), then the next four digits, 3456, into
         // ICntrl, then the digits above, 12, into IncDig. An IncDig of 12 or 1 turns incremental
         // formation off.
         o.ICntrl = 3456;
         o.IncDig = 12;
         o.Incr = false;
       }},
      {"IOp(5): incremental formation off",
       {{5, 100002}},
       {},
       [](SCFOpt& o) {
         // 100002 has ICntrl 0 and IncDig 1.
         o.IncDig = 1;
         o.Incr = false;
       }},
      {"IOp(5): incremental formation asked for",
       {{5, 200002}},
       {},
       [](SCFOpt& o) {
         // IncDig 2 keeps Incr on and adds IncMem. A negative IOp(5) such as -12 decodes as 12
         // would: direct, with ICntrl 1.
         o.IncDig = 2;
         o.IncMem = true;
       }},
      {"IOp(5): the digits of a negative value", {{5, -12}}, {}, [](SCFOpt& o) { o.ICntrl = 1; }},
      {"IOp(5): not direct", {{5, 1}}, {}, [](SCFOpt& o) { notdirect(o); }},
      // Criteria.
      {"IOp(6)",
       {{6, 5}},
       {},
       [](SCFOpt& o) {
         // IOp(6) = n gives CrRMS 10**-n, and the default MaxRule 2 puts CrMax at 100 times that:
         // 5 gives 1e-5 and 1e-3.
         o.CrRMS = 1e-5;
         o.CrMax = 1e-3;
       }},
      {"IOp(6) = 20",
       {{6, 20}},
       {},
       [](SCFOpt& o) {
         // 20 is the largest accepted value; 21 and any negative value are refused.
         o.CrRMS = 1e-20;
         o.CrMax = 1e-18;
       }},
      {"IOp(6) = 21",
       {{6, 21}},
       {},
       [](SCFOpt& o) {
         // A refused criterion zeroes both CrRMS and CrMax.
         o.CrRMS = o.CrMax = 0.0;
         refused(o, 6, "Illegal SCF convergence criterion 10**(-21).");
       }},
      {"IOp(6) negative",
       {{6, -1}},
       {},
       [](SCFOpt& o) {
         o.CrRMS = o.CrMax = 0.0;
         refused(o, 6, "Illegal SCF convergence criterion IOp(6)=-1.");
       }},
      {"IOp(32): single-point cutoffs",
       {{32, 1}},
       {},
       [](SCFOpt& o) {
         // Single-point cutoffs with IOp(6) at 0 take n = 4: CrRMS 1e-4, CrE half of it at 5e-5,
         // and CrMax 100 times it at 1e-2.
         o.SPCut = true;
         o.CrRMS = 1e-4;
         o.CrE = 5e-5;
         o.CrMax = 1e-2;
       }},
      {"IOp(32) with IOp(6)",
       {{32, 1}, {6, 7}},
       {},
       [](SCFOpt& o) {
         // With IOp(6) = 7 the same rule gives 1e-7, 5e-8 and 1e-5.
         o.SPCut = true;
         o.CrRMS = 1e-7;
         o.CrE = 5e-8;
         o.CrMax = 1e-5;
       }},
      {"IOp(41) = 3",
       {{41, 3}},
       {},
       [](SCFOpt& o) {
         // MaxRule 3 puts CrMax 1000 times CrRMS: 1e-8 becomes 1e-5.
         o.MaxRule = 3;
         o.CrMax = 1e-5;
       }},
      {"IOp(41) = -1",
       {{41, -1}},
       {},
       [](SCFOpt& o) {
         // -1 sets CrMax equal to CrRMS.
         o.MaxRule = -1;
         o.CrMax = 1e-8;
       }},
      {"IOp(41) = -2",
       {{41, -2}},
       {},
       [](SCFOpt& o) {
         // -2 gives a fixed CrMax of 100.0.
         o.MaxRule = -2;
         o.CrMax = 100.0;
       }},
      {"IOp(41) = -3",
       {{41, -3}},
       {},
       [](SCFOpt& o) {
         // The refused value is right-aligned in twelve columns, two characters of which are "-3".
         // CrMax is zeroed.
         o.MaxRule = -3;
         o.CrMax = 0.0;
         refused(o, 41, "Unrecognized value for IOp(41)=          -3.");
       }},
      {"IOp(7)", {{7, 99}}, {}, [](SCFOpt& o) { o.MaxCyc = 99; }},
      {"IOp(7) negative", {{7, -3}}, {}, [](SCFOpt&) {}},
      // The cycle.
      {"IOp(10)", {{10, 250}}, {}, [](SCFOpt& o) { o.VShift = 250; }},
      {"IOp(11) with DIIS", {{11, 1}}, {}, [](SCFOpt&) {}},
      {"IOp(22) = 1: no DIIS, IOp(11)",
       {{22, 1}, {11, 1}},
       {},
       [](SCFOpt& o) {
         // IOp(22) = 1 turns DIIS off. Only then does IOp(11) = 1 take Extrap to 1, with T0 at 0
         // and MaxDIIS at 1.
         o.IDIIS = 1;
         o.DIIS = false;
         o.Extrap = 1;
         o.T0 = 0.0;
         o.MaxDIIS = 1;
       }},
      {"IOp(22) = 4", {{22, 4}}, {}, [](SCFOpt& o) { o.IDIIS = 4; }},
      {"IOp(13)", {{13, 1}}, {}, [](SCFOpt& o) { o.GoOn = 1; }},
      {"IOp(14) units digit", {{14, 23}}, {}, [](SCFOpt& o) { o.Annil = 3; }},
      {"IOp(14) tens digit 1: stop after J", {{14, 12}}, {}, [](SCFOpt& o) { o.Annil = 2, o.StopJ = true; }},
      {"IOp(15) = 1", {{15, 1}}, {}, [](SCFOpt&) {}},
      {"IOp(15) = 2", {{15, 2}}, {}, [](SCFOpt& o) { o.OrbSym = 1; }},
      {"IOp(15) = 10", {{15, 10}}, {}, [](SCFOpt& o) { o.OrbSym = 1; }},
      {"IOp(15) = 22", {{15, 22}}, {}, [](SCFOpt& o) { o.OrbSym = -1; }},
      {"switch 26", {{15, 10}}, {.Sw26 = 1}, [](SCFOpt& o) { o.OrbSym = -1, o.SymFin = 2; }},
      {"IOp(30) = 2", {{30, 2}}, {}, [](SCFOpt& o) { o.SymFin = 2; }},
      {"IOp(30) = 1 with switch 26", {{30, 1}}, {.Sw26 = 1}, [](SCFOpt& o) { o.OrbSym = -1; }},
      {"IOp(16)", {{16, -4}}, {}, [](SCFOpt& o) { o.DiagCh = -4; }},
      {"IOp(17) hundreds digit",
       {{17, 210}},
       {},
       [](SCFOpt& o) {
         // The hundreds digit of IOp(17) goes to Renorm and the tens digit to JSym2E. A tens digit
         // of 0 keeps the default 3, and the units digit (5 in 105) sets nothing.
         o.Renorm = 2;
         o.JSym2E = 1;
       }},
      {"IOp(17) tens digit 2", {{17, 20}}, {}, [](SCFOpt& o) { o.JSym2E = 2; }},
      {"IOp(17) tens digit 0", {{17, 105}}, {}, [](SCFOpt& o) { o.Renorm = 1; }},
      // Refused only with integral symmetry data (intsym).
      {"IOp(17) tens digit 7", {{17, 70}}, {}, [](SCFOpt& o) { o.JSym2E = 7; }},
      {"IOp(19) = 3", {{19, 3}}, {}, [](SCFOpt& o) { o.IntTyp = 3; }},
      {"IOp(19) = 13",
       {{19, 13}},
       {},
       [](SCFOpt& o) {
         // The units digit of IOp(19) goes to IntTyp and the tens digit to IntKeep, so 20 gives
         // IntKeep 2 with IntTyp 0. A negative value goes whole into IntTyp.
         o.IntTyp = 3;
         o.IntKeep = 1;
       }},
      {"IOp(19) = 20", {{19, 20}}, {}, [](SCFOpt& o) { o.IntKeep = 2; }},
      {"IOp(19) negative", {{19, -1}}, {}, [](SCFOpt& o) { o.IntTyp = -1; }},
      {"IOp(20)", {{20, 1}}, {}, [](SCFOpt& o) { o.Final = true; }},
      {"IOp(29)", {{29, 1}}, {}, [](SCFOpt& o) { o.NoMem = 1; }},
      {"IOp(33)",
       {{33, 2}},
       {},
       [](SCFOpt& o) {
         // IOp(33) = 2 sets IPrint 2 and PrtDir; IOp(34) = 1 instead gives IPrint 3.
         o.IPrint = 2;
         o.PrtDir = true;
       }},
      {"IOp(34)", {{34, 1}}, {}, [](SCFOpt& o) { o.IPrint = 3; }},
      {"IOp(35)", {{35, 1}}, {}, [](SCFOpt& o) { o.UnitS = true; }},
      {"IOp(8) = 2: the chemical core frozen", {{8, 2}}, {}, [](SCFOpt& o) { o.OrbWin = 2; }},
      {"IOp(8) = 3",
       {{8, 3}},
       {},
       [](SCFOpt& o) {
         // The refused window is still stored in OrbWin.
         o.OrbWin = 3;
         refused(o, 8, "Illegal orbital window IOp(8)=3.");
       }},
      {"IOp(36) = 2", {{36, 2}}, {}, [](SCFOpt& o) { o.ChkOrb = false; }},
      {"IOp(37) = 5",
       {{37, 5}},
       {},
       [](SCFOpt& o) {
         // A positive IOp(37) is the period and also sets IncMem. -1 gives period 2, and -2 turns
         // incremental formation off.
         o.Period = 5;
         o.IncMem = true;
       }},
      {"IOp(37) = -1", {{37, -1}}, {}, [](SCFOpt& o) { o.Period = 2; }},
      {"IOp(37) = -2", {{37, -2}}, {}, [](SCFOpt& o) { o.Incr = false; }},
      {"IOp(38) = 4", {{38, 4}}, {}, [](SCFOpt& o) { o.IAcc = 4; }},
      {"IOp(38) = 6",
       {{38, 6}},
       {},
       [](SCFOpt& o) {
         // 6 is refused unless switch 4 is set; with switch 4 only IAcc changes.
         o.IAcc = 6;
         refused(o, 38, "Illegal IOp(38)=           6.");
       }},
      {"IOp(38) = -1",
       {{38, -1}},
       {},
       [](SCFOpt& o) {
         o.IAcc = -1;
         refused(o, 38, "Illegal IOp(38)=          -1.");
       }},
      {"IOp(38) = 6 with switch 4", {{38, 6}}, {.Sw4 = 1}, [](SCFOpt& o) { o.IAcc = 6; }},
      {"IOp(39)", {{39, 3}}, {}, [](SCFOpt& o) { o.DIISCtl = 3; }},
      {"IOp(40): field update alone", {{40, 20000}}, {}, [](SCFOpt& o) { o.FldUp = 2; }},
      {"IOp(40): a model",
       {{40, 12000}},
       {},
       [](SCFOpt& o) {
         // 12000 decodes as ten-thousands digit 1 into FldUp and thousands digit 2 into ISolv.
         // Model 2 is not SCI-PCM, so it is refused.
         o.FldUp = 1;
         o.ISolv = 2;
         refused(o, 40, NoSolv);
       }},
      {"IOp(40): model 3",
       {{40, 3000}},
       {},
       [](SCFOpt& o) {
         o.ISolv = 3;
         refused(o, 40, NoSolv);
       }},
      {"IOp(40): lower digits", {{40, 5}}, {}, [](SCFOpt& o) { refused(o, 40, NoSolv); }},
      {"IOp(40): SCI-PCM with its settings",
       {{40, 1000}, {72, 784000}, {73, 50000}},
       {},
       [](SCFOpt& o) {
         // SCI-PCM is model 1. IOp(72) is the dielectric constant times 10**4 (784000 gives 78.4),
         // and IOp(73) the isodensity value times 10**8 (50000 gives 0.0005).
         o.ISolv = 1;
         o.Sci = true;
         o.SciEps = 78.4;
         o.SciIso = 0.0005;
       }},
      {"IOp(40): SCI-PCM with the input line, a memory mode and the gas phase first",
       {{40, 1000}, {72, 0}, {74, 1}, {75, 3}, {76, 1}},
       {},
       [](SCFOpt& o) {
         // IOp(72) = 0 leaves SciEps at its default. IOp(75) is one above the memory mode, so 3
         // gives 2.
         o.ISolv = 1;
         o.Sci = true;
         o.SciRead = true;
         o.SciMem = 2;
         o.SciGas = true;
       }},
      {"IOp(40): SCI-PCM with memory mode 0",
       {{40, 1000}, {75, 1}},
       {},
       [](SCFOpt& o) {
         // IOp(75) = 1 gives memory mode 0.
         o.ISolv = 1;
         o.Sci = true;
         o.SciMem = 0;
       }},
      {"IOp(75) outside its range",
       {{40, 1000}, {75, 5}},
       {},
       [](SCFOpt& o) {
         o.ISolv = 1;
         o.Sci = true;
         // 5 is stored as mode 4 but refused, since only 1 to 4 are accepted.
         o.SciMem = 4;
         refused(o, 75,
                 "Illegal IOp(75)=5: the SCI-PCM memory mode is 0 (by the free memory) or 1 to 4 (modes 0 to 3).");
       }},
      {"IOp(74) and IOp(76) outside their ranges",
       {{40, 1000}, {74, 2}, {76, -1}},
       {},
       [](SCFOpt& o) {
         // With two bad words only IOp(74) is reported, and neither SciRead nor SciGas is set.
         o.ISolv = 1;
         o.Sci = true;
         refused(o, 74, "Illegal IOp(74)=2: 1 reads the reaction-field line, 0 does not.");
       }},
      {"IOp(40): SCI-PCM and a field update",
       {{40, 21000}},
       {},
       [](SCFOpt& o) {
         // 21000 combines field update 2 with SCI-PCM without a refusal.
         o.ISolv = 1;
         o.FldUp = 2;
         o.Sci = true;
       }},
      {"IOp(40): SCI-PCM with IOp(53)",
       {{40, 1000}, {53, 1}},
       {},
       [](SCFOpt& o) {
         // With IOp(53) the model stays 1 but Sci is not set, and the job is refused under
         // IOp(40).
         o.ISolv = 1;
         refused(o, 40, NoSolv);
       }},
      {"IOp(53)",
       {{53, 1}},
       {},
       [](SCFOpt& o) {
         // IOp(53) alone decodes to model 2.
         o.ISolv = 2;
         refused(o, 40, NoSolv);
       }},
      // The options of the density functional, each refused by name.
      {"IOp(44) unknown",
       {{44, 402}},
       {},
       [](SCFOpt& o) { refused(o, 44, "Unrecognized density functional IOp(44)=402."); }},
      {"IOp(44) = 1", {{44, 1}}, {}, [](SCFOpt& o) { o.Fun = xcfun("SVWN"); }},
      {"IOp(44) = 3", {{44, 3}}, {}, [](SCFOpt& o) { o.Fun = xcfun("B3LYP"); }},
      {"IOp(44) = 5, IOp(42) = 150974",
       {{44, 5}, {42, 150974}},
       {},
       [](SCFOpt& o) {
         // Functionals 1, 3 and 5 are named (SVWN, B3LYP, PBE0); 6 and 402 are refused.
         o.Fun = xcfun("PBE0");
         o.Grid = 150974;
       }},
      {"IOp(44) = 6", {{44, 6}}, {}, [](SCFOpt& o) { refused(o, 44, "Unrecognized density functional IOp(44)=6."); }},
      {"IOp(51)", {{51, 1}}, {}, [](SCFOpt& o) { refused(o, 51, dft(51, 1)); }},
      {"IOp(42) negative",
       {{42, -2}},
       {},
       [](SCFOpt& o) {
         // The refused grid is still stored in Grid.
         o.Grid = -2;
         refused(o, 42, "Illegal integration grid IOp(42)=-2.");
       }},
      {"IOp(42) without radial shells",
       {{42, 302}},
       {},
       [](SCFOpt& o) {
         o.Grid = 302;
         refused(o, 42, "Illegal integration grid IOp(42)=302.");
       }},
      {"IOp(45)", {{45, 3}}, {}, [](SCFOpt& o) { refused(o, 45, dft(45, 3)); }},
      {"IOp(46)", {{46, 1000}}, {}, [](SCFOpt& o) { refused(o, 46, dft(46, 1000)); }},
      {"IOp(47)", {{47, 7}}, {}, [](SCFOpt& o) { refused(o, 47, dft(47, 7)); }},
      {"IOp(25)", {{25, 1}}, {}, [](SCFOpt& o) { refused(o, 25, dft(25, 1)); }},
      {"IOp(49) units digit",
       {{49, 2}},
       {},
       [](SCFOpt& o) {
         // The units digit of IOp(49) asks for conjugate-gradient SCF and the tens digit for
         // sparse storage. With both (22), the conjugate-gradient refusal comes first.
         o.CGSparse = 2;
         refused(o, 49, "Conjugate-gradient SCF is not available in this build.");
       }},
      {"IOp(49) tens digit",
       {{49, 20}},
       {},
       [](SCFOpt& o) {
         o.CGSparse = 20;
         refused(o, 49, "Linear-scaling sparse storage is not available in this build.");
       }},
      {"IOp(52) = -1", {{52, -1}}, {}, [](SCFOpt&) {}},
      {"IOp(52) = -2", {{52, -2}}, {}, [](SCFOpt& o) { o.NSave = -2; }},
      {"IOp(70) = -1", {{70, -1}}, {}, [](SCFOpt& o) { o.T0 = 1.0e6; }},
      {"IOp(70)", {{70, 500}}, {}, [](SCFOpt& o) { o.T0 = 500.0; }},
      {"IOp(71) = -1", {{71, -1}}, {}, [](SCFOpt& o) { o.AnnCyc = 1000000; }},
      {"IOp(71)", {{71, 7}}, {}, [](SCFOpt& o) { o.AnnCyc = 7; }},
      {"IOp(83)", {{83, 5}}, {}, [](SCFOpt& o) { o.MaxDIIS = 6; }},
      // Two refusals: the first of the link's checks.
      {"IOp(6) before IOp(5)",
       {{6, 30}, {5, 1}},
       {},
       [](SCFOpt& o) {
         // 30 is refused although IOp(5) = 1 is still decoded into the three stored-integral
         // fields.
         notdirect(o);
         o.CrRMS = o.CrMax = 0.0;
         refused(o, 6, "Illegal SCF convergence criterion 10**(-30).");
       }},
      {"IOp(5) = 1 (stored integrals) with IOp(49)",
       {{5, 1}, {49, 2}},
       {},
       [](SCFOpt& o) {
         notdirect(o);
         o.CGSparse = 2;
         refused(o, 49, "Conjugate-gradient SCF is not available in this build.");
       }},
      {"IOp(41) before IOp(49)",
       {{41, -5}, {49, 22}},
       {},
       [](SCFOpt& o) {
         o.MaxRule = -5;
         o.CrMax = 0.0;
         // IOp(49) is decoded into CGSparse even though IOp(41)'s refusal is the one reported.
         o.CGSparse = 22;
         refused(o, 41, "Unrecognized value for IOp(41)=          -5.");
       }},
      {"IOp(49) before IOp(38)",
       {{49, 22}, {38, 7}},
       {},
       [](SCFOpt& o) {
         o.CGSparse = 22;
         // IAcc still takes 7, which would be refused by itself.
         o.IAcc = 7;
         refused(o, 49, "Conjugate-gradient SCF is not available in this build.");
       }},
      {"IOp(41) before the density functional",
       {{41, -4}, {44, 402}},
       {},
       [](SCFOpt& o) {
         // The expected record keeps single()'s default Fun.
         o.MaxRule = -4;
         o.CrMax = 0.0;
         refused(o, 41, "Unrecognized value for IOp(41)=          -4.");
       }},
      {"the density functional: IOp(51) first, IOp(25) last",
       {{25, 1}, {47, 2}, {51, 3}},
       {},
       [](SCFOpt& o) { refused(o, 51, dft(51, 3)); }},
      {"IOp(42) before IOp(44)",
       {{44, 9}, {42, 2}},
       {},
       [](SCFOpt& o) {
         // The grid check comes before IOp(44) = 9, and Fun keeps its default.
         o.Grid = 2;
         refused(o, 42, "Illegal integration grid IOp(42)=2.");
       }},
      {"the density functional before IOp(49)",
       {{25, 5}, {49, 2}},
       {},
       [](SCFOpt& o) {
         o.CGSparse = 2;
         refused(o, 25, dft(25, 5));
       }},
      {"IOp(38) before IOp(40)",
       {{38, 7}, {40, 1000}},
       {},
       [](SCFOpt& o) {
         // IOp(38) is checked before IOp(40), and the SCI-PCM fields are still set.
         o.IAcc = 7;
         o.ISolv = 1;
         o.Sci = true;
         refused(o, 38, "Illegal IOp(38)=           7.");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The record starts all zero, and IOp(5) = 2 makes it the single point's route. The case's
    // words are written after this, so a case that gives IOp(5) replaces the 2.
    IOpRec iop{};
    iop(5) = 2;
    for (const auto& [k, v] : c.iops) iop(k) = v;
    SCFOpt want = single();
    c.edit(want);
    // Comparing the text of both records shows each differing field by name instead of a bare
    // record mismatch.
    EXPECT_EQ(show(scfopt(iop, c.sw)), show(want));
  }
}

// The use of two-electron integral symmetry: as JSym2E says with symmetry
// data (/IBF/ word 30 not 0), refused ("") outside 1 to 3; without them not
// used (JSym2E 0), whatever JSym2E.
TEST(SCFOpt, IntegralSymmetry) {
  const struct {
    int4 ibf30, jsym, want;
    const char* line;
  } cases[] = {
      {0, 3, 0, " Two-electron integral symmetry not used."},
      {0, 7, 0, " Two-electron integral symmetry not used."},
      {1, 1, 1, " Two-electron integral symmetry used by symmetrizing Fock matrices."},
      {1, 2, 2, " Two-electron integrals replicated using symmetry."},
      {1, 3, 3, " Integral symmetry usage will be decided dynamically."},
      {-1, 3, 3, " Integral symmetry usage will be decided dynamically."},
      {1, 4, 4, ""},
      {1, 9, 9, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ibf30) + " " + std::to_string(c.jsym));
    // Any nonzero flag counts as symmetry data, -1 included; only 0 makes JSym2E 0.
    const IntSym s = intsym(c.ibf30, c.jsym);
    EXPECT_EQ(s.JSym2E, c.want);
    EXPECT_EQ(s.Line, c.line);
  }
}

}  // namespace
}  // namespace mrv
