/*
 * Forms the atomic-density guess. The link ends unless the overlap and core Hamiltonian records
 * hold a packed order-N matrix and M functions fit NAE and NBE electrons. Otherwise it builds the
 * packed density with sadden and returns sadden's list on both paths.
 */
#include "sadgs.h"

#include <string>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/basis/rdwrb.h"
#include "util/fock/jk.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"
#include "util/scf/gesorb.h"

namespace mrv {

std::vector<SadAtm> SadGs(int4 N, int4 M, int4 NAE, int4 NBE, bool Open, int IPurD, int IPurF, real8* X, long MDV,
                          bool ToScf) {
  const wlen ntt = ntri(N);
  if (itqry(IRwS) < ntt || itqry(IRwH) < ntt)
    mrverr("The guess needs the overlap and the core Hamiltonian (files " + std::to_string(IRwS) + " and " +
           std::to_string(IRwH) + ").");
  if (NAE > M || NBE > M) mrverr("Too few basis functions for the electrons in the guess.");
  rdwrb(3, 0);
  std::vector<real8> p(ntt);
  std::vector<SadAtm> kinds = sadden(IPurD, IPurF, N, p.data());
  // With ToScf, only the density is stored, in IRwGesP; otherwise SadOrb turns it into orbitals.
  if (ToScf) {
    conddf(IRwGesP, ntt);
    puttri(IRwGesP, N, p.data());
    return kinds;
  }
  JkReq q;
  q.IPurD = IPurD;
  q.IPurF = IPurF;
  q.X = X;
  q.MDV = MDV;
  SadOrb(N, M, NAE, NBE, Open, p.data(), q);
  return kinds;
}

}  // namespace mrv
