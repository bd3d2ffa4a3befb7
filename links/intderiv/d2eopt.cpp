/*
 * Decodes the link's options word by word into a D2EOpt, keeping only the first refusal in Err so
 * the caller can end the run with one message. It also turns an algorithm number into its table
 * row: banner, Fock-derivative control word, Rys type window and refusal. Other helpers give the
 * default algorithm and derive the wavefunction type from two switches. The functions share no
 * state, but d2ealg needs IAlg and DoD2E as settled by d2eopt, ialdin and the caller.
 */
#include "d2eopt.h"

#include <algorithm>

#include "morvane/iops/l703.h"
#include "util/dft/getdft.h"
#include "util/print/fmtnum.h"

namespace mrv {

D2EOpt d2eopt(const IOpRec& IOp) {
  D2EOpt o;
  // Keeps only the first message: later checks still run but cannot overwrite it, so the earliest
  // failed option is the one reported.
  auto err = [&](const std::string& s) {
    if (o.Err.empty()) o.Err = s;
  };
  o.DerivMode = IOp(l703::Mode);
  o.DoD1 = o.DerivMode == 0 || o.DerivMode == 2;
  o.DoD2E = o.DerivMode == 1 || o.DerivMode == 2;
  // Any other value would run the steps and write neither record: a run
  // that stores nothing must not end as if it had.
  if (o.DerivMode < 0 || o.DerivMode > 2) err("Illegal IOp(10)=" + fmtI(o.DerivMode, 0) + ": 0, 1 or 2 is wanted.");
  o.IAlg = IOp(11);
  o.IZDen = IOp(l703::GenDen);
  // Only the units digit counts: IOp(13)=25 gives 5, which also sets Add3000; 0 becomes 1.
  o.IDenTy = IOp(l703::Density) % 10;
  if (o.IDenTy == 0) o.IDenTy = 1;
  o.Add3000 = o.IDenTy == 5;
  o.IState = IOp(l703::State) == 0 ? 1 : IOp(l703::State);
  // 0 is read as 11, so nuclear and field derivatives are both on by default; IOp(15)=10 gives
  // units 0 (no nuclear) and tens 1 (field).
  const int4 i15 = IOp(15) == 0 ? 11 : IOp(15);
  o.NucDer = i15 % 10 >= 1;
  o.FldDer = (i15 / 10) % 10 >= 1;
  // IOp(18)=1234 gives tens digit 3 here and hundreds digit 2 for ICutD2; higher digits are
  // dropped.
  o.ICutMd = (IOp(18) % 100) / 10;
  o.ICutD2 = (IOp(18) % 1000) / 100;
  o.QuadCtl = IOp(19);
  o.NoSym = IOp(30) != 0;
  o.IPrint = IOp(lall::Print);
  o.DebugLvl = IOp(34);
  o.FuncFlags = IOp(41);
  // Function flags with no explicit selection choose selection 3; a non-zero IOp(40) is kept as
  // given.
  o.QuartetSel = IOp(40) == 0 && o.FuncFlags != 0 ? 3 : IOp(40);
  o.FMMOff = IOp(63) != 0;
  o.WrDMat = IOp(l703::DerMat) == 1 || IOp(l703::DerMat) == 2;
  o.WrGTx = IOp(l703::DerMat) == 2;
  if (IOp(l703::DerMat) < 0 || IOp(l703::DerMat) > 2)
    err("Illegal IOp(20)=" + fmtI(IOp(l703::DerMat), 0) + ": 0, 1 or 2 is wanted.");
  // The density functional.
  const int4 code = IOp(l703::Functional), grid = IOp(l703::Grid);
  // Codes 1 to size(DFTNames) index DFTNames from 1; 0 leaves Fun empty (no functional).
  if (code < 0 || code > static_cast<int4>(std::size(DFTNames)))
    err("Unrecognized density functional IOp(60)=" + fmtI(code, 0) + ".");
  else if (code > 0)
    o.Fun = xcfun(DFTNames[code - 1]);
  // A non-zero grid needs a thousands part of at least 1 and a last-three-digit part of at least
  // 6: 5 fails (5/1000 is 0), 99590 passes (99 and 590).
  if (grid != 0 && (grid / 1000 < 1 || grid % 1000 < 6))
    err("Illegal integration grid IOp(61)=" + fmtI(grid, 0) + ".");
  o.Grid = grid == 0 ? DefGrid : grid;
  if (IOp(62) != 0) err("IOp(62)=" + fmtI(IOp(62), 0) + " is no density-functional setting of this build.");
  return o;
}

D2EAlg d2ealg(int4 IAlg, bool DoD2E, int4 IOp41, int4 IOp40, int4 ISCF, int4 MaxTyp) {
  D2EAlg a;
  // Rows that never call this keep LoTyp -1, which makes UsePhn false below.
  auto rys = [&](int4 v, int4 lo, int4 hi) {
    a.IRysV = v;
    a.LoTyp = lo;
    a.HiTyp = hi;
  };
  // Sets the control word and refuses the row for second derivatives, IOp(41), IOp(40) or ISCF
  // above 1.
  auto fofdir = [&](int4 ic) {
    a.ICntrl = ic;
    if (DoD2E || IOp41 != 0 || IOp40 != 0 || ISCF > 1) a.Stop = D2EAlg::Refuse::Illegal;
  };
  const bool vecbad = IOp41 != 0 || IOp40 != 0;
  switch (IAlg) {
    case 2:
      a.Banner = {" SPDF integral derivatives using scalar Rys method."};
      rys(1, 0, MaxTyp);
      break;
    case 3:
      a.Banner = {" DF integral derivatives using scalar Rys method."};
      rys(1, 2, MaxTyp);
      break;
    case 4:
      a.Banner = {" SPDF integral derivatives using old vector Rys method."};
      rys(2, 0, MaxTyp);
      if (vecbad) a.Stop = D2EAlg::Refuse::Illegal;
      break;
    case 5:
      a.Banner = {" DF integral derivatives using old vector Rys method."};
      rys(2, 2, MaxTyp);
      if (vecbad) a.Stop = D2EAlg::Refuse::Illegal;
      break;
    case 6:
      a.Banner = {" Integral derivatives from FoFDir, Rys(SPDF)."};
      fofdir(2121);
      break;
    case 8:
      a.Banner = {" Integral derivatives from FoFDir, HGP(SP) Rys(DF)."};
      fofdir(2124);
      break;
    case 10:
      a.Banner = {" Integral derivatives from FoFDir, HGP(SPD) Rys(F)."};
      a.Stop = D2EAlg::Refuse::Illegal;
      break;
    case 11:
      a.Banner = {" Integral derivatives from FoFDir, HGP(D) Rys(F)."};
      fofdir(2125);
      break;
    case 12:
      a.Banner = {" Integral derivatives from FoFDir, HGP(SPDF)."};
      fofdir(2122);
      break;
    case 13:
      a.Banner = {" Integral derivatives from FoFDir, HGP(DF)."};
      fofdir(2126);
      break;
    case 14:
      a.Banner = {" Integral derivatives from FoFDir, DIDAR(SPDF)."};
      a.ICntrl = 2127;
      break;
    case 15:
      a.Banner = {" Integral derivatives from FoFDir, DIDAR(DF)."};
      a.Stop = D2EAlg::Refuse::Lnk1e;
      // Its Fock-derivative step takes the quartets with a d or f shell
      // alone and the row has no Rys step for the others.
      a.Line = " IAlg=15 leaves the quartets of s and p shells to no step, so it gives no derivatives: IAlg 13 "
               "(the same with those quartets by the Rys step) or 14 (every quartet) computes them.";
      break;
    case 16:
      a.Banner = {" Integral derivatives from FoFDir,", " DIDAR(SPD) Scalar Rys(F)."};
      a.ICntrl = 2128;
      // The window starts at f shells: with MaxTyp 2, HiTyp becomes 3, so UsePhn (HiTyp <= MaxTyp)
      // is false.
      rys(1, 3, std::max(MaxTyp, 3));
      break;
    case 18:
      a.Banner = {" Integral derivatives from FoFDir,", " DIDAR(SPD) Vector Rys(F)."};
      a.ICntrl = 2128;
      rys(2, 3, std::max(MaxTyp, 3));
      break;
    default:
      a.Stop = D2EAlg::Refuse::Lnk1e;
      a.Line = " Unrecognized value for IAlg=" + fmtI(IAlg, 10) + ".";
      // Returns before the flags below, so UseOS, UsePhn and SPFast stay false.
      return a;
  }
  // Also true for the refused rows 10 and 15.
  a.UseOS = IAlg >= 6 && IAlg <= 18;
  a.UsePhn = a.LoTyp >= 0 && a.HiTyp <= MaxTyp;
  a.SPFast = IAlg == 3 || IAlg == 5 || IAlg == 11 || IAlg == 13;
  return a;
}

// Ignores every argument.
int4 ialdin(int4, bool, int4, int4, int4, int4) { return 2; }

int4 iscfsw(int4 Sw1, int4 Sw22, int4& IDenTy) {
  // A non-zero switch 1 wins over switch 22: Sw1=1, Sw22=3 gives 1 and leaves IDenTy alone.
  // Unknown switch-22 values give 0.
  if (Sw1 != 0) return Sw1;
  switch (Sw22) {
    case 1:
      return 1;
    case 2:
      return 4;
    case 3:
      IDenTy = -1;
      return 5;
    default:
      return 0;
  }
}

}  // namespace mrv
