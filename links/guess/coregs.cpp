/*
 * Builds the core-Hamiltonian guess with CoreGs and stores it through PutGes. It first ends the
 * link when the overlap or the core Hamiltonian holds less than a triangle.
 */
#include "coregs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/linalg/linalg.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void WrGues(int4 N, int4 M, int4 NAE, int4 NBE, bool Open) {
  const wlen ntt = ntri(N), nm = wlen(N) * M;
  if (itqry(IRwS) < ntt || itqry(IRwH) < ntt)
    mrverr("The guess needs the overlap and the core Hamiltonian (files " + std::to_string(IRwS) + " and " +
           std::to_string(IRwH) + ").");
  std::vector<real8> s(ntt), h(ntt), x(nm), c(nm), e(2 * wlen(M)), pa(ntt), pb(ntt),
      w(wlen(M) * M + wlen(M) * (M + 1) / 2);
  gettri(IRwH, N, h.data());
  GesOvX(N, M, s.data(), x.data());
  CoreGs(N, M, NAE, NBE, h.data(), x.data(), c.data(), e.data(), pa.data(), pb.data(), w.data());
  // e holds 2M words, so copying the first M energies into the second half makes the beta energies
  // equal the alpha ones. The same c is passed for both spins.
  std::copy(e.begin(), e.begin() + M, e.begin() + M);
  PutGes(N, M, Open, e.data(), c.data(), c.data(), pa.data(), pb.data());
}

}  // namespace mrv
