#include "cismo.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "morvane/repcom.h"
#include "util/base/ipsave.h"
#include "util/base/tstcor.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"
#include "util/scf/orbsym.h"

namespace mrv {

void ReadRP(int, real8*, long LW) {
  if (itqry(IRwRepC) <= 0 || itqry(IRwMaps) <= 0) return;
  // The orbitals of both spins, their energies, and the maps' room: two
  // NB x NB arrays, two of NB and one of 8 NB, integers of 2 NB, 3 NB and
  // NAtoms + 1.
  const long nb = Mol.NBasis, m = Mol.NBsUse;
  tstcor(2 * nb * nb + 2 * nb + 8 * nb + intowp(2 * nb) + intowp(3 * nb) + intowp(Mol.NAtoms + 1), LW, "ReadRP");
  if (ipsave(0) == 0) std::printf(" Making orbital integer symmetry assignments:\n");
  // /RepCom/ and /Maps/ as the SCF left them, the maps of the basis.
  OrbSym os;
  MapsRec maps{};
  xread(IRwMaps, &maps, 1);
  if (!rdrepc(os) || !rdmap(os) || os.NBasis != nb || maps.NBasis != nb) return;
  const wlen ntt = nb * (nb + 1) / 2;
  std::vector<real8> s(ntt), c(nb * m), e(2 * m);
  xread(IRwS, s.data(), ntt);
  getblk(IRwEig, int4(m), 2, e.data());
  getblk(IRwCA, int4(nb), int4(m), c.data());
  wrolab(IRwSymA, int4(nb), int4(m), symasg(os, int4(m), c.data(), e.data(), s.data()));
  int4 sw1 = 0;
  ilsw(2, 1, sw1);
  if (sw1 == 1 && itqry(IRwCB) >= nb * m) {
    getblk(IRwCB, int4(nb), int4(m), c.data());
    wrolab(IRwSymB, int4(nb), int4(m), symasg(os, int4(m), c.data(), e.data() + m, s.data()));
  }
}

void CISMO(int4 IWind, int4 IOpCl, int4 NBasis, int4 NOrbAc, int IOrb, int& IMOA, int& IMOB, real8* W, long LW) {
  if (IWind > 1) {
    IMOA = IRwCA;
    IMOB = IOpCl == 1 ? IRwCB : IRwCA;
    return;
  }
  if (IOpCl != 1) {
    IMOA = IMOB = IOrb;
    return;
  }
  const wlen l = wlen(NBasis) * NOrbAc;
  tstcor(l, LW, "CISMO");
  IMOA = igetrw(l, 0);
  IMOB = igetrw(l, 0);
  fileio(2, -IOrb, l, W, 0);
  fileio(1, -IMOA, l, W, 0);
  fileio(2, -IOrb, l, W, l);
  fileio(1, -IMOB, l, W, 0);
}

}  // namespace mrv
