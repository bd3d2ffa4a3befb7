#include "util/fock/fofdir.h"

#include <cstring>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/ints/erican.h"
#include "util/ints/fockjk.h"

namespace mrv {

void fofdir(int ICntrl, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* PA, const real8* PB,
            real8 Cutoff, real8 ExFac, real8* FA, real8* FB) {
  const int mode = (ICntrl / 100) % 10;
  if (mode == 6) {  // the integrals themselves, for the in-memory methods
    erican(IPurD, IPurF, Cutoff, FA);
    return;
  }
  const int nb = nbasb(IPurD, IPurF);
  if (N != nb)
    mrverr("fofdir: " + std::to_string(N) + " basis functions asked for, the basis has " + std::to_string(nb) + ".");
  if (ISpin != 0 && ISpin != 1) mrverr("fofdir: illegal spin count " + std::to_string(ISpin) + ".");
  if (NSet != 1 && NSet != 2) mrverr("fofdir: illegal number of density sets " + std::to_string(NSet) + ".");
  if (ISpin == 1 && NSet != 2) mrverr("fofdir: an open shell needs two density sets.");
  const long ntt = static_cast<long>(N) * (N + 1) / 2;
  // The cutoff is the accuracy the caller wants of the Fock matrix (0 or
  // less: 1.0D-10); one element gathers many quartets, so each is screened
  // a hundred times tighter.  The screening weighs the bound of a quartet
  // by the density it meets, so a small density change (incremental
  // formation) skips most of them.
  const real8 thr = 0.01 * (Cutoff > 0.0 ? Cutoff : 1.0e-10);

  if (mode == 5) {  // Coulomb part of the total density
    fockjk(IPurD, IPurF, 1, PA, thr, FA, nullptr);
    return;
  }
  const bool dok = ExFac != 0.0;
  if (ISpin == 0) {
    std::vector<double> K(dok ? ntt : 0);
    fockjk(IPurD, IPurF, 1, PA, thr, FA, dok ? K.data() : nullptr);
    for (long i = 0; i < ntt; ++i) FA[i] = 2.0 * FA[i] - (dok ? ExFac * K[i] : 0.0);
    if (NSet == 2) std::memcpy(FB, FA, sizeof(real8) * ntt);
    return;
  }
  std::vector<double> P(2 * ntt), J(2 * ntt), K(dok ? 2 * ntt : 0);
  std::memcpy(P.data(), PA, sizeof(real8) * ntt);
  std::memcpy(P.data() + ntt, PB, sizeof(real8) * ntt);
  fockjk(IPurD, IPurF, 2, P.data(), thr, J.data(), dok ? K.data() : nullptr);
  for (long i = 0; i < ntt; ++i) {
    const double j = J[i] + J[ntt + i];
    FA[i] = j - (dok ? ExFac * K[i] : 0.0);
    FB[i] = j - (dok ? ExFac * K[ntt + i] : 0.0);
  }
}

}  // namespace mrv
