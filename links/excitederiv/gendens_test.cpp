/*
 * Tests the density routines of link 1014 against products written out with small helpers. GetGam
 * and PSCFDn use a four-function basis with four orbitals, two occupied and two virtual. Each of
 * the two is run once as a closed shell and once as two equal spins, each spin carrying half the
 * density, and the spin results must add up to the closed-shell ones. DxdDrv is run with a roomy
 * work area and one of exactly one degree's size and must give identical files.
 */
#include "gendens.h"

#include <gtest/gtest.h>

#include "exdfix.h"
#include "morvane/recnums.h"
#include "testing/testrwf.h"
#include "util/scf/densto.h"

namespace mrv {
namespace {

using namespace exdfix;

// Square of a lower triangle by rows.
std::vector<real8> sqr(const std::vector<real8>& t, int n, long off = 0) {
  // Fills both (i,j) and (j,i) from the packed element, starting off words into t.
  std::vector<real8> s(n * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) s[i + n * j] = s[j + n * i] = t[off + i * (i + 1) / 2 + j];
  return s;
}
std::vector<real8> mul(const std::vector<real8>& a, const std::vector<real8>& b, int m, int k, int n, bool ta = false,
                       bool tb = false) {
  // op(a) op(b), m x n over k, column-major. With ta, a is read as stored k x m, and with tb, b is
  // read as stored n x k, so their transposes enter.
  std::vector<real8> r(m * n, 0.0);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j)
      for (int q = 0; q < k; ++q) r[i + m * j] += (ta ? a[q + k * i] : a[i + m * q]) * (tb ? b[j + n * q] : b[q + k * j]);
  return r;
}
std::vector<real8> low(const std::vector<real8>& s, int n) {
  std::vector<real8> t;
  // Packs a square's lower triangle row by row, the layout of the triangles on the files.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) t.push_back(s[i + n * j]);
  return t;
}

struct Basis {
  static constexpr int n = 4, no = 2, nv = 2, ntt = 10;
  // Members are initialised in declaration order, so c and p take seeds 21 and 23 before the
  // constructor draws 22 for S.
  std::vector<real8> c = rnd(n * n, 21), s, p = rnd(ntt, 23);
  Basis() {
    // S = 1 + B B^T / 10, positive definite.
    const std::vector<real8> b = rnd(n * n, 22);
    std::vector<real8> full = mul(b, b, n, n, n, false, true);
    for (real8& v : full) v *= 0.1;
    for (int i = 0; i < n; ++i) full[i + n * i] += 1.0;
    s = low(full, n);
    // Both spins get the same orbitals, so the two-spin runs can be compared with the closed
    // shell.
    xwrite(IRwCA, c.data(), n * n);
    xwrite(IRwCB, c.data(), n * n);
    xwrite(IRwS, s.data(), ntt);
  }
  // C^T S P S C, occupation removed.
  std::vector<real8> gam(real8 Occ, real8 Scale) const {
    std::vector<real8> ps = sqr(p, n);
    for (real8& v : ps) v *= Scale;
    const std::vector<real8> sc = mul(sqr(s, n), c, n, n, n);
    // sc^T (P sc) with sc = S C.
    std::vector<real8> g = mul(sc, mul(ps, sc, n, n, n), n, n, n, true);
    // Occ comes off each occupied diagonal element: 2 for a closed shell.
    for (int i = 0; i < no; ++i) g[i + n * i] -= Occ;
    return g;
  }
};

// GetGam: the MO difference density and its blocks; run as UHF with equal
// spins (half the density each) the two spins add up to the closed shell.
TEST(GetGam, DifferenceDensityBlocksAndEqualSpins) {
  TestRwf rwf;
  Basis b;
  const int n = b.n, no = b.no, nv = b.nv;
  // The density is stored as type 6, the IGamTp passed to GetGam.
  densto(6, IRwGDn, 6, 0, b.ntt, b.p.data(), nullptr, 0);
  std::vector<real8> x(4000);
  GamFiles g;
  GetGam(6, 0, 0, 6, no, no, nv, nv, n, n, g, x.data(), long(x.size()));
  const std::vector<real8> want = b.gam(2.0, 1.0);
  near(get(g.GamA), low(want, n));
  EXPECT_EQ(g.GamB, g.GamA);
  EXPECT_EQ(g.GamOOB, g.GamOOA);
  std::vector<real8> oo, vo, vv;
  // Blocks as GetGam lays them out: the occupied square by columns, the virtual-occupied block
  // virtual fastest, then the virtual square.
  for (int j = 0; j < no; ++j)
    for (int i = 0; i < no; ++i) oo.push_back(want[i + n * j]);
  for (int i = 0; i < no; ++i)
    for (int a = 0; a < nv; ++a) vo.push_back(want[(no + a) + n * i]);
  for (int bb = 0; bb < nv; ++bb)
    for (int a = 0; a < nv; ++a) vv.push_back(want[(no + a) + n * (no + bb)]);
  near(get(g.GamOOA), oo);
  near(get(g.GamVOA), vo);
  near(get(g.GamVVA), vv);

  std::vector<real8> two(2 * b.ntt);
  // Each spin gets half of P, so each spin holds C^T S (P/2) S C minus 1 on the occupied diagonal,
  // and alpha plus beta equals the closed-shell matrix.
  for (int k = 0; k < b.ntt; ++k) two[k] = two[b.ntt + k] = 0.5 * b.p[k];
  densto(6, IRwGDn, 6, 0, 2 * b.ntt, two.data(), nullptr, 0);
  GamFiles u;
  GetGam(6, 0, 1, 6, no, no, nv, nv, n, n, u, x.data(), long(x.size()));
  // An unrestricted run must make a beta file of its own.
  EXPECT_NE(u.GamB, u.GamA);
  for (auto [c, a, bf] : {std::tuple{g.GamA, u.GamA, u.GamB}, std::tuple{g.GamOOA, u.GamOOA, u.GamOOB},
                          std::tuple{g.GamVOA, u.GamVOA, u.GamVOB}, std::tuple{g.GamVVA, u.GamVVA, u.GamVVB}}) {
    const std::vector<real8> va = get(a), vb = get(bf);
    std::vector<real8> sum(va.size());
    for (std::size_t k = 0; k < va.size(); ++k) sum[k] = va[k] + vb[k];
    near(sum, get(c));
  }
}

TEST(DxdDrv, MOTrianglesOfTheDensityDerivativeWhateverTheBatch) {
  TestRwf rwf;
  const int no = 2, nv = 3, n = 5, nd = 3, nttu = 15;
  const std::vector<real8> dij = rnd(no * no * nd, 1), dab = rnd(nv * nv * nd, 2);
  // The alpha half of the file stays zero; only the beta place is written.
  std::vector<real8> want(2 * nd * nttu, 0.0);
  for (int k = 0; k < nd; ++k) {
    real8* t = want.data() + nd * nttu + k * nttu;  // the beta place
    for (int i = 0; i < no; ++i)
      for (int j = 0; j <= i; ++j) t[i * (i + 1) / 2 + j] = -0.5 * dij[k * 4 + i + no * j];
    for (int a = 0; a < nv; ++a)
      for (int c = 0; c <= a; ++c) t[(no + a) * (no + a + 1) / 2 + no + c] = 0.5 * dab[k * 9 + a + nv * c];
  }
  std::vector<std::vector<real8>> runs;
  // The small area is 28 words, exactly one degree's triangle plus one block of each kind, the
  // per-degree size DxdDrv asks for.
  for (long mdv : {100000L, long(nttu + no * no + nv * nv)}) {
    const int f = mk(std::vector<real8>(2 * nd * nttu));
    std::vector<real8> x(mdv);
    // Pos = nttu with NDOF = nd writes from word nd*nttu.
    DxdDrv(6, 0, no, nv, n, nd, f, nttu, mk(dij), mk(dab), -0.5, 0.5, x.data(), mdv);
    // Zero tolerance, since the triangles are the blocks times +-0.5 exactly.
    near(get(f), want, 0.0);
    runs.push_back(get(f));
  }
  EXPECT_EQ(runs[0], runs[1]);
}

// PSCFDn against IDDen(x) = C PSCF(x) C^T + CX P C^T + C P CX^T + R(x);
// a closed shell (factors -2, 2) equals the sum of two equal spins (-1, 1)
// with half the difference density and half of R each.
TEST(PSCFDn, AODensityDerivatives) {
  TestRwf rwf;
  Basis b;
  const int n = b.n, no = b.no, nv = b.nv, nd = 2, ntt = b.ntt, nttu = 10;
  const std::vector<real8> dij = rnd(no * no * nd, 31), dab = rnd(nv * nv * nd, 32), cx = rnd(n * n * nd, 33),
                           r = rnd(ntt * nd, 34), pmo = rnd(nttu, 35);
  std::vector<real8> want;
  for (int k = 0; k < nd; ++k) {
    std::vector<real8> ps(n * n, 0.0);
    // Each lower element of a block fills both (i,j) and (j,i), as when PSCFDn squares its
    // triangle.
    for (int i = 0; i < no; ++i)
      for (int j = 0; j <= i; ++j) ps[i + n * j] = ps[j + n * i] = -2.0 * dij[k * 4 + i + no * j];
    for (int a = 0; a < nv; ++a)
      for (int c = 0; c <= a; ++c)
        ps[(no + a) + n * (no + c)] = ps[(no + c) + n * (no + a)] = 2.0 * dab[k * 4 + a + nv * c];
    const std::vector<real8> cxk(cx.begin() + k * n * n, cx.begin() + (k + 1) * n * n), p = sqr(pmo, n);
    // t = C PSCF C^T and u = CX P C^T; u + u^T then supplies C P CX^T because P is symmetric.
    std::vector<real8> t = mul(b.c, mul(ps, b.c, n, n, n, false, true), n, n, n);
    const std::vector<real8> u = mul(cxk, mul(p, b.c, n, n, n, false, true), n, n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) t[i + n * j] += u[i + n * j] + u[j + n * i];
    std::vector<real8> l = low(t, n);
    for (int q = 0; q < ntt; ++q) l[q] += r[k * ntt + q];
    want.insert(want.end(), l.begin(), l.end());
  }
  xwrite(592, r.data(), long(r.size()));
  std::vector<real8> x(4000);
  const int id = mk(std::vector<real8>(nd * ntt)), fij = mk(dij), fab = mk(dab), fcx = mk(cx);
  // Closed shell: factors -2 and 2, Pos and CPos 0.
  PSCFDn(6, 0, no, nv, n, nd, id, 592, 0, fij, fab, IRwCA, fcx, 0, -2.0, 2.0, pmo.data(), x.data(), 4000);
  near(get(id), want);

  // Two equal spins: 592 and the density halved, the same blocks and CX.
  std::vector<real8> r2(2 * nd * ntt), half(nttu), cx2(cx);
  // Each spin gets half of R and half of the difference density, and the orbital-derivative file
  // holds the same CX twice.
  for (int q = 0; q < nd * ntt; ++q) r2[q] = r2[nd * ntt + q] = 0.5 * r[q];
  for (int q = 0; q < nttu; ++q) half[q] = 0.5 * pmo[q];
  cx2.insert(cx2.end(), cx.begin(), cx.end());
  xwrite(592, r2.data(), long(r2.size()));
  const int iu = mk(std::vector<real8>(2 * nd * ntt)), fcx2 = mk(cx2);
  PSCFDn(6, 0, no, nv, n, nd, iu, 592, 0, fij, fab, IRwCA, fcx2, 0, -1.0, 1.0, half.data(), x.data(), 4000);
  // The beta call starts I592 and the output at nd*ntt and CMOx2 at nd*n*n; the factors -1 and 1
  // of the two spins add up to -2 and 2.
  PSCFDn(6, 0, no, nv, n, nd, iu, 592, nd * ntt, fij, fab, IRwCB, fcx2, long(nd) * n * n, -1.0, 1.0, half.data(),
         x.data(), 4000);
  const std::vector<real8> v = get(iu);
  std::vector<real8> sum(nd * ntt);
  for (int q = 0; q < nd * ntt; ++q) sum[q] = v[q] + v[nd * ntt + q];
  near(sum, want);
}

}  // namespace
}  // namespace mrv
