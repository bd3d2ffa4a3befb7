#include "prtfmt.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "morvane/recnums.h"
#include "util/linalg/linalg.h"
#include "util/print/matout.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void indls1(int4 IUHF, int4 NAE, int4 NBE, int4 NBsUse, std::array<wlen, 4>& Off, wlen& Len) {
  Off.fill(0);
  Len = 0;
  for (int4 s = 0; s <= (IUHF != 0 ? 1 : 0); ++s) {
    const wlen no = s == 0 ? NAE : NBE, nv = NBsUse - no;
    Off[2 * s] = Len;
    Off[2 * s + 1] = Len + no * no;
    Len += no * no + nv * nv;
  }
}

void PrTFMt(int4 IOut, bool GrdFlg, int4 IRw656, int4 NBasis, int4 NBsUse, int4 NAE, int4 IUHF, int4 IPrint,
            int4 IRw631, const TFWin& Win, const real8* G, const real8* T, real8* W1, real8* W2, real8* W3, real8* W4,
            real8* W5) {
  (void)IOut;
  const wlen n2 = wlen(NBasis) * NBasis, nu = wlen(NBasis) * NBsUse;
  const bool uhf = IUHF != 0;
  // F = U^T G^T U of each spin, leading dimension NBasis: alpha in W1, beta
  // in W4.  G comes from D = Co T Cv^T, so its transpose is the product of
  // D = Cv T Co^T: F(NO+a, i) is then the state's product (A T)(a,i), and
  // S1ij(j,k) = sum_a T(a,j) F(NO+a,k) is half the change of the
  // excitation energy when orbital k mixes into j, as dofcw reads it.
  const auto tcopy = [NBasis](const real8* A, real8* B) {
    for (long j = 0; j < NBasis; ++j)
      for (long i = 0; i < NBasis; ++i) B[j * NBasis + i] = A[i * NBasis + j];
  };
  // Without G, W1 (and W4) hold F already (the MO-integral route).
  if (G != nullptr) {
    tcopy(G, W1);
    fileio(2, -IRwCA, nu, W2, 0);
    matrec(W1, W2, W3, NBasis, NBasis, NBasis, NBsUse, 1);
    matrec(W2, W1, W3, NBasis, NBsUse, NBasis, NBsUse, 5);
    if (uhf) {
      tcopy(G + n2, W4);
      fileio(2, -IRwCB, nu, W5, 0);
      matrec(W4, W5, W3, NBasis, NBasis, NBasis, NBsUse, 1);
      matrec(W5, W4, W3, NBasis, NBsUse, NBasis, NBsUse, 5);
    }
  }
  // The vectors: alpha in W2, beta in W5.
  const wlen nova = wlen(Win.NOccA) * Win.NVirA, novb = wlen(Win.NOccB) * Win.NVirB;
  std::copy(T, T + nova, W2);
  if (uhf) std::copy(T + nova, T + nova + novb, W5);
  if (IPrint > 1) {
    outmts(6, "Alpha T Matrix for this state:", W2, Win.NVirA, Win.NOccA, Win.NVirA);
    if (uhf) outmts(6, "Beta T Matrix for this state:", W5, Win.NVirB, Win.NOccB, Win.NVirB);
    outmts(6, "Alpha F Matrix for this state:", W1, NBsUse, NBsUse, NBasis);
    if (uhf) outmts(6, "Beta F Matrix for this state:", W4, NBsUse, NBsUse, NBasis);
  }
  const int4 nfc = NAE - Win.NOccA, nfv = NBsUse - Win.NOrbAc - nfc;
  const int4 no[2] = {NAE, nfc + Win.NOccB}, nv[2] = {nfv + Win.NVirA, nfv + Win.NVirB};
  const int4 nocc[2] = {Win.NOccA, Win.NOccB}, nvir[2] = {Win.NVirA, Win.NVirB};
  std::array<wlen, 12> off{};
  wlen len = 0;
  indlag(IUHF, no[0], no[1], NBsUse, 1, off, len);
  std::array<wlen, 4> off1{};
  wlen len1 = 0;
  indls1(IUHF, no[0], no[1], NBsUse, off1, len1);
  static const char* const names[6] = {"C1", "C2", "F1ij", "F1ab", "S1ij", "S1ab"};
  for (int pc = 0; pc < 6; ++pc)
    for (int s = 0; s <= (uhf ? 1 : 0); ++s) {
      const real8* t = s == 0 ? W2 : W5;
      const real8* f = s == 0 ? W1 : W4;
      int4 rows = 0, cols = 0;
      switch (pc) {
        case 0: TFBlkA(nocc[s], nvir[s], no[s], nv[s], NBasis, t, f, W3), rows = nv[s], cols = no[s]; break;
        case 1: TFBlkB(nocc[s], nvir[s], no[s], nv[s], NBasis, t, f, W3), rows = nv[s], cols = no[s]; break;
        case 2: TFBlkC(nocc[s], nvir[s], no[s], t, W3), rows = cols = no[s]; break;
        case 3: TFBlkD(nocc[s], nvir[s], nv[s], t, W3), rows = cols = nv[s]; break;
        case 4: TFBlkE(nocc[s], nvir[s], no[s], NBasis, t, f, W3), rows = cols = no[s]; break;
        default: TFBlkF(nocc[s], nvir[s], no[s], nv[s], NBasis, t, f, W3), rows = cols = nv[s]; break;
      }
      const wlen sz = wlen(rows) * cols;
      if (IPrint > 0) {
        const std::string tl = std::string(names[pc]) + (s == 0 ? "-Alpha:" : "-Beta:");
        outmts(6, tl, W3, rows, cols, rows);
      }
      if (sz == 0) continue;
      fileio(1, -IRw631, sz, W3, off[6 * s + pc]);
      if (GrdFlg && pc >= 4) fileio(1, -IRw656, sz, W3, off1[2 * s + pc - 4]);
    }
}

}  // namespace mrv
