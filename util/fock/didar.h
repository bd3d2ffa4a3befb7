// One part of the direct Fock build: the work unit of the parallel driver
// (prsmsu.h) and, as part 0 of 1, the whole of fofdir.
#pragma once

#include "morvane/records.h"
#include "util/base/prfrm.h"
#include "util/ints/fockjs.h"

namespace mrv {

// Part IPart (0 to NPart - 1) of fofdir's build, with fofdir's arguments
// (fofdir.h; not the integrals themselves, hundreds digit 6): FA (and FB
// where fofdir writes it) are overwritten with the contributions of the
// quartets of that part (fockjkp).  The parts of one split add up to
// fofdir's results, up to rounding.  On completion *Status = DidDone;
// an error end leaves it as it was.
void didar(int ICntrl, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* PA, const real8* PB, real8 Cutoff,
           real8 ExFac, real8* FA, real8* FB, real8* Status, int IPart, int NPart);

// The same build over the sets of S (fockjsx): the densities are prepared
// once, and for each set that S hands out its FA (and FB), as didar's, are
// written where Out(Set) says, then DidDone into the status word it names.
void didarx(int ICntrl, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* PA, const real8* PB,
            real8 Cutoff, real8 ExFac, const JkSets& S, const PrOut& Out);

// The inputs of a DIDAR run, as the parallel driver hands them to the
// shipping of its network parts and sub-process (the basis is /B/).
struct DidIn {
  int ICntrl = 0, ISpin = 0, NSet = 1, IPurD = 0, IPurF = 0, N = 0;
  const real8* PA = nullptr;
  const real8* PB = nullptr;  // null: not shipped (the builds that read no PB)
  real8 Cutoff = 0.0, ExFac = 0.0;
};

// Whether didar writes FB for these arguments.
bool didfb(int ICntrl, int NSet);

}  // namespace mrv
