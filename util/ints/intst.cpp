// The one-electron matrices: overlap, kinetic energy and dipole from
// libint2's blocks over the Cartesian components taken to the basis as used
// pair by pair; the attraction from the suite's own kernel (stvshp.h).
#include "util/ints/intst.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "morvane/basis.h"
#include "util/ints/cvbas.h"
#include "util/ints/lbint.h"
#include "util/ints/stvshp.h"

namespace mrv {

namespace {

// An upper bound of |<a|1/|r - C||b>| over every Cartesian component a of
// shell S1, b of S2 (0-based, as libint2 computes them) and every point C:
// the sum of the primitive pairs' bounds.
double vprim(int S1, int S2) {
  const int a1 = S1 + 1, a2 = S2 + 1;
  const double dx = B.ShellX(a1) - B.ShellX(a2), dy = B.ShellY(a1) - B.ShellY(a2), dz = B.ShellZ(a1) - B.ShellZ(a2);
  const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
  const int l = B.ShellT(a1) + B.ShellT(a2);
  double sum = 0.0;
  for (int p = B.ShellA(a1); p < B.ShellA(a1) + B.ShellN(a1); ++p)
    for (int q = B.ShellA(a2); q < B.ShellA(a2) + B.ShellN(a2); ++q)
      sum += vpbnd(B.EXX(p), B.EXX(q), r, l, B.CN(p) * B.CN(q));
  return sum;
}

// The most a function of shell S takes of its Cartesian components: the
// largest column sum of |Cv|, so that a bound of the components' integrals
// times those of the two shells bounds the integrals of the functions.
double cvsum(const CvBas& C, int S) {
  double m = 0.0;
  for (int n = 0; n < C.NF[S]; ++n) {
    double t = 0.0;
    for (int c = 0; c < C.NC[S]; ++c) t += std::abs(C.Cv[S][c * C.NF[S] + n]);
    m = std::max(m, t);
  }
  return m;
}

// One-electron matrix of the engine's operator, packed, in the suite's
// basis; Sign multiplies every element.  With Keep, only the shell pairs
// it accepts are computed; the others stay zero.
void onemat(const CvBas& C, LbEng& e, double Sign, real8* M, const std::vector<char>* Keep = nullptr, int K = 0) {
  std::memset(M, 0, sizeof(real8) * C.N * (C.N + 1) / 2);
  double u[CvMax * CvMax];
  for (int s1 = 0; s1 < C.NSh; ++s1)
    for (int s2 = 0; s2 <= s1; ++s2) {
      if (Keep && !(*Keep)[static_cast<size_t>(s1) * (s1 + 1) / 2 + s2]) continue;
      const double* buf = e.one(s1, s2, K);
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

double vbound(int IPurD, int IPurF, int S1, int S2) {
  const CvBas& cb = cvbas(IPurD, IPurF);
  return cvsum(cb, S1) * cvsum(cb, S2) * vprim(S1, S2);
}

void intst(int IPurD, int IPurF, real8* S, real8* T) {
  const CvBas& cb = cvbas(IPurD, IPurF);
  LbEng es(cb, LbOp::Ovl);
  onemat(cb, es, 1.0, S);
  LbEng et(cb, LbOp::Kin);
  onemat(cb, et, 1.0, T);
}

void intdip(int IPurD, int IPurF, real8* D) {
  const CvBas& cb = cvbas(IPurD, IPurF);
  LbEng ed(cb, LbOp::Dip);
  const long ntt = long(cb.N) * (cb.N + 1) / 2;
  for (int k = 0; k < 3; ++k) onemat(cb, ed, 1.0, D + k * ntt, nullptr, k + 1);
}

void intv(int IPurD, int IPurF, int NCen, const real8* Q, const real8* XYZ, real8* V, real8 Cutoff) {
  const CvBas& cb = cvbas(IPurD, IPurF);
  if (NCen < 1) {
    std::memset(V, 0, sizeof(real8) * cb.N * (cb.N + 1) / 2);
    return;
  }
  // The attraction of a pair of distant shells to every charge together is
  // negligible: without these pairs the work grows as the pairs that
  // overlap times the charges, not as the square of the basis times them.
  double qsum = 0.0;
  for (int c = 0; c < NCen; ++c) qsum += std::abs(Q[c]);
  std::vector<double> cs(cb.NSh);
  for (int s = 0; s < cb.NSh; ++s) cs[s] = cvsum(cb, s);
  std::vector<char> keep(static_cast<size_t>(cb.NSh) * (cb.NSh + 1) / 2);
  for (int s1 = 0; s1 < cb.NSh; ++s1)
    for (int s2 = 0; s2 <= s1; ++s2)
      keep[static_cast<size_t>(s1) * (s1 + 1) / 2 + s2] = qsum * cs[s1] * cs[s2] * vprim(s1, s2) >= Cutoff;
  // The suite's own kernel: near charges exactly, the others as point
  // multipoles (stvshp.h).
  std::memset(V, 0, sizeof(real8) * cb.N * (cb.N + 1) / 2);
  const VCen vc(NCen, Q, XYZ);
  real8 blk[ShpMax * ShpMax];
  for (int s1 = 0; s1 < cb.NSh; ++s1)
    for (int s2 = 0; s2 <= s1; ++s2) {
      if (!keep[static_cast<size_t>(s1) * (s1 + 1) / 2 + s2]) continue;
      vshp(s1 + 1, s2 + 1, IPurD, IPurF, vc, Cutoff, blk);
      scatr(s1 + 1, s2 + 1, IPurD, IPurF, blk, V);
    }
}

}  // namespace mrv
