/*
 * Streams per-degree records in batches, each batch sized from the work area X of MDV words.
 * BrkAdd takes squares from IFG and adds their four slices into the block files in place. CISDx
 * keeps the amplitudes and a product scratch at the front of X and writes symmetrised products per
 * degree.
 */
#include "dblk.h"

#include <algorithm>

#include "exdio.h"
#include "util/linalg/linalg.h"

namespace mrv {

using namespace exd;

void BrkAdd(int4 NOcc, int4 NVir, long OV, long NSq, int4 NDOF, int IFG, int IFA, int IFB, int IFC, int IFD,
            long IOff, real8* X, long MDV) {
  const long no2 = long(NOcc) * NOcc, nv2 = long(NVir) * NVir;
  const long nblk = nbatch(MDV, std::max({no2, OV, nv2}) + NSq, NDOF, "No memory in BrkMat.");
  const int files[4] = {IFA, IFB, IFC, IFD};
  // Blocks lie one after another in each square; with NOcc 2 and NVir 3 the offsets are 0, 6, 12
  // and 16, and the last block ends at word 25.
  const long len[4] = {OV, OV, no2, nv2}, off[4] = {0, OV, 2 * OV, 2 * OV + no2};
  rpos(IFG, IOff * NDOF);
  // Each block file is read and rewritten from word 0, so a batch's sums overwrite the words they
  // were read from.
  for (int f : files) {
    rpos(f, 0);
    wpos(f, 0);
  }
  for (long done = 0; done < NDOF;) {
    const long n = std::min<long>(nblk, NDOF - done);
    rd(IFG, n * NSq, X);
    real8* b = X + n * NSq;
    for (int q = 0; q < 4; ++q) {
      const long l = len[q];
      // An empty block (no occupied or no virtual orbitals) is neither read nor written.
      if (l == 0) continue;
      rd(files[q], n * l, b);
      for (long k = 0; k < n; ++k)
        for (long j = 0; j < l; ++j) b[k * l + j] += X[k * NSq + off[q] + j];
      wr(files[q], n * l, b);
    }
    done += n;
  }
}

void CISDx(int4 NDOF, int4 NOcc, int4 NVir, long OV, int IFT, int IFTx, int IFOO, int IFVV, real8* X, long MDV) {
  const long no2 = long(NOcc) * NOcc, nv2 = long(NVir) * NVir;
  // T takes the first OV words, and p, the scratch for P or Q, takes the larger of NOcc^2 and
  // NVir^2 words behind it; batches start after both.
  const long istart = OV + std::max(no2, nv2);
  const long nblk = nbatch(MDV - istart, OV + no2 + nv2, NDOF, "No memory in CISDx.");
  real8* t = X;
  real8* p = X + OV;
  rpos(IFT, 0);
  rd(IFT, OV, t);
  rpos(IFTx, 0);
  wpos(IFOO, 0);
  wpos(IFVV, 0);
  for (long done = 0; done < NDOF;) {
    const long n = std::min<long>(nblk, NDOF - done);
    real8* tx = X + istart;
    const long ioo = istart + n * OV, ivv = ioo + n * no2;
    if (ivv + n * nv2 > MDV) mrverr(" IEnd > MDV in CisDx.");
    rd(IFTx, n * OV, tx);
    // Zeroing first leaves zero blocks for every degree when OV is zero.
    std::fill(X + ioo, X + ivv + n * nv2, 0.0);
    for (long k = 0; k < n; ++k) {
      const real8* txk = tx + k * OV;
      real8* oo = X + ioo + k * no2;
      real8* vv = X + ivv + k * nv2;
      if (OV > 0) {
        // P = T^T Tx (NOcc x NOcc), Q = T Tx^T (NVir x NVir).
        gemm('T', 'N', NOcc, NOcc, NVir, 1.0, t, NVir, txk, NVir, 0.0, p, NOcc);
        for (int4 j = 0; j < NOcc; ++j)
          for (int4 i = 0; i < NOcc; ++i) oo[i + long(NOcc) * j] = 0.5 * (p[i + long(NOcc) * j] + p[j + long(NOcc) * i]);
        // Q overwrites P in p, so oo must be filled before this call.
        gemm('N', 'T', NVir, NVir, NOcc, 1.0, t, NVir, txk, NVir, 0.0, p, NVir);
        for (int4 b = 0; b < NVir; ++b)
          for (int4 a = 0; a < NVir; ++a) vv[a + long(NVir) * b] = 0.5 * (p[a + long(NVir) * b] + p[b + long(NVir) * a]);
      }
    }
    wr(IFOO, n * no2, X + ioo);
    wr(IFVV, n * nv2, X + ivv);
    done += n;
  }
}

}  // namespace mrv
