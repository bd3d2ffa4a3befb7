#include "cisgrd.h"

#include <cstdio>
#include <string>
#include <vector>

#include "lassw.h"
#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/base/ipsave.h"
#include "util/base/tstcor.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void CISGrd(const GrdArgs& A, int4& NSing, real8* W, wlen LenW) {
  const bool uhf = A.IUHF != 0;
  NSing = 0;
  if (A.StSpin == SpinSing) {
    if (ipsave(0) == 0) std::printf(" The selected state is a singlet\n");
    NSing = 1;
  } else if (A.StSpin == SpinTrip) {
    if (ipsave(0) == 0) std::printf(" The selected state is a triplet\n");
  } else {
    if (ipsave(0) == 0 || !uhf) std::printf(" The state does not have a specific multiplicity.\n");
    if (!uhf) lnk1e(1);
  }
  // The state's vector as the report stored it: both parts (a closed
  // shell's singlet has equal halves, its triplet opposite ones).
  const TFWin& w = A.Win;
  const wlen nova = wlen(w.NOccA) * w.NVirA, novb = wlen(w.NOccB) * w.NVirB;
  if (itqry(IRwCISA) < nova || (novb > 0 && itqry(IRwCISB) < novb))
    mrverr("CISGrd: the vector of the requested state (records 25 and 26) is missing; the requested root (IOp(8)) "
           "must be among the states reported.");
  std::vector<real8> x(nova + novb), ax(nova + novb);
  fileio(2, -IRwCISA, nova, x.data(), 0);
  if (novb > 0) fileio(2, -IRwCISB, novb, x.data() + nova, 0);

  std::array<wlen, 12> off{};
  wlen len = 0;
  indlag(A.IUHF, A.NAE, A.NBE, A.NBsUse, 1, off, len);
  conddf(IRwCGr, len);
  if (A.GrdFlg) {
    std::array<wlen, 4> off1{};
    wlen len1 = 0;
    indls1(A.IUHF, A.NAE, A.NBE, A.NBsUse, off1, len1);
    conddf(IRwCS1, len1);
  }
  // The AO route: the two-electron product of the one vector, its square
  // AO matrices kept (alpha, then beta).
  const wlen n2 = wlen(A.NBasis) * A.NBasis;
  std::vector<real8> g(2 * n2);
  CISAX(*A.Orb, A.Jk, 1, x.data(), ax.data(), 1, g.data());
  if (A.IGrad == 2) {
    const wlen l = (A.IUHF + 1) * n2;
    conddf(IRwCAO, l);
    fileio(1, -IRwCAO, l, g.data(), 0);
  }
  tstcor(5 * n2, LenW, "CISGrd");
  PrTFMt(6, A.GrdFlg, IRwCS1, A.NBasis, A.NBsUse, A.NAE, A.IUHF, A.IPrint, IRwCGr, w, g.data(), x.data(), W, W + n2,
         W + 2 * n2, W + 3 * n2, W + 4 * n2);
  // The frozen orbitals' rows and columns of the density pieces.
  const int4 nfc = A.NAE - w.NOccA, nfv = A.NBsUse - w.NOrbAc - nfc;
  const int4 nva = A.NBsUse - A.NAE, nvb = A.NBsUse - A.NBE;
  dofcw(6, A.IPrint, A.IUHF, nfc, nfv, A.NAE, A.NBE, nva, nvb, IRwCGr, IRwEig, W, LenW);
  if (A.IPrint >= 2) {
    tstcor(len, LenW, "CISGrd");
    fileio(2, -IRwCGr, len, W, 0);
    std::printf(" After DoFCW:\n");
    prtcfs(6, 1, A.NAE, nva, W);
    if (uhf) prtcfs(6, 2, A.NBE, nvb, W + off[6]);
  }
}

}  // namespace mrv
