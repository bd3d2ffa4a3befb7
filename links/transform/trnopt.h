// The options of link 802, the integral transformation.
#pragma once

#include <string>

#include "morvane/records.h"

namespace mrv {

struct TrnOpt {
  // IOp(6) + 1: the transformation level, the integral classes made (1
  // (ia|jb); 2 adds (ij|ab); 3 (ij|kl); 4 (ij|ka); 5 (ia|bc); 6 (ab|cd)).
  // A level below 1 is refused (its buckets would be those of level 1 while
  // the loops write more); above 6 the routines refuse it.
  int4 ITrLev = 1;
  bool ChkConv = true;  // IOp(7) = 0: stop when the SCF did not converge (switch 5)
  bool ClnInt = false;  // IOp(8) = 1: clean the integral files afterwards
  // IOp(9): > 0 the O(N**2)-memory routine always; < 0 at most -IOp(9)
  // orbitals per batch (MaxMat); 0 no limit.
  bool Force80 = false;
  int4 MaxMat = 0;
  // IOp(10) = 1: the second quarter from the AO integrals in memory by the
  // register-tiled kernel, each sum in the order of the AO index, instead
  // of a BLAS matrix product (TrnArg::Q2Kern).
  bool Q2Kern = false;
  // IOp(28): not 0, the orbitals are loaded again for the window of /Orb/
  // (ldorb); a positive value is the number of active orbitals wanted.
  int4 LdOrb = 0;
  int4 IPrint = 0;  // IOp(33)
  std::string Err;  // the message of a refused value, "" when none
};

// Decodes /IOp/ of link 802.
TrnOpt trnopt(const IOpRec& IOp);

}  // namespace mrv
