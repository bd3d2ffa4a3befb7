// The active-space part of an MCSCF quartet block (QAct), its GVB-CAS form
// (QActGC), and the GVB-CAS separable part that completes it (QDenGC).
#include <algorithm>
#include <vector>

#include "intderiv.h"
#include "morvane/basis.h"

namespace mrv {

namespace {

// The block's canonical (k, l) run of one (i, j): k to N3 (to i when the
// pairs are the same), l to N4 (to k when shells 3 and 4 are one shell; to
// j when the pairs are the same and k = i).  Fn(k, l) for each, in order.
template <class Fn>
inline void klrun(int i, int j, int N3, int N4, int L4, int L5, Fn&& F) {
  const int ke = L5 == 0 ? i : N3;
  for (int k = 1; k <= ke; ++k) {
    int le = L4 == 0 ? k : N4;
    if (L5 == 0 && k == i) le = j;
    for (int l = 1; l <= le; ++l) F(k, l);
  }
}

// The first half-transformation over the active orbitals Lo..Hi: XHalf(i,
// j, {t u}) = sum over v, w of C(mu_i, v) C(nu_j, w) P2Act({v w}, {t u}).
void qhalf1(const QActIn& In, const QActShl& Q, int Lo, int Hi, real8* XHalf) {
  const int n1 = Q.N[0], n2 = Q.N[1];
  std::vector<real8> w(n2);
  for (int t = Lo; t <= Hi; ++t)
    for (int u = Lo; u <= t; ++u) {
      const long pr = In.pair(t, u);
      real8* x = XHalf + (pr - 1) * n1 * n2;
      for (int v = Lo; v <= Hi; ++v) {
        for (int j = 1; j <= n2; ++j) {
          real8 s = 0.0;
          for (int ww = Lo; ww <= Hi; ++ww) s += In.p2(In.pair(v, ww), pr) * In.c(Q.fn(1, j), ww);
          w[j - 1] = s;
        }
        for (int j = 1; j <= n2; ++j)
          for (int i = 1; i <= n1; ++i) x[(i - 1) + n1 * (j - 1)] += In.c(Q.fn(0, i), v) * w[j - 1];
      }
    }
}

// The second half over Lo..Hi into the canonical block, (i, j) by (i, j):
// DQ(i, j, k, l) += sum over t, u of C(kappa_k, t) C(lambda_l, u) XHalf(i,
// j, {t u}).
void qhalf2(const QActIn& In, const QActShl& Q, int Lo, int Hi, const real8* XHalf, real8* DQ, long& Pos, int i,
            int j) {
  const int n1 = Q.N[0], n2 = Q.N[1], n4 = Q.N[3];
  std::vector<real8> w(n4);
  const long s0 = Pos;
  for (int t = Lo; t <= Hi; ++t) {
    for (int l = 1; l <= n4; ++l) {
      real8 s = 0.0;
      for (int u = Lo; u <= Hi; ++u)
        s += XHalf[(i - 1) + n1 * (j - 1) + static_cast<long>(n1) * n2 * (In.pair(t, u) - 1)] * In.c(Q.fn(3, l), u);
      w[l - 1] = s;
    }
    Pos = s0;
    klrun(i, j, Q.N[2], n4, Q.L4, Q.L5, [&](int k, int l) { DQ[Pos++] += In.c(Q.fn(2, k), t) * w[l - 1]; });
  }
  if (Lo > Hi) klrun(i, j, Q.N[2], n4, Q.L4, Q.L5, [&](int, int) { ++Pos; });
}

}  // namespace

QActShl qactshl(const RysCom& R, const int (&S)[4]) {
  QActShl q;
  for (int s = 0; s < 4; ++s) {
    q.F[s] = R.Limit[5 + s] - 1;
    q.N[s] = R.Limit[9 + s] - R.Limit[5 + s] + 1;
    q.F0[s] = B.AOS(MaxShl + S[s]) - 1;
  }
  q.L1 = R.Limit[0];
  q.L4 = R.Limit[3];
  q.L5 = R.Limit[4];
  q.Order = R.Order.data();
  return q;
}

void qactblk(const RysCom& R, const int (&S)[4], const QActIn& In, int IPairs, real8* DQ, std::vector<real8>& XHalf) {
  const QActShl q = qactshl(R, S);
  XHalf.resize(static_cast<size_t>(q.N[0]) * q.N[1] * In.NAct * (In.NAct + 1) / 2);
  if (IPairs > 0)
    QActGC(In, q, IPairs, IPairs + 1, In.NAct - IPairs, DQ, XHalf.data());
  else
    QAct(In, q, DQ, XHalf.data());
}

void QAct(const QActIn& In, const QActShl& Q, real8* DQ, real8* XHalf) { QActGC(In, Q, 0, 1, In.NAct, DQ, XHalf); }

void QActGC(const QActIn& In, const QActShl& Q, int IPairs, int ICasLo, int ICasHi, real8* DQ, real8* XHalf) {
  const int n1 = Q.N[0], n2 = Q.N[1];
  const long npr = static_cast<long>(In.NAct) * (In.NAct + 1) / 2;
  std::fill(DQ, DQ + static_cast<long>(n1) * n2 * Q.N[2] * Q.N[3], 0.0);
  std::fill(XHalf, XHalf + static_cast<long>(n1) * n2 * npr, 0.0);
  qhalf1(In, Q, ICasLo, ICasHi, XHalf);
  // The pairs: orbitals a = p and b = NAct + 1 - p, four elements each.
  auto xh = [&](int i, int j, long pr) -> real8& {
    return XHalf[(i - 1) + n1 * (j - 1) + static_cast<long>(n1) * n2 * (pr - 1)];
  };
  for (int p = 1; p <= IPairs; ++p) {
    const int a = p, b = In.NAct + 1 - p;
    const long aa = In.pair(a, a), bb = In.pair(b, b), ab = In.pair(a, b);
    const real8 gaa = In.p2(aa, aa), gbb = In.p2(bb, bb), gab = In.p2(bb, aa), gx = In.p2(ab, ab);
    for (int j = 1; j <= n2; ++j)
      for (int i = 1; i <= n1; ++i) {
        const real8 ca = In.c(Q.fn(0, i), a), cb = In.c(Q.fn(0, i), b), da = In.c(Q.fn(1, j), a),
                    db = In.c(Q.fn(1, j), b);
        xh(i, j, ab) = gx * (db * ca + da * cb);
        xh(i, j, bb) = da * ca * gab + db * cb * gbb;
        xh(i, j, aa) = db * cb * gab + da * ca * gaa;
      }
  }
  long pos = 0;
  for (int i = 1; i <= n1; ++i)
    for (int j = 1; j <= (Q.L1 == 0 ? i : n2); ++j) {
      const long s0 = pos;
      qhalf2(In, Q, ICasLo, ICasHi, XHalf, DQ, pos, i, j);
      for (int p = 1; p <= IPairs; ++p) {
        const int a = p, b = In.NAct + 1 - p;
        const real8 xaa = xh(i, j, In.pair(a, a)), xbb = xh(i, j, In.pair(b, b)), xab = xh(i, j, In.pair(a, b));
        long q = s0;
        klrun(i, j, Q.N[2], Q.N[3], Q.L4, Q.L5, [&](int k, int l) {
          const real8 ka = In.c(Q.fn(2, k), a), kb = In.c(Q.fn(2, k), b), la = In.c(Q.fn(3, l), a),
                      lb = In.c(Q.fn(3, l), b);
          DQ[q++] += xaa * ka * la + xab * (ka * lb + kb * la) + xbb * kb * lb;
        });
      }
    }
}

}  // namespace mrv
