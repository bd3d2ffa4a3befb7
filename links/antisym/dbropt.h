// The options and switches of link 901.
#pragma once

#include "morvane/records.h"

namespace mrv {

struct DbrOpt {
  // Switch 1 (0 closed shell), or switch 22 = 1 with switch 1 = 0, or a
  // window of two sets of orbitals (the UHF of a closed shell): an
  // unrestricted reference (IUnres 1).
  int4 IUnres = 0;
  bool RO = false;      // switch 22 = 1: the SCF was a restricted open shell
  bool Amp = true;      // switch 3 is 0: amplitudes kept, record 501 written
  bool F40 = true;      // closed shell and IOp(8) not 11: file 40 (Xxchn4)
  bool Dens = false;    // tens digit of IOp(30) is 1: the MP2 density
  bool Set43 = true;    // IOp(20) is 0: word 43 of 501 takes EUMP2
  int4 IPrint = 0;      // IOp(33)
  bool MemLine = true;  // switch 21 is 0: the memory line is printed
};

// Decodes /IOp/ of link 901 and switches 1, 3, 21 and 22; Two: the orbital
// window holds two sets of orbitals (orbtwo).
DbrOpt dbropt(const IOpRec& IOp, int4 Sw1, int4 Sw3, int4 Sw21, int4 Sw22, bool Two);

}  // namespace mrv
