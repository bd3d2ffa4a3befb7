/*
 * Direct Fock build: hundreds digit 6 of ICntrl returns the canonical integrals through erican,
 * and every other control word runs didar as the single part 0 of 1.
 */
#include "util/fock/fofdir.h"

#include "util/fock/didar.h"
#include "util/ints/erican.h"

namespace mrv {

void fofdir(int ICntrl, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* PA, const real8* PB,
            real8 Cutoff, real8 ExFac, real8* FA, real8* FB) {
  if ((ICntrl / 100) % 10 == 6) {  // the integrals themselves, for the in-memory methods
    erican(IPurD, IPurF, Cutoff, FA);
    return;
  }
  real8 st = -1.0;
  didar(ICntrl, ISpin, NSet, IPurD, IPurF, N, PA, PB, Cutoff, ExFac, FA, FB, &st, 0, 1);
}

}  // namespace mrv
