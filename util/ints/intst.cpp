// The one-electron matrices (intst, intv): libint2's blocks
// over the Cartesian components taken to the basis as used pair by pair.
#include "util/ints/intst.h"

#include <cstring>

#include "util/ints/cvbas.h"
#include "util/ints/lbint.h"

namespace mrv {

namespace {

// One-electron matrix of the engine's operator, packed, in the suite's
// basis; Sign multiplies every element.
void onemat(const CvBas& C, LbEng& e, double Sign, real8* M) {
  std::memset(M, 0, sizeof(real8) * C.N * (C.N + 1) / 2);
  double u[CvMax * CvMax];
  for (int s1 = 0; s1 < C.NSh; ++s1)
    for (int s2 = 0; s2 <= s1; ++s2) {
      const double* buf = e.one(s1, s2);
      if (buf == nullptr) continue;
      const int f1 = C.NF[s1], f2 = C.NF[s2];
      cvout(C, s1, s2, buf, C.NC[s2], 1, u);
      for (int i = 0; i < f1; ++i) {
        long gi = C.Off[s1] + i;
        for (int j = 0; j < f2; ++j) {
          long gj = C.Off[s2] + j;
          if (gj > gi) continue;
          M[gi * (gi + 1) / 2 + gj] = Sign * u[i * f2 + j];
        }
      }
    }
}

}  // namespace

void intst(int IPurD, int IPurF, real8* S, real8* T) {
  const CvBas& cb = cvbas(IPurD, IPurF);
  LbEng es(cb, LbOp::Ovl);
  onemat(cb, es, 1.0, S);
  LbEng et(cb, LbOp::Kin);
  onemat(cb, et, 1.0, T);
}

void intv(int IPurD, int IPurF, int NCen, const real8* Q, const real8* XYZ, real8* V) {
  const CvBas& cb = cvbas(IPurD, IPurF);
  if (NCen < 1) {
    std::memset(V, 0, sizeof(real8) * cb.N * (cb.N + 1) / 2);
    return;
  }
  LbEng ev(cb, LbOp::Pot);
  ev.charges(NCen, Q, XYZ);
  // libint2 gives the attraction with its negative sign.
  onemat(cb, ev, -1.0, V);
}

}  // namespace mrv
