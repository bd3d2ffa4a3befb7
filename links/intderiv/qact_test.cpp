// The MCSCF active-space block (QAct, QActGC) against the four-index
// transformation of a random active-space two-particle density written
// here, and the GVB-CAS and GVB separable blocks (QDenGC, the GVB case of
// QDen with newfjk's couplings) against the closed-shell and unrestricted
// blocks they reduce to.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "intderiv.h"
#include "morvane/basis.h"
#include "testing/datadirs.h"
#include "testing/molbas.h"
#include "util/basis/basisset.h"

namespace mrv {
namespace {

class ActBlk : public DataDirs {
 protected:
  int nb6 = 0;
  RysCom R;
  std::mt19937 g{3};
  std::uniform_real_distribution<double> u{-1.0, 1.0};
  void SetUp() override {
    DataDirs::SetUp();
    // Water, 6-31G* with Cartesian d: s, p and d shells.
    const int4 z[3] = {8, 1, 1};
    const double c[9] = {0.0, 0.1, 0.2, 0.0, 1.43, -0.89, 0.2, -1.43, -0.89};
    molbas(3, z, c, "6-31G*");
    for (int a = 0; a < 3; ++a) Mol.AtmChg[a] = z[a];
    nb6 = getnb6();
    setord(R);
  }
  // The first shell of type T.
  int shl(int T) const {
    for (int s = 1; s <= B.NShell; ++s)
      if (B.ShellT(s) == T) return s;
    return 0;
  }
  std::vector<double> rnd(size_t N) {
    std::vector<double> v(N);
    for (double& x : v) x = u(g);
    return v;
  }
  // A random active-space density and orbitals of NAct active orbitals.
  std::vector<int> indtri;
  std::vector<double> p2, c;
  QActIn in;
  long act(int NAct) {
    const long npr = NAct * (NAct + 1L) / 2;
    indtri.clear();
    for (long v = 1; v <= npr; ++v) indtri.push_back(static_cast<int>(v * (v - 1) / 2));
    p2 = rnd(npr * (npr + 1) / 2);
    c = rnd(static_cast<size_t>(nb6) * NAct);
    in.IndTri = indtri.data();
    in.P2Act = p2.data();
    in.CAct = c.data();
    in.NAct = NAct;
    in.NB6 = nb6;
    return npr;
  }
  // The four-index transformation of the elements of P2Act that Keep(v, w,
  // t, u) admits, for functions i, j, k, l.
  template <class KeepFn>
  double ref(int i, int j, int k, int l, KeepFn&& Keep) const {
    auto cc = [&](int mu, int v) { return c[(mu - 1) + static_cast<size_t>(nb6) * (v - 1)]; };
    auto pr = [](long v, long w) { return std::max(v, w) * (std::max(v, w) - 1) / 2 + std::min(v, w); };
    double x = 0.0;
    for (int v = 1; v <= in.NAct; ++v)
      for (int w = 1; w <= in.NAct; ++w)
        for (int t = 1; t <= in.NAct; ++t)
          for (int u = 1; u <= in.NAct; ++u)
            if (Keep(v, w, t, u)) x += cc(i, v) * cc(j, w) * cc(k, t) * cc(l, u) * p2[pr(pr(v, w), pr(t, u)) - 1];
    return x;
  }
  // The canonical elements of the quartet S, as basis functions (1-based,
  // Cartesian numbering) of the four shells.
  std::vector<std::array<int, 4>> elems(const int (&S)[4]) const {
    int n[4], f[4];
    for (int s = 0; s < 4; ++s) {
      const int t = B.ShellT(S[s]);
      n[s] = (t + 1) * (t + 2) / 2;
      f[s] = B.AOS(MaxShl + S[s]);
    }
    const bool ij = S[0] == S[1], kl = S[2] == S[3], pr = S[0] == S[2] && S[1] == S[3];
    std::vector<std::array<int, 4>> e;
    for (int i = 0; i < n[0]; ++i)
      for (int j = 0; j < (ij ? i + 1 : n[1]); ++j)
        for (int k = 0; k < (pr ? i + 1 : n[2]); ++k) {
          int le = kl ? k + 1 : n[3];
          if (pr && k == i) le = j + 1;
          for (int l = 0; l < le; ++l) e.push_back({f[0] + i, f[1] + j, f[2] + k, f[3] + l});
        }
    return e;
  }
};

TEST_F(ActBlk, QActIsTheFourIndexTransformation) {
  const int d = shl(2), p = shl(1), s = shl(0);
  const int quartets[][4] = {{d, p, s, d}, {d, d, d, d}, {p, d, p, d}, {d, d, p, p}, {s, s, s, s}};
  for (int nact : {1, 4}) {
    const long npr = act(nact);
    for (const auto& q : quartets) {
      SCOPED_TRACE(testing::Message() << nact << ": " << q[0] << " " << q[1] << " " << q[2] << " " << q[3]);
      const int S[4] = {q[0], q[1], q[2], q[3]};
      shlset(R, S);
      const QActShl qs = qactshl(R, S);
      std::vector<double> dq(R.Limit[17], 7.0), dg(R.Limit[17], 7.0), xh(R.Limit[17] * npr);
      QAct(in, qs, dq.data(), xh.data());
      const auto el = elems(S);
      for (size_t e = 0; e < el.size(); ++e) {
        const auto [i, j, k, l] = el[e];
        const double v = ref(i, j, k, l, [](int, int, int, int) { return true; });
        EXPECT_NEAR(dq[e], v, 1e-12) << e;
      }
      // Beyond the canonical length the block stays clear.
      for (size_t e = el.size(); e < dq.size(); ++e) EXPECT_EQ(dq[e], 0.0) << e;
      // With no pairs the GVB-CAS form is the same block.
      QActGC(in, qs, 0, 1, nact, dg.data(), xh.data());
      EXPECT_EQ(dg, dq);
    }
  }
}

TEST_F(ActBlk, QActGCReadsTheCasBlockAndFourElementsOfEachPair) {
  const int d = shl(2), p = shl(1);
  const int quartets[][4] = {{d, p, p, d}, {d, d, d, d}, {p, d, p, d}};
  const int nact = 5;
  const long npr = act(nact);
  // One pair (orbitals 1 and 5) around a CAS of 2 to 4; two pairs around
  // one CAS orbital.
  for (int ip : {1, 2}) {
    const int lo = ip + 1, hi = nact - ip;
    // The elements read: both pairs in the CAS, or one pair's own.
    auto kept = [&](int a, int b, int t, int w) {
      const bool cas = a >= lo && a <= hi && b >= lo && b <= hi && t >= lo && t <= hi && w >= lo && w <= hi;
      if (cas) return true;
      for (int q = 1; q <= ip; ++q) {
        const int x = q, y = nact + 1 - q;
        const bool in1 = (a == x || a == y) && (b == x || b == y), in2 = (t == x || t == y) && (w == x || w == y);
        // (aa|aa), (bb|bb), (aa|bb), (bb|aa), and (ab|ab) in its orders.
        if (in1 && in2 && ((a == b && t == w) || (a != b && t != w))) return true;
      }
      return false;
    };
    for (const auto& q : quartets) {
      SCOPED_TRACE(testing::Message() << ip << ": " << q[0] << " " << q[1] << " " << q[2] << " " << q[3]);
      const int S[4] = {q[0], q[1], q[2], q[3]};
      shlset(R, S);
      const QActShl qs = qactshl(R, S);
      std::vector<double> dq(R.Limit[17]), xh(R.Limit[17] * npr);
      QActGC(in, qs, ip, lo, hi, dq.data(), xh.data());
      const auto el = elems(S);
      for (size_t e = 0; e < el.size(); ++e) {
        const auto [i, j, k, l] = el[e];
        const double v = ref(i, j, k, l, kept);
        EXPECT_NEAR(dq[e], v, 1e-12) << e;
      }
    }
  }
}

// The closed-shell block gathered from the densities' shell-pair blocks
// (QDenIn::Gather) is the element-by-element walk over the triangles bit
// for bit, and leaves the loop words as it does: quartets with repeated
// shells (the degeneracies), d shells, and sp slots (an s shell and the p
// shell after it taken as one slot).
TEST_F(ActBlk, QDenGatheredBlockIsTheTriangleWalks) {
  const long ntt = static_cast<long>(nb6) * (nb6 + 1) / 2;
  const std::vector<double> d1 = rnd(ntt), d3 = rnd(ntt);
  const int d = shl(2), p = shl(1), t = shl(0), sv = p - 1;
  ASSERT_EQ(B.ShellT(sv), 0);
  struct Case {
    int S[4];
    int SP;  // the slots taken as sp slots (bit s)
  };
  const Case cases[] = {{{d, d, d, d}, 0}, {{d, p, t, d}, 0}, {{p, d, p, d}, 0}, {{d, d, p, p}, 0},
                        {{p, p, p, p}, 0}, {{t, t, t, t}, 0}, {{sv, sv, sv, sv}, 15}, {{d, sv, sv, t}, 6},
                        {{sv, t, d, sv}, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.S[0] << " " << c.S[1] << " " << c.S[2] << " " << c.S[3] << " sp " << c.SP);
    shlset(R, c.S);
    shlsp(R, c.SP);
    const int n = R.Limit[17];
    QDenIn in;
    in.D1 = in.D2 = d1.data();
    in.D3 = in.D4 = d3.data();
    in.XFac = 0.8;
    std::vector<double> walk(n, 7.0), gath(n, 7.0);
    in.Gather = false;
    QDen(R, c.S, in, walk.data());
    const std::array<int, 19> lw = R.Limit;
    in.Gather = true;
    QDen(R, c.S, in, gath.data());
    EXPECT_EQ(R.Limit, lw);
    for (int e = 0; e < n; ++e) EXPECT_EQ(gath[e], walk[e]) << e;
  }
}

// QDenGC is the closed-shell block of S = G1 + G2 + G3 less that of G1,
// added to the block it finds and the sum scaled by the degeneracy.
TEST_F(ActBlk, QDenGCIsTheClosedShellBlockOfSLessG1s) {
  const long ntt = static_cast<long>(nb6) * (nb6 + 1) / 2;
  const std::vector<double> g1 = rnd(ntt), g2 = rnd(ntt), g3 = rnd(ntt);
  std::vector<double> s(ntt), sh(ntt), gh(ntt);
  for (long e = 0; e < ntt; ++e) s[e] = g1[e] + g2[e] + g3[e], sh[e] = 0.5 * s[e], gh[e] = 0.5 * g1[e];
  const int d = shl(2), p = shl(1), t = shl(0);
  const int quartets[][4] = {{d, p, t, d}, {d, d, d, d}, {p, d, p, d}, {d, d, p, p}};
  for (const auto& q : quartets) {
    const int S[4] = {q[0], q[1], q[2], q[3]};
    shlset(R, S);
    const int n = R.Limit[17];
    QDenIn cs;
    cs.D1 = cs.D2 = s.data();
    cs.D3 = cs.D4 = sh.data();
    std::vector<double> vs(n), vg(n), dq = rnd(n), f(n), one(n, 1.0);
    QDen(R, S, cs, vs.data());
    cs.D1 = cs.D2 = g1.data();
    cs.D3 = cs.D4 = gh.data();
    QDen(R, S, cs, vg.data());
    // The degeneracy of each element: what QDenGC makes of 1 with G = 0.
    const std::vector<double> zero(ntt, 0.0);
    QDenGC(R, S, zero.data(), one.data(), zero.data(), zero.data());
    const std::vector<double> dq0 = dq;
    QDenGC(R, S, g3.data(), dq.data(), g1.data(), g2.data());
    for (int e = 0; e < n; ++e) {
      // The closed-shell blocks carry the degeneracy already.
      EXPECT_NEAR(dq[e], vs[e] - vg[e] + one[e] * dq0[e], 1e-12) << e;
      EXPECT_TRUE(one[e] == 0.5 || one[e] == 1 || one[e] == 2 || one[e] == 4) << e;
    }
  }
}

// The GVB block of newfjk's couplings: with high-spin open shells (f = 1/2,
// a = 1/2, b = -1/2) it is the unrestricted block of alpha = closed + open
// and beta = closed; with f = 1, a = 2, b = -1 the closed-shell block of
// twice the sum over all orbitals.
TEST_F(ActBlk, GvbBlockIsTheBlockOfItsSpinDensities) {
  // Orbitals 1 and 3 in the closed shell 1, 2 and 4 in shells 2 and 3.
  const int ngorb = 4, ngshl = 3, iorb[ngorb] = {1, 2, 1, 3};
  ASSERT_EQ(ocount(ngorb, iorb), 2);
  const long ntt = static_cast<long>(nb6) * (nb6 + 1) / 2;
  const std::vector<double> c0 = rnd(static_cast<size_t>(nb6) * ngorb);
  const struct {
    double f, a, b;
    bool closed;
  } cases[] = {{0.5, 0.5, -0.5, false}, {1.0, 2.0, -1.0, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.f);
    const double f[ngshl] = {1.0, k.f, k.f};
    double aj[ngshl * ngshl], ak[ngshl * ngshl];
    for (int x = 0; x < ngshl * ngshl; ++x) aj[x] = k.a, ak[x] = k.b;
    std::vector<double> cg = c0, dens(ntt), fo(2), ao(4), bo(4);
    newfjk(ngorb, ngshl, nb6, nb6, 2, 2, iorb, f, aj, ak, cg.data(), dens.data(), fo.data(), ao.data(), bo.data());
    // The open orbitals first: orbitals 2 and 4.
    for (int m = 0; m < nb6; ++m) {
      EXPECT_EQ(cg[m], c0[nb6 + m]);
      EXPECT_EQ(cg[nb6 + m], c0[3 * nb6 + m]);
    }
    // The spin densities from the orbitals.
    std::vector<double> da(ntt), db(ntt), za(ntt), zb(ntt);
    for (long i = 0, e = 0; i < nb6; ++i)
      for (long j = 0; j <= i; ++j, ++e) {
        auto cc = [&](long m, int o) { return c0[m + static_cast<long>(nb6) * o]; };
        db[e] = cc(i, 0) * cc(j, 0) + cc(i, 2) * cc(j, 2);
        da[e] = db[e] + cc(i, 1) * cc(j, 1) + cc(i, 3) * cc(j, 3);
        EXPECT_NEAR(dens[e], db[e], 1e-14);
        if (k.closed) da[e] *= 2.0;
        za[e] = 0.5 * da[e], zb[e] = 0.5 * db[e];
      }
    QDenIn gv;
    gv.ISCF = 4;
    gv.D1 = gv.D2 = gv.D3 = gv.D4 = dens.data();
    gv.NOpen = 2;
    gv.IPr = 2;
    gv.FOpen = fo.data();
    gv.AOpen = ao.data();
    gv.BOpen = bo.data();
    gv.CGVB = cg.data();
    gv.NB6 = nb6;
    QDenIn ref;
    ref.ISCF = k.closed ? 0 : 1;
    ref.D1 = da.data();
    ref.D2 = db.data();
    ref.D3 = za.data();
    ref.D4 = zb.data();
    if (k.closed) ref.D2 = da.data(), ref.D4 = za.data();
    const int d = shl(2), p = shl(1), t = shl(0);
    const int quartets[][4] = {{d, p, t, d}, {d, d, d, d}, {p, d, p, d}, {t, t, p, p}};
    for (const auto& q : quartets) {
      const int S[4] = {q[0], q[1], q[2], q[3]};
      shlset(R, S);
      std::vector<double> v1(R.Limit[17]), v2(R.Limit[17]);
      QDen(R, S, gv, v1.data());
      QDen(R, S, ref, v2.data());
      for (int e = 0; e < R.Limit[17]; ++e) EXPECT_NEAR(v1[e], v2[e], 1e-12) << e;
    }
  }
}

}  // namespace
}  // namespace mrv
