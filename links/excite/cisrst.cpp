#include "cisrst.h"

#include <algorithm>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "mkcigs.h"
#include "morvane/basis.h"
#include "morvane/recnums.h"
#include "rhtoib.h"
#include "util/base/errend.h"
#include "util/basis/cmpbas.h"
#include "util/input/ffread.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/rwfile.h"

namespace mrv {

wlen CISLen(const CISHead& H) {
  CISHead h = H;
  return intowp(10) + (2 * wlen(h(2)) + 1) * h(7) + (wlen(h(4)) + 1) * h(8) + (wlen(h(6)) + 1) * h(9);
}

void CISHdW(const CISHead& H) { fileio(1, -IRwCIS, intowp(10), const_cast<int4*>(H.w), 0); }

void CISSub(const CISFiles& F, const CISHead& H) {
  CISHead h = H;
  bool first = true;
  auto sub = [&](int f, wlen len) {
    if (first)
      defsf(-IRwCIS, -f, intowp(10), len);
    else
      defsf(IRwCIS, -f, 0, len);
    first = false;
  };
  if (h(7) > 0) {
    sub(F.Vec1, wlen(h(7)) * h(2));
    sub(F.Vec2, wlen(h(7)) * h(2));
    sub(F.Eig, h(7));
  }
  if (h(8) > 0) {
    sub(F.VecAB, wlen(h(8)) * h(4));
    sub(F.EigAB, h(8));
  }
  if (h(9) > 0) {
    sub(F.VecBA, wlen(h(9)) * h(6));
    sub(F.EigBA, h(9));
  }
}

void CISRst(const CISFiles& F, int4 NAABB, int4 NAB, int4 NBA, wlen NOVTot, int4 NOccA, int4 NOccB, int4 NVirA,
            int4 NVirB, int4 NRoots, CISHead& H) {
  H = CISHead{};
  H(2) = static_cast<int4>(NOVTot);
  H(4) = NOccA * NVirB;
  H(6) = NOccB * NVirA;
  if (NAABB != 0) H(1) = H(7) = NRoots;
  if (NAB != 0) H(3) = H(8) = NRoots;
  if (NBA != 0) H(5) = H(9) = NRoots;
  // A fresh record: whatever an earlier run left in it goes.
  if (itqry(IRwCIS) > 0) fileio(5, IRwCIS, wlen(0), nullptr, 0);
  conddf(IRwCIS, CISLen(H));
  fileio(1, -IRwCIS, intowp(10), H.w, 0);
  CISSub(F, H);
  if (NAABB != 0) conddf(F.PrevAABB, wlen(H(7)) * H(2));
  if (NAB != 0) conddf(F.PrevAB, wlen(H(8)) * H(4));
  if (NBA != 0) conddf(F.PrevBA, wlen(H(9)) * H(6));
}

namespace {

// A stored block's vector length against the present one.
void chkspn(const char* Name, const char* Label, wlen Expected, int4 Count, int4 Length) {
  if (Count <= 0) return;
  if (Length != Expected) {
    std::printf(" Restart File says %s is%10d should be%10ld\n", Name, Length, long(Expected));
    lnk1e();
  }
  std::printf("%5d states for %s on restart file.\n", Count, Label);
}

}  // namespace

void RestXY(const char* Name, wlen Offset, wlen Length, int4& Count, wlen VecLen) {
  if (Length == 0) return;
  ffset(0);
  if (ffread() != 0 || ffcard().find_first_not_of(" \t,") == std::string::npos) return;
  std::vector<real8> kept, v(VecLen);
  int4 k = 0;
  for (int4 e = iffget(-1, -1); e > 0; e = iffget(-1, -1)) {
    if (e > Count) mrverr("State number out of range in RestXY.");
    fileio(2, -IRwCIS, VecLen, v.data(), Offset + wlen(e - 1) * VecLen);
    kept.insert(kept.end(), v.begin(), v.end());
    ++k;
  }
  Count = k;
  if (k > 0) {
    fileio(1, -IRwCIS, wlen(k) * VecLen, kept.data(), Offset);
    std::printf("%6d states chosen for %s\n", k, Name);
  }
}

void SwGues(const CISFiles& F, const RestArgs& R, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB, int4 NNew,
            CISHead& H) {
  const wlen h = intowp(10), l1 = H(2);
  if (R.IOp39 < 0) {
    // The stored states named on the input, each section on its line; the
    // length of 635 and the sizes of its sections stay.
    const wlen len1 = (2 * l1 + 1) * H(7), len2 = (wlen(H(4)) + 1) * H(8), len3 = (wlen(H(6)) + 1) * H(9);
    RestXY("AABB", h, len1, H(1), l1);
    RestXY("AB", h + len1, len2, H(3), H(4));
    RestXY("BA", h + len1 + len2, len3, H(5), H(6));
    CISHdW(H);
    return;
  }
  if (wlen(NOccA) * NVirA + wlen(NOccB) * NVirB != l1) mrverr("Inconsistency in SwGues.");
  const int4 c1 = H(1), w7 = H(7);
  std::vector<real8> fresh;
  int4 nnew = 0;
  if (c1 > 0 && NNew > 0) {
    std::vector<real8> diff(l1);
    xread(F.GuesAABB, diff.data(), l1);
    nnew = MkCIGS(R.IUHF, R.ISpin, R.NFrzO, R.NFrzV, NOccA, NOccB, NVirA, NVirB, NNew, diff, nullptr, fresh);
  }
  const int4 n1 = c1 > 0 ? c1 + nnew : 0;
  // The stored vectors of each set from their own places (the sections
  // are sized by word 7), the fresh ones after them, zero eigenvalues.
  std::vector<real8> first(wlen(n1) * l1), second(wlen(n1) * l1), eig(n1, 0.0);
  if (c1 > 0) {
    fileio(2, -IRwCIS, wlen(c1) * l1, first.data(), h);
    fileio(2, -IRwCIS, wlen(c1) * l1, second.data(), h + wlen(w7) * l1);
    std::copy(fresh.begin(), fresh.end(), first.begin() + wlen(c1) * l1);
    std::copy(fresh.begin(), fresh.end(), second.begin() + wlen(c1) * l1);
  }
  CISHead g = H;
  g(1) = g(7) = n1;
  g(3) = g(5) = g(8) = g(9) = 0;
  fileio(5, IRwCIS, wlen(0), nullptr, 0);
  conddf(IRwCIS, CISLen(g));
  fileio(1, -IRwCIS, h, g.w, 0);
  if (n1 > 0) {
    fileio(1, -IRwCIS, wlen(n1) * l1, first.data(), h);
    fileio(1, -IRwCIS, wlen(n1) * l1, second.data(), h + wlen(n1) * l1);
    fileio(1, -IRwCIS, wlen(n1), eig.data(), h + 2 * wlen(n1) * l1);
  }
  H = g;
}

CISSig cissig(int4 NBasis, int4 IUHF, int4 NOccA, int4 NVirA, int4 NOccB, int4 NVirB, int4 NBsUse) {
  return CISSig{{NBasis, IUHF, NOccA, NVirA, NOccB, NVirB, NBsUse, 0}};
}

void ChkSig(const CISSig& S) {
  const int k = filnum(IRwCSg, UnitChk);
  if (!jobisopen(UnitChk) || itqry(k) != intowp(8) + BWords)
    mrverr("The excited states of the checkpoint file come without the record of their basis set (file " +
           std::to_string(IRwCSg) + "): they are not read.");
  CISSig old;
  fileio(2, -k, intowp(8), old.w, 0);
  auto counts = [](const CISSig& c) {
    return std::to_string(c.w[0]) + " basis functions (" + std::to_string(c.w[6]) + " in use), " +
           (c.w[1] == 1 ? "open" : "closed") + " shell, window of " + std::to_string(c.w[2]) + " and " +
           std::to_string(c.w[4]) + " occupied, " + std::to_string(c.w[3]) + " and " + std::to_string(c.w[5]) +
           " virtual orbitals";
  };
  if (!std::equal(old.w, old.w + 8, S.w))
    mrverr("The excited states of the checkpoint file are over " + counts(old) + "; this job has " + counts(S) +
           ": another molecule or basis set, so they are not read.");
  auto b = std::make_unique<BRec>();
  fileio(2, -k, BWords, b.get(), intowp(8));
  if (!shlok(*b))
    mrverr("The basis set stored with the excited states of the checkpoint file (file " + std::to_string(IRwCSg) +
           ") is damaged: they are not read.");
  if (const int4 s = CmpBas(*b, B); s != 0)
    mrverr("The excited states of the checkpoint file are over another basis set (shell " + std::to_string(s) +
           " differs): another molecule or basis set, so they are not read.");
}

namespace {

// Restart modes 3 and 4: 635 from the transition densities of 633.
int4 RstDen(const RestArgs& R, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB, int4& NRoots, CISHead& H) {
  int f = IRwCDn;
  if (R.Mode == 3) {
    f = filnum(IRwCDn, UnitChk);
    if (!jobisopen(UnitChk) || itqry(f) <= 0) mrverr("Density file must contain transition densities.");
    ChkSig(cissig(R.NBasis, R.IUHF, NOccA, NVirA, NOccB, NVirB, R.NBsUse));
  }
  if (itqry(f) <= 0) mrverr("Density file must contain transition densities.");
  real8 head = 0.0;
  fileio(2, -f, wlen(1), &head, 0);
  int4 flags = 0, n = 0;
  bnupak(&head, flags, n);
  if (n < 1 || itqry(f) < intowp(n) + 1) mrverr("Density file must contain transition densities.");
  if (R.MaxDav < n) mrverr("MaxDav too small in CISRst.");
  // The spin codes are read as whole words: room for the padding integer
  // of an odd count.
  std::vector<int4> spins(2 * intowp(n));
  fileio(2, -f, intowp(n), spins.data(), 1);
  RhToIB(R.DoRPA, R.IUHF, NOccA, NOccB, NVirA, NVirB, R.NBasis, f, spins.data(), n, R.IMOA, R.IMOB, H);
  NRoots = n;
  return n;
}

}  // namespace

int4 CISRsR(const CISFiles& F, const RestArgs& R, wlen NOVTot, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB,
            int4& NStates, int4& NRoots, CISHead& H) {
  int4 count = 0;
  if (R.Mode == 3 || R.Mode == 4) {
    count = RstDen(R, NOccA, NOccB, NVirA, NVirB, NRoots, H);
  } else {
    if (R.Mode == 2) {
      const int k = filnum(IRwCIS, UnitChk);
      const wlen l = jobisopen(UnitChk) ? itqry(k) : 0;
      std::printf(" Restoring state from the checkpoint file.\n");
      if (l <= 0) mrverr("No CIS restart info on chk file.");
      ChkSig(cissig(R.NBasis, R.IUHF, NOccA, NVirA, NOccB, NVirB, R.NBsUse));
      if (itqry(IRwCIS) > 0) fileio(5, IRwCIS, wlen(0), nullptr, 0);
      conddf(IRwCIS, l);
      trsfr(l, k, IRwCIS, nullptr, 0);
    }
    if (itqry(IRwCIS) < intowp(10)) mrverr("Restart File does not exist!");
    H = CISHead{};
    fileio(2, -IRwCIS, intowp(10), H.w, 0);
    chkspn("NSMat", "AA,BB", NOVTot, H(1), H(2));
    chkspn("NOAVB", "AB", wlen(NOccA) * NVirB, H(3), H(4));
    chkspn("NOBVA", "BA", wlen(NOccB) * NVirA, H(5), H(6));
    if (H(3) > 0 || H(5) > 0)
      mrverr("The stored spin-flip blocks <AB> and <BA> cannot be restarted in this build.");
    if (H(1) <= 0) mrverr("Restart File holds no <AA,BB> vectors to restart from.");
    const int4 nnew = std::abs(R.IOp39);
    SwGues(F, R, NOccA, NOccB, NVirA, NVirB, nnew, H);
    if (H(1) <= 0) mrverr("Restart File holds no <AA,BB> vectors to restart from.");
    NStates = NStates >= 0 ? std::max(NStates, H(1)) : -std::max(-NStates, H(1));
    count = std::min(nnew + NRoots, H(7));
    NRoots = H(1);
  }
  const wlen e = CISLen(H), l = itqry(IRwCIS);
  if (e != l) {
    std::printf(" Inconsistent length for restart file:  is%10ld should be%10ld\n", long(l), long(e));
    lnk1e();
  }
  CISSub(F, H);
  conddf(F.PrevAABB, wlen(H(7)) * H(2));
  trsfr(wlen(H(7)) * H(2), F.Vec1, F.PrevAABB, nullptr, 0);
  return count;
}

void CISChk(const CISSig& S) {
  if (!jobisopen(UnitChk)) return;
  for (int f : {IRwCIS, IRwCDn}) {
    const wlen l = itqry(f);
    if (l <= 0) continue;
    const int k = filnum(f, UnitChk);
    if (itqry(k) > 0) fileio(5, k, wlen(0), nullptr, 0);
    conddf(k, l);
    trsfr(l, f, k, nullptr, 0);
  }
  // What the states are over, for the check of a restart from them.
  const int k = filnum(IRwCSg, UnitChk);
  if (itqry(k) > 0) fileio(5, k, wlen(0), nullptr, 0);
  conddf(k, intowp(8) + BWords);
  fileio(1, -k, intowp(8), const_cast<int4*>(S.w), 0);
  fileio(1, -k, BWords, &B, intowp(8));
}

}  // namespace mrv
