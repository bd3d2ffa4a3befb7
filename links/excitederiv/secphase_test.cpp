#include "secphase.h"

#include <gtest/gtest.h>

#include "exdfix.h"
#include "secfix.h"
#include "sys/stop.h"
#include "util/scf/densto.h"

namespace mrv {
namespace {

using namespace exdfix;

struct Out {
  std::vector<real8> fc, prop, idden, wxpq;
};

// The phases from the density-derivative blocks to the stored properties
// (6-9, 12-16) over synthetic derivative and response records of a molecule of
// 2 atoms (NDOF 3 + 6), 2 electrons per spin in 4 orbitals.  IUnres 1 runs
// the same closed shell as two equal spins: per-spin densities, density
// derivatives (592), energy-weighted terms (593) and two-electron terms
// (654) are half the closed shell's; the Fock-type terms (590, 591, 649,
// 656, 659), the amplitudes and response vectors, the blocks and the
// coefficient derivatives are the same per spin.
Out run(int4 IUnres, long MDV) {
  SecFix f(2, 2, 4, 0, IUnres);
  IOp(13) = 11;
  std::vector<real8> x(MDV);
  SecCtx c;
  EXPECT_TRUE(secsetup(c, x.data(), MDV));
  const long nd = c.P.NDOF, n = 4, ntt = 10, nat3 = 6, ns = IUnres + 1;
  const auto twice = [&](const std::vector<real8>& v, real8 s) {
    std::vector<real8> r;
    for (long k = 0; k < ns; ++k)
      for (real8 w : v) r.push_back(s * w);
    return r;
  };
  const real8 h = IUnres == 1 ? 0.5 : 1.0;
  const std::vector<real8> p = rnd(ntt, 1);
  const std::vector<real8> dens = twice(p, h);
  densto(6, IRwGDn, 6, 0, long(dens.size()), dens.data(), nullptr, 0);
  const auto fill = [&](int fa, int fb, long len, unsigned seed) {
    const std::vector<real8> v = rnd(len, seed);
    put(fa, v);
    if (IUnres == 1) put(fb, v);
  };
  fill(c.TxA, c.TxB, 4 * nd, 2);
  fill(c.WxIJA, c.WxIJB, 4 * nd, 4);
  fill(c.WxABA, c.WxABB, 4 * nd, 5);
  fill(c.LaiA, c.LaiB, 4 * nd, 6);
  fill(c.LiaA, c.LiaB, 4 * nd, 7);
  c.CMOx2 = mk(twice(rnd(n * n * nd, 8), 1.0));
  const auto rec = [&](int r, const std::vector<real8>& v) { xwrite(r, v.data(), long(v.size())); };
  rec(649, twice(rnd(16 * nd, 9), 1.0));
  rec(659, twice(rnd(ntt, 10), 1.0));
  rec(592, twice(rnd(ntt * nd, 11), h));
  rec(593, twice(rnd(ntt * nd, 12), h));
  rec(588, rnd(ntt * nat3, 13));
  rec(590, twice(rnd(ntt * nat3, 14), 1.0));
  rec(654, twice(rnd(ntt * nat3, 15), h));
  rec(591, twice(rnd(4 * nd, 16), 1.0));
  rec(IRwDip, rnd(3 * ntt, 17));
  rec(IRwCS1, twice(rnd(8, 18), 1.0));
  for (PhaseFn ph : {ph6dx, ph7fcw, ph8gam, ph9dxd, ph12int, ph13ddn, ph14pol, ph15trc, ph16pol}) ph(c, x.data(), MDV);
  Out o;
  o.fc = SecFix::rec(IRwFC);
  o.prop = SecFix::rec(IRwPrp);
  o.idden = get(c.IDDen);
  o.wxpq = get(c.WxPQ);
  return o;
}

// A huge and a small work area give the same bits in 585, 619 and the
// intermediate files; a closed shell and the same run as two equal spins
// give the same force constants, dipole derivatives and polarizability.
TEST(SecPhases, BatchIndependentAndClosedShellAsTwoEqualSpins) {
  const Out big = run(0, 200000), small = run(0, 200);
  EXPECT_EQ(big.fc, small.fc);
  EXPECT_EQ(big.prop, small.prop);
  EXPECT_EQ(big.idden, small.idden);
  EXPECT_EQ(big.wxpq, small.wxpq);
  const Out u = run(1, 200000);
  near(u.fc, big.fc, 1e-12);
  near(u.prop, big.prop, 1e-12);
  real8 mx = 0;
  for (real8 v : big.fc) mx = std::max(mx, std::abs(v));
  EXPECT_GT(mx, 1e-3);  // the terms did reach 585
}

// Field derivatives alone: phase 19 puts the state's dipole, -tr(P mu)
// plus the nuclear dipole, into 619 (flag 1).
TEST(SecPhases, DipoleOfTheState) {
  SecFix f(2, 2, 4, 0);
  IOp(13) = 10;
  std::vector<real8> x(1000);
  SecCtx c;
  ASSERT_TRUE(secsetup(c, x.data(), 1000));
  ASSERT_TRUE(c.P.Dipole);
  const std::vector<real8> p = rnd(10, 1), mu = rnd(30, 2);
  densto(6, IRwGDn, 6, 0, 10, p.data(), nullptr, 0);
  xwrite(IRwDip, mu.data(), 30);
  ph19dip(c, x.data(), 1000);
  const std::vector<real8> r = SecFix::rec(IRwPrp);
  int4 flags = 0, second = 0;
  bnupak(r.data(), flags, second);
  EXPECT_EQ(flags, 1);
  for (int k = 0; k < 3; ++k) {
    real8 d = 0;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j <= i; ++j) d -= (i == j ? 1.0 : 2.0) * p[i * (i + 1) / 2 + j] * mu[k * 10 + i * (i + 1) / 2 + j];
    for (int a = 0; a < 2; ++a) d += Mol.AtmChg[a] * Mol.C[a][k];
    EXPECT_NEAR(r[1 + k], d, 1e-12);
  }
}

}  // namespace
}  // namespace mrv
