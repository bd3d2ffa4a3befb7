#include "cisrst.h"

#include <algorithm>
#include <cmath>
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
#include "util/linalg/linalg.h"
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

void RestXY(const char* Name, wlen Offset, int4 NSets, int4 Reserved, int4& Count, wlen VecLen) {
  if (Reserved == 0) return;
  ffset(0);
  if (ffread() != 0 || ffcard().find_first_not_of(" \t,") == std::string::npos) return;
  std::vector<int4> pick;
  for (int4 e = iffget(-1, -1); e > 0; e = iffget(-1, -1)) {
    if (e > Count) mrverr("State number out of range in RestXY.");
    pick.push_back(e);
  }
  const int4 k = int4(pick.size());
  Count = k;
  if (k == 0) return;
  // Every vector set of the section and its eigenvalues, in the order
  // named: a set left as it was would hand the solver the states not
  // chosen (as extra vectors of the restart).
  std::vector<real8> kept(wlen(k) * VecLen), v(VecLen);
  for (int4 set = 0; set < NSets; ++set) {
    const wlen at = Offset + wlen(set) * Reserved * VecLen;
    for (int4 q = 0; q < k; ++q) {
      fileio(2, -IRwCIS, VecLen, v.data(), at + wlen(pick[q] - 1) * VecLen);
      std::copy(v.begin(), v.end(), kept.begin() + wlen(q) * VecLen);
    }
    fileio(1, -IRwCIS, wlen(k) * VecLen, kept.data(), at);
  }
  const wlen ate = Offset + wlen(NSets) * Reserved * VecLen;
  std::vector<real8> e(Reserved), ek(k);
  fileio(2, -IRwCIS, wlen(Reserved), e.data(), ate);
  for (int4 q = 0; q < k; ++q) ek[q] = e[pick[q] - 1];
  fileio(1, -IRwCIS, wlen(k), ek.data(), ate);
  std::printf("%6d states chosen for %s\n", k, Name);
}

