#include "secphase.h"

#include <gtest/gtest.h>

#include "exdfix.h"
#include "secfix.h"
#include "util/scf/densto.h"

namespace mrv {
namespace {

using namespace exdfix;

struct Out {
  std::vector<real8> fc, prop, idden, wxpq;
};

// The phases from the generalized density to the stored properties (8, 9,
// 12-16) over synthetic derivative and response records of a molecule of
// 2 atoms (NDOF 3 + 6), 2 electrons per spin in 4 orbitals.  IUnres 1 runs
// the same closed shell as two equal spins: per-spin densities, density
// derivatives (592), energy-weighted terms (593) and two-electron terms
// (654) are half the closed shell's; the Fock-type terms (590, 591, 649,
// 659), the blocks and the coefficient derivatives are the same per spin.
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
  fill(c.DxIJA, c.DxIJB, 4 * nd, 2);
  fill(c.DxABA, c.DxABB, 4 * nd, 3);
  fill(c.WxIJA, c.WxIJB, 3 * nd, 4);
  fill(c.WxABA, c.WxABB, 3 * nd, 5);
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
  for (PhaseFn ph : {ph8gam, ph9dxd, ph12int, ph13ddn, ph14pol, ph15trc, ph16pol}) ph(c, x.data(), MDV);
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

}  // namespace
}  // namespace mrv
