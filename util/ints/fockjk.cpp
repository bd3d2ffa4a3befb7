// The Coulomb and exchange build for packed symmetric densities (fockjk):
// the batch build of square densities (fockjs) on the squares.
#include "util/ints/fockjk.h"

#include <vector>

#include "util/ints/cvbas.h"
#include "util/ints/fockjs.h"
#include "util/linalg/linalg.h"

namespace mrv {

void fockjk(int IPurD, int IPurF, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K) {
  fockjkp(IPurD, IPurF, NDen, P, Cutoff, J, K, 0, 1);
}

void fockjkp(int IPurD, int IPurF, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K, int IPart, int NPart) {
  if (NDen < 1 || (J == nullptr && K == nullptr)) return;
  const int n = cvbas(IPurD, IPurF).N;
  const long ntt = static_cast<long>(n) * (n + 1) / 2, nsq = static_cast<long>(n) * n;
  std::vector<double> sq(NDen * nsq), js(J ? NDen * nsq : 0), ks(K ? NDen * nsq : 0);
  for (int d = 0; d < NDen; ++d) square(P + d * ntt, sq.data() + d * nsq, n, n, 0);
  fockjsp(IPurD, IPurF, NDen, sq.data(), Cutoff, J ? js.data() : nullptr, K ? ks.data() : nullptr, IPart, NPart);
  for (int d = 0; d < NDen; ++d) {
    if (J != nullptr) linear(js.data() + d * nsq, J + d * ntt, n, n);
    if (K != nullptr) linear(ks.data() + d * nsq, K + d * ntt, n, n);
  }
}

}  // namespace mrv