void SwGues(const CISFiles& F, const RestArgs& R, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB, int4 NNew,
            CISHead& H) {
  const wlen h = intowp(10), l1 = H(2);
  if (R.RestartVecs < 0) {
    // The stored states named on the input, each section on its line; the
    // length of 635 and the sizes of its sections stay.
    const wlen len1 = (2 * l1 + 1) * H(7), len2 = (wlen(H(4)) + 1) * H(8);
    RestXY("AABB", h, 2, H(7), H(1), l1);
    RestXY("AB", h + len1, 1, H(8), H(3), H(4));
    RestXY("BA", h + len1 + len2, 1, H(9), H(5), H(6));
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
    nnew = MkCIGS(R.IUHF, R.ISpin, R.NFrzO, R.NFrzV, NOccA, NOccB, NVirA, NVirB, NNew, diff, nullptr, fresh, R.IPrint);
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

namespace {

// Words of 636 before the orbitals, and the orbitals' words for S.
wlen sighead() { return intowp(8) + BWords; }
wlen sigorb(const CISSig& S) { return 2 * wlen(S.w[0]) * (S.w[2] + S.w[3]); }

}  // namespace

bool Sig636Orb(int K, const CISSig& S, std::vector<real8>& C) {
  const wlen l = itqry(K);
  if (l != sighead() + sigorb(S)) return false;
  CISSig old;
  fileio(2, -K, intowp(8), old.w, 0);
  if (!std::equal(old.w, old.w + 8, S.w)) return false;
  C.resize(sigorb(S));
  fileio(2, -K, sigorb(S), C.data(), sighead());
  return true;
}

void ChkSig(const CISSig& S) {
  const int k = filnum(IRwCSg, UnitChk);
  CISSig old;
  if (jobisopen(UnitChk) && itqry(k) >= sighead()) fileio(2, -k, intowp(8), old.w, 0);
  // The record as written with the orbitals of its own states, or without.
  if (!jobisopen(UnitChk) || (itqry(k) != sighead() && itqry(k) != sighead() + sigorb(old)))
    mrverr("The excited states of the checkpoint file come without the record of their basis set (file " +
           std::to_string(IRwCSg) + "): they are not read.");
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

namespace {

// The stored vectors of both sets of the <AA,BB> section carried from the
// orbitals COld onto the present ones R.C: per spin X' = Ov^T X Oo.
void carry(const RestArgs& R, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB, const std::vector<real8>& COld,
           const CISHead& H) {
  CISHead hd = H;
  const int4 n = R.NBasis, norb = NOccA + NVirA;
  const wlen ntt = wlen(n) * (n + 1) / 2, l1 = hd(2), nova = wlen(NOccA) * NVirA;
  std::vector<real8> sp(ntt), sq(wlen(n) * n), sc(wlen(n) * norb), o[2];
  xread(IRwS, sp.data(), ntt);
  square(sp.data(), sq.data(), n, n, 0);
  for (int s = 0; s < 2; ++s) {
    o[s].resize(wlen(norb) * norb);
    const real8* cn = R.C + wlen(s) * n * norb;
    gemm('N', 'N', n, norb, n, 1.0, sq.data(), n, cn, n, 0.0, sc.data(), n);
    gemm('T', 'N', norb, norb, n, 1.0, COld.data() + wlen(s) * n * norb, n, sc.data(), n, 0.0, o[s].data(), norb);
  }
  std::vector<real8> v(l1), t(l1);
  const wlen h = intowp(10);
  for (int set = 0; set < 2; ++set)
    for (int4 k = 0; k < hd(1); ++k) {
      const wlen pos = h + (set == 0 ? 0 : wlen(hd(7)) * l1) + wlen(k) * l1;
      fileio(2, -IRwCIS, l1, v.data(), pos);
      for (int s = 0; s < 2; ++s) {
        const int4 no = s == 0 ? NOccA : NOccB, nv = s == 0 ? NVirA : NVirB;
        const real8* x = v.data() + (s == 0 ? 0 : nova);
        real8* y = v.data() + (s == 0 ? 0 : nova);
        const real8* oo = o[s].data();
        const real8* ov = o[s].data() + wlen(no) * norb + no;
        // T = X Oo (NVir x NOcc), then Ov^T T.
        gemm('N', 'N', nv, no, no, 1.0, x, nv, oo, norb, 0.0, t.data(), nv);
        gemm('T', 'N', nv, no, nv, 1.0, ov, norb, t.data(), nv, 0.0, y, nv);
      }
      fileio(1, -IRwCIS, l1, v.data(), pos);
    }
  std::printf(" The stored vectors are carried onto the present orbitals.\n");
}

}  // namespace

int4 SSKind(wlen Half, const real8* V) {
  real8 amax = 0.0, dmax = 0.0, smax = 0.0;
  for (wlen p = 0; p < Half; ++p) {
    amax = std::max(amax, std::abs(V[p]));
    dmax = std::max(dmax, std::abs(V[Half + p] - V[p]));
    smax = std::max(smax, std::abs(V[Half + p] + V[p]));
  }
  const real8 tol = 1e-10 * amax;
  if (amax > 0.0 && dmax <= tol) return 1;
  if (amax > 0.0 && smax <= tol) return 3;
  return 0;
}

int4 RstFit(const CISFiles& F, const RestArgs& R, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB, int4 NWant,
            bool Chosen, CISHead& H) {
  const wlen h = intowp(10), l1 = H(2), nova = wlen(NOccA) * NVirA;
  const int4 c1 = H(1), w7 = H(7);
  const bool closed = R.IUHF == 0;
  std::vector<real8> first(wlen(c1) * l1), second(wlen(c1) * l1);
  if (c1 > 0) {
    fileio(2, -IRwCIS, wlen(c1) * l1, first.data(), h);
    fileio(2, -IRwCIS, wlen(c1) * l1, second.data(), h + wlen(w7) * l1);
  }
  // The kinds of the stored vectors (a closed shell's), and those that fit
  // the kind asked for.
  int4 nk[4] = {0, 0, 0, 0};
  std::vector<int4> kind(c1, 0), kept;
  const char* asked = "states";
  for (int4 k = 0; k < c1; ++k) {
    kind[k] = closed ? SSKind(nova, first.data() + wlen(k) * l1) : 1;
    ++nk[kind[k]];
  }
  auto fits = [&](int4 Kind) { return !closed || (R.ISpin == 0 ? Kind != 0 : Kind == R.ISpin); };
  if (closed) asked = R.ISpin == 0 ? "singlets and triplets" : (R.ISpin == 3 ? "triplets" : "singlets");
  for (int4 k = 0; k < c1; ++k) {
    if (fits(kind[k])) {
      kept.push_back(k);
    } else if (Chosen) {
      mrverr("State " + std::to_string(k + 1) + " of those chosen from the input is " +
             (kind[k] == 1 ? "a singlet" : (kind[k] == 3 ? "a triplet" : "of neither spin kind")) +
             ", which does not fit the " + asked + " asked for: choose stored states of that kind, or ask for " +
             (kind[k] == 1 ? "singlets" : (kind[k] == 3 ? "triplets" : "them")) + ".");
    }
  }
  // The start vectors of each kind sought: at least the roots asked for,
  // at least the stored ones kept.
  int4 ks = 0, kt = 0;
  for (int4 k : kept) (kind[k] == 3 ? kt : ks)++;
  int4 ns = 0, nt = 0;
  if (!closed || R.ISpin == 1) {
    ns = Chosen ? ks : std::max(NWant, ks);
  } else if (R.ISpin == 3) {
    nt = Chosen ? kt : std::max(NWant, kt);
  } else {
    ns = nt = std::max({Chosen ? 0 : NWant / 2, ks, kt});
  }
  // The fresh guesses of each kind sought: those of a fresh run (as many
  // as the roots it seeks of that kind, or the vectors of it kept when
  // they are more), so that the iteration meets every
  // symmetry a fresh run does whatever the stored states cover.  The
  // missing start vectors are the lowest of them, the others go with them
  // as extra vectors.
  std::vector<real8> fresh, extra;
  std::vector<real8> diff(l1);
  int4 nfresh = 0, nextra = 0;
  for (int4 kk : {1, 3}) {
    const int4 nk2 = kk == 1 ? ns : nt, miss = std::max(0, nk2 - (kk == 1 ? ks : kt));
    if (nk2 <= 0 || Chosen) continue;
    xread(F.GuesAABB, diff.data(), l1);
    std::vector<real8> v;
    const int4 made =
        MkCIGS(R.IUHF, closed ? kk : 1, R.NFrzO, R.NFrzV, NOccA, NOccB, NVirA, NVirB, nk2, diff, nullptr, v, R.IPrint);
    const int4 main = std::min(miss, made);
    fresh.insert(fresh.end(), v.begin(), v.begin() + wlen(main) * l1);
    extra.insert(extra.end(), v.begin() + wlen(main) * l1, v.end());
    nfresh += main;
    nextra += made - main;
  }
  if (closed)
    std::printf("%5d stored states: %d singlets, %d triplets, %d of neither kind; %d fit the %s asked for, %d fresh "
                "guesses added.\n",
                c1, nk[1], nk[3], nk[0], int4(kept.size()), asked, nfresh);
  else
    std::printf("%5d stored states kept, %d fresh guesses added.\n", c1, nfresh);
  const int4 total = int4(kept.size()) + nfresh, w = total + nextra;
  if (total < 1) mrverr("A restart with no start vector: no stored state fits and no fresh guess can be made.");
  // The first set: the start vectors; the second set (sized for the extra
  // vectors too): the stored vectors' second set, the fresh guesses again,
  // then the extra ones.
  std::vector<real8> a(wlen(total) * l1), b(wlen(w) * l1), eig(w, 0.0);
  for (std::size_t q = 0; q < kept.size(); ++q) {
    std::copy_n(first.data() + wlen(kept[q]) * l1, l1, a.data() + wlen(q) * l1);
    std::copy_n(second.data() + wlen(kept[q]) * l1, l1, b.data() + wlen(q) * l1);
  }
  std::copy(fresh.begin(), fresh.end(), a.begin() + wlen(kept.size()) * l1);
  std::copy(fresh.begin(), fresh.end(), b.begin() + wlen(kept.size()) * l1);
  std::copy(extra.begin(), extra.end(), b.begin() + wlen(total) * l1);
  CISHead g = H;
  g(1) = total;
  g(7) = w;
  g(3) = g(5) = g(8) = g(9) = 0;
  fileio(5, IRwCIS, wlen(0), nullptr, 0);
  conddf(IRwCIS, CISLen(g));
  fileio(1, -IRwCIS, h, g.w, 0);
  fileio(1, -IRwCIS, wlen(total) * l1, a.data(), h);
  fileio(1, -IRwCIS, wlen(w) * l1, b.data(), h + wlen(w) * l1);
  fileio(1, -IRwCIS, wlen(w), eig.data(), h + 2 * wlen(w) * l1);
  H = g;
  return total;
}

int4 CISRsR(const CISFiles& F, const RestArgs& R, wlen NOVTot, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB,
            int4& NStates, int4& NRoots, CISHead& H) {
  const CISSig sig = cissig(R.NBasis, R.IUHF, NOccA, NVirA, NOccB, NVirB, R.NBsUse);
  if (R.Mode == 3 || R.Mode == 4) {
    int4 nden = 0;
    RstDen(R, NOccA, NOccB, NVirA, NVirB, nden, H);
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
    // The vectors onto the present orbitals, when those they were solved
    // over are stored with them.
    std::vector<real8> cold;
    if (R.C != nullptr && Sig636Orb(R.Mode == 2 ? filnum(IRwCSg, UnitChk) : IRwCSg, sig, cold))
      carry(R, NOccA, NOccB, NVirA, NVirB, cold, H);
    const int4 nnew = std::abs(R.RestartVecs);
    SwGues(F, R, NOccA, NOccB, NVirA, NVirB, nnew, H);
    if (H(1) <= 0) mrverr("Restart File holds no <AA,BB> vectors to restart from.");
  }
  // The start vectors of the problem asked for.
  const int4 total = RstFit(F, R, NOccA, NOccB, NVirA, NVirB, NRoots, R.Mode <= 2 && R.RestartVecs < 0, H);
  // The states reported are those asked for (more start vectors than
  // that are roots sought, not states); states chosen from the input are
  // the request themselves.
  if (R.Mode <= 2 && R.RestartVecs < 0) NStates = NStates >= 0 ? total : -total;
  NRoots = total;
  const int4 count = H(7);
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

void CISChk(const CISSig& S, const real8* C) {
  // What the states are over, for the check of a restart from them and
  // for carrying their vectors onto other orbitals.
  if (itqry(IRwCSg) > 0) fileio(5, IRwCSg, wlen(0), nullptr, 0);
  conddf(IRwCSg, sighead() + sigorb(S));
  fileio(1, -IRwCSg, intowp(8), const_cast<int4*>(S.w), 0);
  fileio(1, -IRwCSg, BWords, &B, intowp(8));
  fileio(1, -IRwCSg, sigorb(S), const_cast<real8*>(C), sighead());
  if (!jobisopen(UnitChk)) return;
  for (int f : {IRwCIS, IRwCDn, IRwCSg}) {
    const wlen l = itqry(f);
    if (l <= 0) continue;
    const int k = filnum(f, UnitChk);
    if (itqry(k) > 0) fileio(5, k, wlen(0), nullptr, 0);
    conddf(k, l);
    trsfr(l, f, k, nullptr, 0);
  }
}

}  // namespace mrv
