// The density-functional settings of the SCF's options.
#pragma once

#include <string>

#include "morvane/records.h"
#include "util/dft/caldft.h"

namespace mrv {

// The functionals by their code (1 to 5, index + 1) and the grid of code 0:
// 75 radial shells times 302 angular points per atom.
inline constexpr const char* DFTNames[] = {"SVWN", "BLYP", "B3LYP", "PBE", "PBE0"};
inline constexpr int4 DefGrid = 75302;

struct DFTSet {
  XCFun Fun;        // Ids empty: no functional (Hartree-Fock)
  int4 Grid = 0;    // NRad * 1000 + NAng
  int4 ErrIOp = 0;  // the first option refused (0 none)
  std::string Err;  // its message
};

// Decodes IOp(51), IOp(42), IOp(44) to IOp(47) and IOp(25) of the SCF
// (V, in this order): IOp(44) the functional code (0 none, else 1 to 5 or
// "Unrecognized density functional IOp(44)=v."), IOp(42) the grid code (0
// the default; no radial shells or fewer than 6 angular points: "Illegal
// integration grid IOp(42)=v."; the angular count is checked against the
// rules when the grid is made); the others carry no setting and are refused
// when not 0 ("IOp(n)=v is no density-functional setting of this build.").
DFTSet getdft(const int4 (&V)[7]);

// Grid level of an SCF cycle from getdft's grid flag (0, or 1 when the SCF
// takes single-point cutoffs) and the stage of the cycle (0 reduced
// accuracy, 1 full accuracy, 2 final iteration): in stage 0, 3 when the
// flag is 1 or 2, else 1; in stages 1 and 2 the flag itself.
int4 dftlvl(int4 GFlag, int4 Stage);

// The grid of level Level for the job's grid code Code (NRad*1000 + NAng):
// the job's grid at every level.  A coarser grid for level 3 (stage 0)
// would not be safe: a stage-0 cycle can end the SCF on its energy change,
// and its energy would then be reported from a grid coarser than the one
// asked for.
int4 lvlgrd(int4 Level, int4 Code);

// The quadrature word of a cycle: IOp(48) with its ten-thousands digit
// replaced by 1 when the cycle relaxed its density check (Relax: the first
// cycle's or the renormalising check of IOp(17), or a non-zero smearing
// temperature).
int4 dftqwd(int4 IOp48, bool Relax);

// The quadrature word decoded.  Ten-thousands digit 1: the cycle's density
// came from a relaxed check; the quadrature of this build does not depend
// on it (the integrated density is still checked: a renormalised or
// smeared density keeps the electron count, and a grid too coarse for it
// must not go unreported).  No other digit has a setting in this build,
// and a word with one is refused ("IOp(48)=v is no density-functional
// setting of this build.").
struct DFTQW {
  bool Relaxed = false;  // the ten-thousands digit
  std::string Err;       // the refusal, "" when none
};
DFTQW dftqw(int4 Word);

}  // namespace mrv
