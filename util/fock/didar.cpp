#include "util/fock/didar.h"

#include <cstring>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/ints/fockjk.h"

namespace mrv {

bool didfb(int ICntrl, int NSet) { return (ICntrl / 100) % 10 != 5 && NSet == 2; }

void didar(int ICntrl, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* PA, const real8* PB, real8 Cutoff,
           real8 ExFac, real8* FA, real8* FB, real8* Status, int IPart, int NPart) {
  const int mode = (ICntrl / 100) % 10;
  if (mode == 6) mrverr("didar: the integrals themselves are not built in parts.");
  const int nb = nbasb(IPurD, IPurF);
  if (N != nb)
    mrverr("fofdir: " + std::to_string(N) + " basis functions asked for, the basis has " + std::to_string(nb) + ".");
  if (ISpin != 0 && ISpin != 1) mrverr("fofdir: illegal spin count " + std::to_string(ISpin) + ".");
  if (NSet != 1 && NSet != 2) mrverr("fofdir: illegal number of density sets " + std::to_string(NSet) + ".");
  if (ISpin == 1 && NSet != 2) mrverr("fofdir: an open shell needs two density sets.");
  if (NPart < 1 || IPart < 0 || IPart >= NPart)
    mrverr("didar: illegal part " + std::to_string(IPart) + " of " + std::to_string(NPart) + ".");
  const long ntt = static_cast<long>(N) * (N + 1) / 2;
  // The cutoff is the accuracy the caller wants of the Fock matrix (0 or
  // less: 1.0D-10); one element gathers many quartets, so each is screened
  // a hundred times tighter.  The screening weighs the bound of a quartet
  // by the density it meets, so a small density change (incremental
  // formation) skips most of them.
  const real8 thr = 0.01 * (Cutoff > 0.0 ? Cutoff : 1.0e-10);

  if (mode == 5) {  // Coulomb part of the total density
    fockjkp(IPurD, IPurF, 1, PA, thr, FA, nullptr, IPart, NPart);
    *Status = DidDone;
    return;
  }
  const bool dok = ExFac != 0.0;
  if (ISpin == 0) {
    std::vector<double> K(dok ? ntt : 0);
    fockjkp(IPurD, IPurF, 1, PA, thr, FA, dok ? K.data() : nullptr, IPart, NPart);
    for (long i = 0; i < ntt; ++i) FA[i] = 2.0 * FA[i] - (dok ? ExFac * K[i] : 0.0);
    if (NSet == 2) std::memcpy(FB, FA, sizeof(real8) * ntt);
    *Status = DidDone;
    return;
  }
  std::vector<double> P(2 * ntt), J(2 * ntt), K(dok ? 2 * ntt : 0);
  std::memcpy(P.data(), PA, sizeof(real8) * ntt);
  std::memcpy(P.data() + ntt, PB, sizeof(real8) * ntt);
  fockjkp(IPurD, IPurF, 2, P.data(), thr, J.data(), dok ? K.data() : nullptr, IPart, NPart);
  for (long i = 0; i < ntt; ++i) {
    const double j = J[i] + J[ntt + i];
    FA[i] = j - (dok ? ExFac * K[i] : 0.0);
    FB[i] = j - (dok ? ExFac * K[ntt + i] : 0.0);
  }
  *Status = DidDone;
}

}  // namespace mrv
