// The Coulomb and exchange build for packed symmetric densities (fockjk):
// the batch build of square densities (fockjs) on the squares.
#include "util/ints/fockjk.h"

#include "util/base/pgscr.h"
#include "util/ints/cvbas.h"
#include "util/linalg/linalg.h"

namespace mrv {

void fockjk(int IPurD, int IPurF, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K) {
  fockjkp(IPurD, IPurF, NDen, P, Cutoff, J, K, 0, 1);
}

void fockjkp(int IPurD, int IPurF, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K, int IPart, int NPart) {
  fockjkx(IPurD, IPurF, NDen, P, Cutoff, J, K, jkonce(IPart, NPart), nullptr);
}

void fockjkx(int IPurD, int IPurF, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K, const JkSets& S,
             const JkDone& Done) {
  if (NDen < 1 || (J == nullptr && K == nullptr)) return;
  fockjkx(cvbas(IPurD, IPurF), NDen, P, Cutoff, J, K, S, Done);
}

void fockjkx(const CvBas& C, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K, const JkSets& S,
             const JkDone& Done) {
  if (NDen < 1 || (J == nullptr && K == nullptr)) return;
  const int n = C.N;
  const long ntt = static_cast<long>(n) * (n + 1) / 2, nsq = static_cast<long>(n) * n;
  // The squares from pages of their own (PgScr: no copy-on-write faults in
  // a forked child).
  PgScr scr(NDen * nsq * (1 + (J ? 1 : 0) + (K ? 1 : 0)));
  real8* const sq = scr.data();
  real8* const js = J ? sq + NDen * nsq : nullptr;
  real8* const ks = K ? sq + NDen * nsq * (J ? 2 : 1) : nullptr;
  for (int d = 0; d < NDen; ++d) square(P + d * ntt, sq + d * nsq, n, n, 0);
  fockjsx(C, NDen, sq, JkSym, Cutoff, js, ks, S, [&](int Set, real8*, real8*) {
    for (int d = 0; d < NDen; ++d) {
      if (J != nullptr) linear(js + d * nsq, J + d * ntt, n, n);
      if (K != nullptr) linear(ks + d * nsq, K + d * ntt, n, n);
    }
    if (Done) Done(Set, J, K);
  });
}

}  // namespace mrv
