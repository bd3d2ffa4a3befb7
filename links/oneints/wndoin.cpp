// Link 302's NDO step: the semi-empirical one- and two-electron integrals
// of CNDO/2, INDO/2 and ZINDO/S over the method's own minimal valence
// basis (with d functions on the transition metals in ZINDO/S).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "morvane/iops/l302.h"
#include "morvane/recnums.h"
#include "oneints.h"
#include "util/base/errend.h"
#include "util/basis/rdwrb.h"
#include "util/basis/rdwrsy.h"
#include "util/intfile/intfile.h"
#include "util/molecule/phycon.h"
#include "util/ndo/ndocor.h"
#include "util/ndo/ndogen.h"
#include "util/ndo/ndopar.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void WNDOIn(int4 IXNDO, bool Do2E) {
  if (IXNDO < 1 || IXNDO > 4) mrverr("IXNDO out of range in WNDOIn.");
  std::printf(" Generate %-7s integrals.\n", ndoname(IXNDO));
  const int4 na = Mol.NAtoms;
  NDOMap map;
  std::string why;
  // What is missing, in the input's terms (the element, its atom and the
  // method), is the whole message.
  if (!zdomap(IXNDO, na, Mol.IAn, map, why)) mrverr(why);
  // The basis is the method's own: NBasis comes from the map unless a basis
  // step set one, which must then agree.
  if (Mol.NBasis != 0 && Mol.NBasis != map.NBZDO) {
    std::printf(" Error:  NBasis=%4d but NBZDO=%4d.\n", Mol.NBasis, map.NBZDO);
    // A route that names a basis set and asks for an NDO method through
    // its option (IOp(302/41)): what the two numbers are, and the route
    // that asks for the method.
    std::printf(
        " The basis set of the route has %d functions, and %s, asked for by IOp(302/41=%d), takes its own "
        "minimal valence basis of %d: an NDO method is named in the route as CNDO, INDO or ZINDO, without a "
        "basis set and without IOp(302/41).\n",
        Mol.NBasis, ndoname(IXNDO), IOp(l302::NDO), map.NBZDO);
    lnk1e();
  }
  const int4 n = map.NBZDO;
  // The integral file holds at most I2MaxN functions: a larger basis is
  // refused before any integral is computed.
  if (Do2E && n > I2MaxN)
    mrverr("The integral file holds at most " + std::to_string(I2MaxN) + " basis functions, not " + std::to_string(n) +
           ": " + ndoname(IXNDO) + " keeps its two-electron integrals there.");
  // The electrons are the valence electrons.
  int4 ne = -Mol.ICharg;
  for (int4 a = 0; a < na; ++a) ne += ndocrq(Mol.IAn[a]);
  const int4 nae2 = ne + Mol.Multip - 1;
  if (ne < 0 || Mol.Multip < 1 || nae2 % 2 != 0 || nae2 / 2 > n || ne - nae2 / 2 < 0)
    mrverr("The charge " + std::to_string(Mol.ICharg) + " and multiplicity " + std::to_string(Mol.Multip) +
           " do not fit the " + std::to_string(ne) + " valence electrons and " + std::to_string(n) + " functions of " +
           ndoname(IXNDO) + ".");
  Mol.NBasis = n;
  Mol.NBsUse = n;
  Mol.NE = ne;
  Mol.NAE = nae2 / 2;
  Mol.NBE = ne - Mol.NAE;

  // Electronvolts a hartree: the methods' 27.21, and for ZINDO/S the one of
  // the physical constants (the hartree over the elementary charge).
  const real8 ev = IXNDO == NDOZinS ? PhyCon(PcHartree) * PhyCon(PcLight) / (10.0 * PhyCon(PcCharge)) : NDOEv;

  // Gamma and the core Hamiltonian; ZINDO weights the sigma and pi p-p
  // overlaps in the resonance integrals.
  const long ntt = ntri(n), ntta = ntri(na);
  std::vector<real8> gss(ntta), gsd(static_cast<std::size_t>(na) * na), gdd(ntta), h(ntt);
  ndogam(IXNDO, na, Mol.IAn, &Mol.C[0][0], ev, gss.data(), gsd.data(), gdd.data());
  if (IXNDO >= NDOZin1)
    filzcr(IXNDO, na, Mol.IAn, &Mol.C[0][0], map, gss.data(), gsd.data(), gdd.data(), ev, 1.267, 0.585, h.data());
  else
    zdocor(IXNDO, na, Mol.IAn, &Mol.C[0][0], map, gss.data(), ev, h.data());

  // 515: H in blocks 1 and 2, zero blocks 3 and 4; 516 H; 514 the unit
  // overlap of the orthogonal basis.
  conddf(IRwH, 4 * ntt);
  puttri(IRwH, n, h.data(), 0);
  puttri(IRwH, n, h.data(), 1);
  conddf(IRwT, ntt);
  puttri(IRwT, n, h.data());
  std::vector<real8> w(ntt, 0.0);
  puttri(IRwH, n, w.data(), 2);
  puttri(IRwH, n, w.data(), 3);
  for (int4 i = 1; i <= n; ++i) w[ntri(i) - 1] = 1.0;
  conddf(IRwS, ntt);
  puttri(IRwS, n, w.data());

  // What the basis step leaves for the later links: an empty Gaussian basis
  // (the functions are not Gaussians), one symmetry class, the identity as
  // the only operation.
  std::memset(static_cast<void*>(&B), 0, sizeof B);
  rdwrb(1, 0);
  IntBlock<50> sym1{};
  sym1(1) = 1;
  sym1(2) = 1;
  sym1(3) = n;
  sym1(11) = n;
  putint(IRwSy1, sym1.data(), 50);
  const std::vector<int4> cls(n, 1);
  putint(IRwCls, cls.data(), n);
  repid();
  rdwrsy(1);

  // Two-electron integrals onto the integral file.
  std::vector<int4> ibf0(30, 0);
  putint(IRwIBF, ibf0.data(), 30);
  if (Do2E) {
    const NDOPut put = [](int4 i, int4 j, int4 k, int4 l, real8 v) { out2e(1, i, j, k, l, v); };
    out2e(-1, 0, 0, 0, 0, 0.0, n);
    ndo2c(na, map, gss.data(), gsd.data(), gdd.data(), put);
    for (int4 a = 0; a < na; ++a) {
      const NDOPar& p = *ndopar(IXNDO, Mol.IAn[a]);
      const real8 f0 = gss[ntri(a + 1) - 1];
      if (IXNDO < NDOZin1) {
        ndo1c(map.First[a], map.Last[a], f0, p.G1sp, p.F2pp, put);
      } else if (Mol.IAtTyp[a] >= 0) {
        // ZINDO: the s, p (and d) table with F0sd and F0dd from the
        // diagonals of the gamma matrices; atoms of negative type get no
        // one-centre integrals.
        real8 sc[8];
        zdosc(p, ev, sc);
        zdo1c(map.First[a], Mol.IAn[a], f0, gsd[a + static_cast<std::size_t>(na) * a], gdd[ntri(a + 1) - 1], sc, put);
      }
    }
    out2e(0, 0, 0, 0, 0, 0.0);
  }

  // The core-core repulsion: word 41 of 501.
  const real8 erep = zdonr(na, Mol.IAn, &Mol.C[0][0]);
  std::vector<real8> en(47, 0.0);
  if (itqry(IRwEn) >= 47) xread(IRwEn, en.data(), 47);
  en[40] = erep;
  xwrite(IRwEn, en.data(), 47);
  std::printf(" NDO Nuclear repulsion=%15.10f Hartrees.\n", erep);
}

}  // namespace mrv
