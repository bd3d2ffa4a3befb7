#include "sadgs.h"

#include <algorithm>
#include <string>

#include "coregs.h"
#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/basis/rdwrb.h"
#include "util/fock/jk.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"

namespace mrv {

std::vector<SadAtm> SadGs(int4 N, int4 M, int4 NAE, int4 NBE, bool Open, int IPurD, int IPurF, real8* X, long MDV) {
  using Vec = std::vector<real8>;
  const wlen ntt = ntri(N), nm = wlen(N) * M;
  if (itqry(IRwS) < ntt || itqry(IRwH) < ntt)
    mrverr("The guess needs the overlap and the core Hamiltonian (files " + std::to_string(IRwS) + " and " +
           std::to_string(IRwH) + ").");
  if (NAE > M || NBE > M) mrverr("Too few basis functions for the electrons in the guess.");
  rdwrb(3, 0);
  Vec s(ntt), h(ntt), x(nm), p(ntt), g(ntt), c(nm), e(2 * wlen(M)), pa(ntt), pb(ntt),
      w(wlen(M) * M + wlen(M) * (M + 1) / 2);
  gettri(IRwH, N, h.data());
  GesOvX(N, M, s.data(), x.data());
  std::vector<SadAtm> kinds = sadden(IPurD, IPurF, N, p.data());

  // The Fock matrix of the superposed density: the closed-shell builder
  // takes half of it, the alpha density.
  for (wlen q = 0; q < ntt; ++q) pa[q] = 0.5 * p[q];
  JkReq q;
  q.Form = JkForm::Fock;
  q.IPurD = IPurD;
  q.IPurF = IPurF;
  q.N = N;
  q.PA = pa.data();
  q.X = X;
  q.MDV = MDV;
  jkserve(q, g.data(), nullptr);
  for (wlen q = 0; q < ntt; ++q) g[q] += h[q];
  CoreGs(N, M, NAE, NBE, g.data(), x.data(), c.data(), e.data(), pa.data(), pb.data(), w.data());
  std::copy(e.begin(), e.begin() + M, e.begin() + M);
  PutGes(N, M, Open, e.data(), c.data(), c.data(), pa.data(), pb.data());
  return kinds;
}

}  // namespace mrv
