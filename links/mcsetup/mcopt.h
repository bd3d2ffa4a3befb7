// The options of link 405, decoded from /IOp/ and the molecule.
#pragma once

#include <string>

#include "morvane/mcset.h"
#include "morvane/records.h"

namespace mrv {

// IOp(48) of link 405 at this value: the route asks for the set-up alone
// (CASSCF(N,n,SetUp)); the job then ends normally after it.
constexpr int4 McSetUpOnly = 1;

struct McOpt {
  int4 N = 0, n = 0, M = 0;              // active electrons (IOp(17)), orbitals (IOp(18)), multiplicity
  int4 IPalA = 0, IPalB = 0, IPalC = 0;  // Paldus numbers a, b, c
  SetParRec SetPar{};                    // the set-up parameters (words 9 and 10 are the strings route's)
  MCOptRec MCOpt{};                      // the option block
  int4 NGVBAd = 0;                       // IOp(45) unchanged
  int4 IPrtL = 0;                        // IOp(33)
  int4 IWrLst = 0;                       // IOp(44): the configuration list to record 615
  int4 IKeep = 0;                        // IOp(72): irreps kept on the Gelfand route
  bool SetUpOnly = false;                // IOp(48) = McSetUpOnly

  // The first fault, in the driver's order: the printed message and how
  // the link ends (Lnk1e: after printing it; Mrverr: through mrverr).
  enum class End { None, Lnk1e, Mrverr };
  End Fault = End::None;
  std::string Msg;
};

// Decodes the options of link 405 for a molecule of multiplicity Multip with
// NAE alpha electrons, NBasis functions and NBsUse orbitals.
McOpt mcopt(const IOpRec& IOp, int4 Multip, int4 NAE, int4 NBasis, int4 NBsUse);

}  // namespace mrv
