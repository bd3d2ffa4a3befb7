// The derivative matrices of the SCF wavefunction that link 1014 reads,
// one per nuclear coordinate: the overlap S^x (588), the core Hamiltonian
// H^x (589) and the Fock-type F^x = H^x + G^x[P] of each spin (590), from
// the one-electron derivative kernel (d1emat) and the derivative Coulomb
// and exchange matrices of the SCF densities (gxjk).
#include <string>
#include <vector>

#include "intderiv.h"
#include "morvane/basis.h"
#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/p2cart.h"
#include "util/ints/d1e.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void wrdmat(int4 NSpin, const real8* P, int4 IPurD, int4 IPurF) {
  const int4 nat = Mol.NAtoms, nb6 = getnb6(), nb = Mol.NBasis;
  const long ntt = static_cast<long>(nb) * (nb + 1) / 2, ntt6 = static_cast<long>(nb6) * (nb6 + 1) / 2;
  const long n3 = 3L * nat, nb62 = static_cast<long>(nb6) * nb6;
  std::vector<real8> z(nat), c(n3);
  for (int a = 0; a < nat; ++a) {
    z[a] = Mol.AtmChg[a];
    for (int k = 0; k < 3; ++k) c[3 * a + k] = Mol.C[a][k];
  }
  // S^x and H^x over the Cartesian components, then in the basis as used.
  std::vector<real8> sx6(n3 * ntt6), hx6(n3 * ntt6), sx(n3 * ntt), hx(n3 * ntt);
  d1emat(nat, z.data(), c.data(), sx6.data(), hx6.data());
  f2pure(IPurD, IPurF, static_cast<int>(n3), sx6.data(), sx.data());
  f2pure(IPurD, IPurF, static_cast<int>(n3), hx6.data(), hx.data());
  // The densities as squares over the Cartesian components: the total
  // density of a closed shell, the alpha and beta densities of an open one.
  std::vector<real8> p6(ntt6), d(NSpin * nb62);
  for (int s = 0; s < NSpin; ++s) {
    p2cart(IPurD, IPurF, 1, P + s * ntt, p6.data());
    real8* ds = d.data() + s * nb62;
    for (long i = 0, k = 0; i < nb6; ++i)
      for (long j = 0; j <= i; ++j, ++k) ds[i + j * nb6] = ds[j + i * nb6] = p6[k];
  }
  std::vector<real8> jx(n3 * NSpin * nb62), kx(jx.size());
  gxjk(nat, nb6, NSpin, d.data(), jx.data(), kx.data());
  // F^x of each spin: closed shell H^x + J^x[P] - K^x[P]/2; open shell
  // H^x + J^x[Pa + Pb] - K^x[P of the spin].
  std::vector<real8> fx6(n3 * ntt6), fx(NSpin * n3 * ntt);
  for (int s = 0; s < NSpin; ++s) {
    for (long x = 0; x < n3; ++x) {
      real8* f = fx6.data() + x * ntt6;
      const real8* h = hx6.data() + x * ntt6;
      for (long i = 0, k = 0; i < nb6; ++i)
        for (long j = 0; j <= i; ++j, ++k) {
          const long e = i + j * nb6;
          real8 g = 0.0;
          for (int t = 0; t < NSpin; ++t) g += jx[(x * NSpin + t) * nb62 + e];
          const real8 kk = kx[(x * NSpin + s) * nb62 + e];
          f[k] = h[k] + g - (NSpin == 1 ? 0.5 : 1.0) * kk;
        }
    }
    f2pure(IPurD, IPurF, static_cast<int>(n3), fx6.data(), fx.data() + s * n3 * ntt);
  }
  xwrite(IRwSx, sx.data(), static_cast<wlen>(sx.size()));
  xwrite(IRwHx, hx.data(), static_cast<wlen>(hx.size()));
  xwrite(IRwFx, fx.data(), static_cast<wlen>(fx.size()));
}

}  // namespace mrv
