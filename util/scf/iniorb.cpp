#include "util/basis/nobasis.h"
#include "util/scf/iniorb.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/basis/ecp.h"
#include "util/linalg/linalg.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"

namespace mrv {

int4 ncore(int4 Z) {
  if (Z <= 2) return 0;
  if (Z <= 10) return 1;
  if (Z <= 18) return 5;
  if (Z <= 36) return 9;
  if (Z <= 54) return 18;
  if (Z <= 86) return 27;
  return 43;
}

namespace {

// The orbitals of the chemical core of an atom of atomic number Z that lie
// outside the NCore electrons of a core potential.  The chemical core is
// the noble-gas core, its shells filled in the aufbau order (up to 5p for
// 27 orbitals: 4f is not in it); the potential's core is filled shell
// after shell (1s; 2s 2p; 3s 3p 3d; 4s 4p 4d 4f; ...), as a potential of
// 28, 46 or 60 electrons replaces 1s to 3d, 4d or 4f.  So iodine (28) keeps
// 4s and 4p, and gold (60, with 4f) 5s and 5p.
int4 frzout(int4 Z, int4 NCore) {
  struct Shl {
    int n, l;
  };
  static constexpr Shl aufbau[] = {{1, 0}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}, {3, 2}, {4, 1}, {5, 0},
                                   {4, 2}, {5, 1}, {6, 0}, {4, 3}, {5, 2}, {6, 1}, {7, 0}, {5, 3}, {6, 2}};
  int4 left = 2 * ncore(Z), out = 0;
  for (const Shl& c : aufbau) {
    if (left <= 0) break;
    left -= 2 * (2 * c.l + 1);
    // Whether the potential's core, filled shell by shell, holds the shell.
    int4 before = 0;
    for (int n = 1; n < c.n; ++n) before += 2 * n * n;
    for (int l = 0; l < c.l; ++l) before += 2 * (2 * l + 1);
    if (before + 2 * (2 * c.l + 1) > NCore) out += 2 * c.l + 1;
  }
  return out;
}

}  // namespace

int4 frzcor() {
  int4 n = 0;
  for (int4 a = 0; a < Mol.NAtoms; ++a)
    if (Mol.AtmChg[a] > 0.5) n += frzout(Mol.IAn[a], ecpcor(a + 1));
  return n;
}

void iniorb(int IOut, int4 IOpCl, int4, int4 IWind, int4 NAE, int4 NBE, int4 NBasis, int4 NBsUse, int4& NFrzO,
            int4& NFrzV) {
  const int4 nfc = IWind == WinFC ? frzcor() : 0;
  ldorb(IOpCl, nfc, 0, NAE, NBE, NBasis, NBsUse);
  if (IOut > 0 && nfc > 0) std::printf(" Frozen-core window:  NFC=%4d NFV=%4d.\n", nfc, 0);
  NFrzO = 0;
  NFrzV = 0;
}

namespace {

[[noreturn]] void shortrec(int Rec, wlen Have, wlen Need) {
  mrverr("The orbital window needs " + std::to_string(Need) + " words of file " + std::to_string(Rec) + ", which has " +
         std::to_string(Have) + ".");
}

void need(int Rec, wlen Need) {
  const wlen have = itqry(Rec);
  if (have < Need) shortrec(Rec, have, Need);
}

}  // namespace

