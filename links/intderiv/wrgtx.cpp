// The derivative two-electron matrices of a CIS state's transition density
// that link 1014's forces read (668): per nuclear coordinate x and spin s
// the square J^x[Dt] - K^x[Ds^T], Ds = Cv X Co^T the transition density of
// the state's vector (25, 26) over the spin's orbitals (524, 526) and Dt
// the sum of both spins' (docs/records.md); a vector over a window without
// the frozen orbitals (/Orb/ of link 914) is taken as zero on them.
#include <string>
#include <vector>

#include "intderiv.h"
#include "morvane/basis.h"
#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/p2cart.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void wrgtx(int4 NSpin, int4 IPurD, int4 IPurF) {
  const int4 nat = Mol.NAtoms, nb6 = getnb6(), nb = Mol.NBasis, nm = Mol.NBsUse;
  const long n3 = 3L * nat, nb2 = long(nb) * nb, nb62 = long(nb6) * nb6;
  const int4 no[2] = {Mol.NAE, NSpin == 2 ? Mol.NBE : Mol.NAE};
  // The window of link 914's state (/Orb/): its occupied orbitals are the
  // highest NOcc of each spin, its virtual ones the lowest NVir; the
  // vector is zero on the frozen orbitals outside it.
  OrbRec orb{};
  const bool win = itqry(IRwOrb) >= intowp(28);
  if (win) xread(IRwOrb, orb.data(), intowp(28));
  // The transition density of each spin (a closed shell's second half of
  // the vector, 26, over the alpha orbitals).
  std::vector<real8> d(2 * nb2);
  for (int s = 0; s < 2; ++s) {
    const long o = no[s], v = nm - o, ov = o * v;
    const long wo = win ? orb(4 + 2 * s) : o, wv = win ? orb(5 + 2 * s) : v;
    const int rv = s == 0 ? IRwCISA : IRwCISB, rc = s == 0 || NSpin == 1 ? IRwCA : IRwCB;
    if (wo > o || wv > v || itqry(rv) != wo * wv)
      mrverr("Link 703: the state's vector (file " + std::to_string(rv) + ") is not over the window of " +
             std::to_string(wo) + " occupied and " + std::to_string(wv) + " virtual orbitals (file " +
             std::to_string(IRwOrb) + ") within the " + std::to_string(o) + " and " + std::to_string(v) + " there are.");
    if (itqry(rc) < long(nb) * nm) mrverr("Link 703: the orbitals (file " + std::to_string(rc) + ") are not there.");
    std::vector<real8> xw(wo * wv), x(ov, 0.0), c(long(nb) * nm), t(nb * o);
    fileio(2, -rv, wo * wv, xw.data(), 0);
    for (long i = 0; i < wo; ++i)
      for (long a = 0; a < wv; ++a) x[(o - wo + i) * v + a] = xw[i * wv + a];
    fileio(2, -rc, long(nb) * nm, c.data(), 0);
    if (ov == 0) continue;
    gemm('N', 'N', nb, o, v, 1.0, c.data() + nb * o, nb, x.data(), v, 0.0, t.data(), nb);
    gemm('N', 'T', nb, nb, o, 1.0, t.data(), nb, c.data(), nb, 0.0, d.data() + s * nb2, nb);
  }
  // Dt, Da^T, Db^T over the Cartesian components.
  std::vector<real8> dd(3 * nb2);
  for (long p = 0; p < nb; ++p)
    for (long q = 0; q < nb; ++q) {
      dd[p + q * nb] = d[p + q * nb] + d[nb2 + p + q * nb];
      dd[nb2 + p + q * nb] = d[q + p * nb];
      dd[2 * nb2 + p + q * nb] = d[nb2 + q + p * nb];
    }
  std::vector<real8> d6(3 * nb62);
  p2carts(B, IPurD, IPurF, 3, dd.data(), d6.data());
  std::vector<real8> jx(n3 * 3 * nb62), kx(jx.size());
  gxjk(nat, nb6, 3, d6.data(), jx.data(), kx.data());
  std::vector<real8> g6(NSpin * n3 * nb62), g(NSpin * n3 * nb2);
  for (int s = 0; s < NSpin; ++s)
    for (long x = 0; x < n3; ++x)
      for (long e = 0; e < nb62; ++e)
        g6[(s * n3 + x) * nb62 + e] = jx[(x * 3) * nb62 + e] - kx[(x * 3 + 1 + s) * nb62 + e];
  f2pures(B, IPurD, IPurF, static_cast<int>(NSpin * n3), g6.data(), g.data());
  xwrite(IRwGTx, g.data(), static_cast<wlen>(g.size()));
}

}  // namespace mrv
