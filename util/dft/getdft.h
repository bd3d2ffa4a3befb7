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

}  // namespace mrv
