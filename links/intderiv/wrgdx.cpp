// The derivative two-electron matrices of a CIS state's relaxed difference
// density that link 1014's second derivatives read (654): per nuclear
// coordinate x and spin s the Fock-type derivative G^x_s[Dl], Dl the
// relaxed density of the state (density 6 of 603) less the SCF density:
// closed shell 2 J^x[Dl] - K^x[Dl] of the total Dl, two spins
// J^x[Dla + Dlb] - K^x[Dls] (docs/records.md).
#include <string>
#include <vector>

#include "intderiv.h"
#include "morvane/basis.h"
#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/p2cart.h"
#include "util/rwf/rwfile.h"
#include "util/scf/densto.h"

namespace mrv {

void wrgdx(int4 NSpin, const real8* P, int4 IPurD, int4 IPurF) {
  const int4 nat = Mol.NAtoms, nb6 = getnb6(), nb = Mol.NBasis;
  const long n3 = 3L * nat, ntt = long(nb) * (nb + 1) / 2, nb2 = long(nb) * nb, nb62 = long(nb6) * nb6;
  std::vector<real8> g6(NSpin * ntt);
  if (!denget(IRwGDn, 6, wlen(NSpin * ntt), g6.data()))
    mrverr("Link 703: the relaxed density of the state (code 6 of file 603) is not there: the derivative matrices "
           "of the state (IOp(20)=2) need it.");
  // The difference densities as squares, over the Cartesian components.
  std::vector<real8> dl(NSpin * nb2);
  for (int s = 0; s < NSpin; ++s)
    for (long i = 0, k = 0; i < nb; ++i)
      for (long j = 0; j <= i; ++j, ++k) {
        const real8 v = g6[s * ntt + k] - P[s * ntt + k];
        dl[s * nb2 + i + j * nb] = dl[s * nb2 + j + i * nb] = v;
      }
  std::vector<real8> d6(NSpin * nb62);
  p2carts(B, IPurD, IPurF, NSpin, dl.data(), d6.data());
  std::vector<real8> jx(n3 * NSpin * nb62), kx(jx.size());
  gxjk(nat, nb6, NSpin, d6.data(), jx.data(), kx.data());
  std::vector<real8> q6(NSpin * n3 * nb62), q(NSpin * n3 * nb2);
  for (int s = 0; s < NSpin; ++s)
    for (long x = 0; x < n3; ++x)
      for (long e = 0; e < nb62; ++e) {
        const long b = x * NSpin * nb62 + e;
        real8& r = q6[(s * n3 + x) * nb62 + e];
        if (NSpin == 1)
          r = 2.0 * jx[b] - kx[b];
        else
          r = jx[b] + jx[b + nb62] - kx[b + s * nb62];
      }
  f2pures(B, IPurD, IPurF, static_cast<int>(NSpin * n3), q6.data(), q.data());
  std::vector<real8> t(NSpin * n3 * ntt);
  for (long m = 0; m < NSpin * n3; ++m)
    for (long i = 0, k = 0; i < nb; ++i)
      for (long j = 0; j <= i; ++j, ++k) t[m * ntt + k] = 0.5 * (q[m * nb2 + i + j * nb] + q[m * nb2 + j + i * nb]);
  xwrite(IRwGDx, t.data(), static_cast<wlen>(t.size()));
}

}  // namespace mrv
