#include "cisgrd.h"

#include <algorithm>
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

namespace {

// Pair indices, the first index outermost: p < q and p <= q over N items.
wlen sp(wlen P, wlen Q, wlen N) { return P * (2 * N - P - 1) / 2 + (Q - P - 1); }
wlen tp(wlen P, wlen Q, wlen N) { return P * (2 * N - P + 1) / 2 + (Q - P); }

// The whole bucket K of /BuckNr/ when it holds Len words.
bool bucket(const MatArgs& M, int K, wlen Len, std::vector<real8>& B) {
  const int f = (*M.BuckNr)[K - 1];
  if (Len <= 0 || itqry(f) != Len) return false;
  B.resize(Len);
  fileio(2, -f, Len, B.data(), 0);
  return true;
}

}  // namespace

bool CISGrM(const MatArgs& M, int4 NBsUse, int4 LdF, const real8* X, real8* FA, real8* FB, real8* W, wlen LenW) {
  const bool open = M.IOpCl != 0;
  const wlen no[2] = {M.NOccA, M.NOccB}, nv[2] = {M.NVirA, M.NVirB};
  const wlen nov[2] = {no[0] * nv[0], no[1] * nv[1]};
  // The buckets: same spin <IA||BC>, <IJ||KA>; the other spin's (ia|bc)
  // and (ij|ka) (the spins of a spin's F: its own pairs, the other's
  // mixed pair).
  std::vector<real8> vv[2], oo[2], vvx[2], oox[2];
  for (int s = 0; s < (open ? 2 : 1); ++s) {
    const int o = open ? 1 - s : 0;
    const wlen nsv = nv[s] * (nv[s] - 1) / 2, ntv = nv[s] * (nv[s] + 1) / 2, nso = no[s] * (no[s] - 1) / 2,
               nto = no[s] * (no[s] + 1) / 2;
    if ((nsv > 0 && !bucket(M, s == 0 ? 15 : 18, nov[s] * nsv, vv[s])) ||
        (nso > 0 && !bucket(M, s == 0 ? 11 : 14, nso * nov[s], oo[s])) ||
        !bucket(M, open ? (s == 0 ? 17 : 16) : 16, nov[o] * ntv, vvx[s]) ||
        !bucket(M, open ? (s == 0 ? 12 : 13) : 12, nto * nov[o], oox[s]))
      return false;
  }
  if (!open) vv[1] = vv[0], oo[1] = oo[0], vvx[1] = vvx[0], oox[1] = oox[0];
  // The virtual-occupied block: the two-electron part of A X.
  std::vector<real8> zero(nov[0] + nov[1], 0.0), ax(nov[0] + nov[1]);
  CISMOP(M, zero.data(), 1, X, ax.data(), W, LenW);
  const real8* t[2] = {X, X + nov[0]};
  for (int s = 0; s < 2; ++s) {
    real8* f = s == 0 ? FA : FB;
    if (f == nullptr) continue;
    const int o = 1 - s;
    const wlen n = no[s], v = nv[s], nsv = v * (v - 1) / 2, ntv = v * (v + 1) / 2, nto = n * (n + 1) / 2;
    for (wlen q = 0; q < NBsUse; ++q) std::fill(f + q * LdF, f + q * LdF + NBsUse, 0.0);
    // Virtual-virtual: sum_jc T(c,j) <ja||cb> + sum_jc T_o(c,j) (jc|ab)_o.
    for (wlen a = 0; a < v; ++a)
      for (wlen b = 0; b < v; ++b) {
        real8 x = 0.0;
        for (wlen j = 0; j < n; ++j)
          for (wlen c = 0; c < v; ++c) {
            if (c == b) continue;
            const real8 g = vv[s][(j * v + a) * nsv + (c < b ? sp(c, b, v) : sp(b, c, v))];
            x += t[s][j * v + c] * (c < b ? g : -g);
          }
        const wlen ab = a <= b ? tp(a, b, v) : tp(b, a, v);
        for (wlen p = 0; p < nov[o]; ++p) x += t[o][p] * vvx[s][p * ntv + ab];
        f[(n + b) * LdF + n + a] = x;
      }
    // Occupied-occupied: sum_kc T(c,k) <jk||ic> + sum_kc T_o(c,k) (ji|kc)_o.
    for (wlen j = 0; j < n; ++j)
      for (wlen i = 0; i < n; ++i) {
        real8 x = 0.0;
        for (wlen k = 0; k < n; ++k) {
          if (k == j) continue;
          const wlen jk = j < k ? sp(j, k, n) : sp(k, j, n);
          for (wlen c = 0; c < v; ++c) {
            const real8 g = oo[s][jk * nov[s] + i * v + c];
            x += t[s][k * v + c] * (j < k ? g : -g);
          }
        }
        const wlen ji = j <= i ? tp(j, i, n) : tp(i, j, n);
        for (wlen p = 0; p < nov[o]; ++p) x += t[o][p] * oox[s][ji * nov[o] + p];
        f[i * LdF + j] = x;
      }
    (void)nto;
    // Virtual-occupied: (A X)(a,j).
    for (wlen j = 0; j < n; ++j)
      for (wlen a = 0; a < v; ++a) f[j * LdF + n + a] = ax[(s == 0 ? 0 : nov[0]) + j * v + a];
  }
  return true;
}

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
  const wlen n2 = wlen(A.NBasis) * A.NBasis;
  tstcor(5 * n2, LenW, "CISGrd");
  // The MO route (the MO integrals of the full window, IOp(15) not 2):
  // F of each spin from link 901's buckets into W and W + 3 n2, as the AO
  // route leaves it.
  bool mo = false;
  const bool full = w.NOccA == A.NAE && w.NOrbAc == A.NBsUse;
  if (A.IGrad != 2 && A.IntMod == 0 && A.Mat != nullptr && full) {
    if (ipsave(0) == 0) std::printf(" Computing gradients in MO Basis.\n");
    tstcor(6 * n2, LenW, "CISGrd");
    mo = CISGrM(*A.Mat, A.NBsUse, A.NBasis, x.data(), W, uhf ? W + 3 * n2 : nullptr, W + 5 * n2, LenW - 5 * n2);
    if (!mo && ipsave(0) == 0)
      std::printf(" The MO integrals of the classes (ij|ka) and (ia|bc) are not there (MP2 with IOp(802/6) of at "
                  "least 4): the gradient terms are formed through the AO basis.\n");
  }
  // The AO route: the two-electron product of the one vector, its square
  // AO matrices kept (alpha, then beta).
  std::vector<real8> g;
  if (!mo) {
    g.resize(2 * n2);
    CISAX(*A.Orb, A.Jk, 1, x.data(), ax.data(), 1, g.data());
    if (A.IGrad == 2) {
      const wlen l = (A.IUHF + 1) * n2;
      conddf(IRwCAO, l);
      fileio(1, -IRwCAO, l, g.data(), 0);
    }
  }
  PrTFMt(6, A.GrdFlg, IRwCS1, A.NBasis, A.NBsUse, A.NAE, A.IUHF, A.IPrint, IRwCGr, w, mo ? nullptr : g.data(),
         x.data(), W, W + n2, W + 2 * n2, W + 3 * n2, W + 4 * n2);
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
