// The options of link 703, the two-electron integral derivatives, and the
// table of its integral algorithms.
#pragma once

#include <string>
#include <vector>

#include "morvane/records.h"
#include "util/dft/caldft.h"

namespace mrv {

struct D2EOpt {
  int4 DerivMode = 0;    // IOp(10): 0 first, 1 second derivatives, 2 both
  bool DoD1 = true;      // IOp(10) 0 or 2
  bool DoD2E = false;    // IOp(10) 1 or 2
  int4 IAlg = 0;         // IOp(11); 0: the library's default (ialdin)
  int4 IZDen = 0;        // IOp(12): generalized density number, 0 none
  int4 IDenTy = 1;       // IOp(13) mod 10, 0 taken as 1
  bool Add3000 = false;  // IDenTy 5
  int4 IState = 1;       // IOp(14), 0 taken as 1
  bool NucDer = false;   // IOp(15) (0 taken as 11): units digit >= 1
  bool FldDer = false;   // tens digit >= 1
  int4 ICutMd = 0;       // IOp(18) tens digit
  int4 ICutD2 = 0;       // IOp(18) hundreds digit: the cutoff set of the second-derivative pass
  int4 QuadCtl = 0;      // IOp(19): control word of the quadrature
  bool NoSym = false;    // IOp(30) != 0
  int4 IPrint = 0;       // IOp(33)
  int4 DebugLvl = 0;     // IOp(34): debug print of the Rys step
  int4 QuartetSel = 0;   // IOp(40): quartet selection; 3 when IOp(41) != 0 and IOp(40) = 0
  int4 FuncFlags = 0;    // IOp(41): the function flags (record 566)
  bool FMMOff = false;   // IOp(63) != 0
  bool WrDMat = false;   // IOp(20) = 1 or 2: the derivative matrices 588, 589, 590 written
  bool WrGTx =
      false;  // IOp(20) = 2: and those of the CIS state's transition and relaxed difference densities (668, 654)
  // The density functional (IOp(60) its code: 0 none, 1 to 5 in the order
  // of DFTNames; IOp(61) the grid code, 0 the default; IOp(62) no setting).
  XCFun Fun;
  int4 Grid = 0;
  // The first refusal, "" when none.
  std::string Err;
};

// Decodes /IOp/ of link 703.
D2EOpt d2eopt(const IOpRec& IOp);

// The algorithm table.
struct D2EAlg {
  std::vector<std::string> Banner;  // printed when ipsave gives 0
  int4 ICntrl = -1;                 // control word of the Fock-derivative step
  int4 LoTyp = -1, HiTyp = -1;      // type window of the Rys step
  int4 IRysV = -1;                  // 1 scalar, 2 vector Rys
  bool UseOS = false;               // the Fock-derivative step runs (IAlg 6 to 18)
  bool UsePhn = false;              // the Rys step runs
  // The row's integral methods name the d and f shells alone (IAlg 3, 5,
  // 11, 13): the quartets of s and p shells are the fast path's, which the
  // Rys step runs for them (and its second-derivative pass takes them too,
  // the fast path having no second derivatives).
  bool SPFast = false;
  // Refusals: Illegal "This is illegal." (mrverr); Lnk1e the link ends
  // after the banner and the line Line, printed whatever ipsave says: the
  // reason of IAlg 15, or " Unrecognized value for IAlg=..." (no banner).
  enum class Refuse { None, Illegal, Lnk1e };
  Refuse Stop = Refuse::None;
  std::string Line;
};
// The row of IAlg for a run with second derivatives DoD2E, IOp(41),
// IOp(40), the wavefunction type ISCF and the highest shell type MaxTyp.
D2EAlg d2ealg(int4 IAlg, bool DoD2E, int4 IOp41, int4 IOp40, int4 ISCF, int4 MaxTyp);

// The default algorithm of the library: the scalar Rys method for every
// shell type (2).
int4 ialdin(int4 IOp40, bool DoD2E, int4 IOp41, int4 ISCF, int4 IDenTy, int4 MaxTyp);

// The wavefunction type from switch 1 and switch 22 (0 RHF, 1 UHF, 2 complex
// RHF, 4 GVB, 5 MCSCF); MCSCF also makes the density type -1.
int4 iscfsw(int4 Sw1, int4 Sw22, int4& IDenTy);

}  // namespace mrv