void ldorb(int4 IOpCl, int4 NFC, int4 NFV, int4 NAE, int4 NBE, int4 NBasis, int4 NBsUse) {
  const long n = NBasis, m = NBsUse;
  if (n <= 0 || m <= 0 || m > n) nobasis();
  if (NFC < 0 || NFV < 0 || NFC > NBE || NFC > NAE || NAE > m - NFV || NBE > m - NFV || NBE > NAE)
    mrverr("The orbital window without " + std::to_string(NFC) + " core and " + std::to_string(NFV) +
           " virtual orbitals does not hold " + std::to_string(NAE) + " alpha and " + std::to_string(NBE) +
           " beta electrons in " + std::to_string(NBsUse) + " orbitals.");
  const bool open = IOpCl != 0;
  const long na = m - NFC - NFV;
  const long noa = NAE - NFC, nva = na - noa, nob = NBE - NFC, nvb = na - nob;
  const long nova = noa * nva, novb = nob * nvb;
  const long ntoa = noa * (noa + 1) / 2, nsoa = noa * (noa - 1) / 2, ntob = nob * (nob + 1) / 2,
             nsob = nob * (nob - 1) / 2;
  const long ntva = nva * (nva + 1) / 2, nsva = nva * (nva - 1) / 2, ntvb = nvb * (nvb + 1) / 2,
             nsvb = nvb * (nvb - 1) / 2;
  const long words[28] = {IRwCAct,
                          (open ? 2 : 1) * n * na,
                          na,
                          noa,
                          nva,
                          nob,
                          nvb,
                          noa * nob,
                          nova,
                          std::max({nova, novb, noa * nvb, nob * nva}),
                          0,
                          novb,
                          nva * nvb,
                          ntoa,
                          nsoa,
                          ntob,
                          nsob,
                          ntva,
                          nsva,
                          ntvb,
                          nsvb,
                          nsoa * nsva,
                          nova * novb,
                          nsob * nsvb,
                          24,
                          IRwOrbE,
                          open ? IRwSAct : 0,
                          open ? na * na : 0};
  for (int w = 0; w < 28; ++w)
    if (words[w] > INT_MAX)
      mrverr("The orbital window is too large for /Orb/: word " + std::to_string(w + 1) + " would be " +
             std::to_string(words[w]) + ".");

  // Everything is read before anything is written.
  need(IRwEig, (open ? 2 : 1) * m);
  need(IRwCA, n * m);
  if (open) need(IRwCB, n * m);
  std::vector<real8> e(2 * m, 0.0), ca(n * m), cb;
  fileio(2, -IRwEig, (open ? 2 : 1) * m, e.data(), 0);
  getblk(IRwCA, n, m, ca.data());
  if (open) {
    cb.resize(n * m);
    getblk(IRwCB, n, m, cb.data());
  }
  std::vector<real8> s;
  if (open) {
    need(IRwS, n * (n + 1) / 2);
    s.resize(n * n);
    gettri(IRwS, int4(n), s.data());
    square(s.data(), s.data(), int4(n), int4(n), 0);
  }

  std::vector<real8> c((open ? 2 : 1) * n * na), ea(2 * na);
  std::copy(ca.begin() + NFC * n, ca.begin() + (NFC + na) * n, c.begin());
  std::copy(e.begin() + NFC, e.begin() + NFC + na, ea.begin());
  if (open) {
    std::copy(cb.begin() + NFC * n, cb.begin() + (NFC + na) * n, c.begin() + n * na);
    std::copy(e.begin() + m + NFC, e.begin() + m + NFC + na, ea.begin() + na);
    // S(p, q) = C_alpha(p)^T S C_beta(q), alpha index as row.
    std::vector<real8> sc(n * na), sab(na * na);
    gemm('N', 'N', int4(n), int4(na), int4(n), 1.0, s.data(), int4(n), c.data() + n * na, int4(n), 0.0, sc.data(),
         int4(n));
    gemm('T', 'N', int4(na), int4(na), int4(n), 1.0, c.data(), int4(n), sc.data(), int4(n), 0.0, sab.data(), int4(na));
    xwrite(IRwSAct, sab.data(), wlen(na) * na);
  } else {
    std::copy(ea.begin(), ea.begin() + na, ea.begin() + na);
    fileio(5, IRwSAct, 0, nullptr, 0);
  }
  xwrite(IRwCAct, c.data(), wlen(c.size()));
  xwrite(IRwOrbE, ea.data(), 2 * na);
  OrbRec orb{};
  for (int w = 0; w < 28; ++w) orb(w + 1) = int4(words[w]);
  xwrite(IRwOrb, orb.data(), intowp(28));
}

}  // namespace mrv
