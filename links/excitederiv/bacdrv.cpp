/*
 * Carries the link's per-degree quantities through their last contractions. BacDrv turns each
 * degree's MO energy-weighted triangle into an AO triangle, in place on the same file. PolTrc
 * contracts the AO density derivatives with the dipole matrices to give the polarizability. TrcXY
 * contracts each degree with each nuclear-coordinate matrix to give dipole derivatives and force
 * constants. All three read matrices in blocks of NTT words into fixed slices of the caller's work
 * area X, and they position each file explicitly before reading it.
 */
#include "bacdrv.h"

#include <algorithm>

#include "exdio.h"
#include "util/base/tstcor.h"
#include "util/linalg/linalg.h"
#include "util/print/matout.h"

namespace mrv {

using namespace exd;

void BacDrv(int4 IPrint, int4 IOut, int4 NDOF, int4 NBasis, int4 NBsUse, int4 NOrbAc, int MORec, int CMOx2, int WxPQ,
            int I659, long CPos, long QPos, real8* X, long MDV) {
  if (NBsUse != NOrbAc) mrverr("Argument error in BacDrv.");
  const long n = NBasis, m = NOrbAc, nb2 = n * n, ntt = n * (n + 1) / 2, ntta = m * (m + 1) / 2, lc = n * m;
  tstcor(6 * nb2, MDV, "BacDrv");
  // X is cut into six NBasis^2 slices (cmo, cmox, t, s1, s2, q); tstcor has already checked that
  // these fit in MDV.
  real8* cmo = X;
  real8* cmox = cmo + nb2;
  real8* t = cmox + nb2;
  real8* s1 = t + nb2;
  real8* s2 = s1 + nb2;
  real8* q = s2 + nb2;
  rpos(MORec, 0);
  rd(MORec, lc, cmo);
  rpos(I659, QPos);
  rd(I659, ntta, s1);
  square(s1, q, NOrbAc, NOrbAc, 0);  // Q, the same for every degree
  // Going downwards keeps the work in place. Degree nd's AO triangle at (nd-1) NTT starts at or
  // after the end of every lower degree's MO triangle (k NTTA <= (nd-1) NTTA), so it can only
  // overwrite MO triangles of degrees already done.
  for (int4 nd = NDOF; nd >= 1; --nd) {
    rpos(WxPQ, long(nd - 1) * ntta);
    rd(WxPQ, ntta, t);
    if (IPrint >= 3) ltouts(IOut, "MO Derivative in BacTrn for ND=", nd, NOrbAc, t, 0);
    square(t, s1, NOrbAc, NOrbAc, 0);
    // S2 = C W; S1 = S2 C^T.
    gemm('N', 'N', NBasis, NOrbAc, NOrbAc, 1.0, cmo, NBasis, s1, NOrbAc, 0.0, s2, NBasis);
    gemm('N', 'T', NBasis, NBasis, NOrbAc, 1.0, s2, NBasis, cmo, NBasis, 0.0, s1, NBasis);
    // Degree nd's block of CMOx2 starts at CPos + NBasis*NOrbAc*(nd-1).
    rpos(CMOx2, long(n) * m * (nd - 1) + CPos);
    rd(CMOx2, lc, cmox);
    // S2 = CX Q; S1 -= S2 C^T + C S2^T.
    gemm('N', 'N', NBasis, NOrbAc, NOrbAc, 1.0, cmox, NBasis, q, NOrbAc, 0.0, s2, NBasis);
    gemm('N', 'T', NBasis, NBasis, NOrbAc, -1.0, s2, NBasis, cmo, NBasis, 1.0, s1, NBasis);
    gemm('N', 'T', NBasis, NBasis, NOrbAc, -1.0, cmo, NBasis, s2, NBasis, 1.0, s1, NBasis);
    linear(s1, t, NBasis, NBasis);
    if (IPrint >= 3) ltouts(IOut, "AO Derivative in BacTrn for ND=", nd, NBasis, t, 0);
    wpos(WxPQ, long(nd - 1) * ntt);
    wr(WxPQ, ntt, t);
  }
}

void PolTrc(int4 IUnres, int I518, int IDDen, int4 NDOF, int4 NBasis, long NTT, long NBlk, real8* Pol, real8* X) {
  if (NBlk - 1 < 3) mrverr("PolTrc: the work area does not hold the three dipole matrices and one degree.");
  // nd is the number of degree matrices that fit after the three dipole matrices, capped at NDOF;
  // for example, NBlk 4 allows one degree per read, which means NDOF reads per spin.
  const long nd = std::min<long>(NBlk - 3, NDOF);
  real8* mu = X;
  real8* b = X + 3 * NTT;
  for (int4 s = 0; s <= IUnres; ++s) {
    // The beta densities start NDOF*NTT words into IDDen; after that, rd reads on in sequence.
    rpos(IDDen, s == 0 ? 0 : long(NDOF) * NTT);
    rpos(I518, 0);
    rd(I518, 3 * NTT, mu);
    for (long done = 0; done < NDOF;) {
      const long c = std::min<long>(nd, NDOF - done);
      rd(IDDen, c * NTT, b);
      for (long k = 0; k < c; ++k) {
        const long x = done + k;
        // Degrees from 3 upwards are read with their chunk but add nothing here.
        if (x < 3)
          for (int i = 0; i < 3; ++i) Pol[i + 3 * x] -= scftrc(b + k * NTT, mu + i * NTT, NBasis, 1);
      }
      done += c;
    }
  }
}

void TrcXY(int4 NSpin, int4 NFld, bool DoNuc, int4 NDOF, int4 NAt3, int4 NBasis, long NTT, long NBlk, real8* DipD,
           real8* FC, int File, int Rec, real8 FacFld, real8 FacNuc, real8* X) {
  // k is the number of Rec matrices that fit while at least one block is left for File, and nf is
  // the number of degrees per read. For example, NAt3 6 and NBlk 3 give k 2 and nf 1, so Rec is
  // read in three parts for every degree.
  const long k = std::min<long>(NAt3, NBlk - 1);
  if (k <= 0 || NBlk - k <= 0)
    mrverr("TrcXY: the work area does not hold one derivative matrix and one degree.");
  const long nf = std::min<long>(NBlk - k, NDOF);
  real8* r = X;
  real8* f = X + k * NTT;
  // When all of Rec fits, it is read once per spin and kept for every degree.
  const bool allfit = k >= NAt3;
  for (int s = 0; s < (NSpin == 0 ? 1 : 2); ++s) {
    const long rstart = s == 0 ? 0 : long(NAt3) * NTT;
    rpos(File, s == 0 ? 0 : long(NDOF) * NTT);
    if (DoNuc && allfit) {
      rpos(Rec, rstart);
      rd(Rec, NAt3 * NTT, r);
    }
    for (long done = 0; done < NDOF;) {
      const long c = std::min<long>(nf, NDOF - done);
      rd(File, c * NTT, f);
      // When DoNuc is false, File's degrees are still read in full but nothing is added.
      for (long q = 0; q < c && DoNuc; ++q) {
        const long x = done + q;
        const real8* fx = f + q * NTT;
        const auto add = [&](long y, real8 t) {
          // Degrees below NFld are field components and go to DipD; later degrees go to column x -
          // NFld of FC.
          if (x >= NFld)
            FC[y + long(NAt3) * (x - NFld)] += FacNuc * t;
          else
            DipD[x + 3 * y] += FacFld * t;
        };
        if (allfit) {
          for (long y = 0; y < NAt3; ++y) add(y, scftrc(fx, r + y * NTT, NBasis, 1));
        } else {
          // Rec is re-read from the start of its spin for each degree, k matrices at a time.
          rpos(Rec, rstart);
          for (long y0 = 0; y0 < NAt3; y0 += k) {
            const long ny = std::min<long>(k, NAt3 - y0);
            rd(Rec, ny * NTT, r);
            for (long y = 0; y < ny; ++y) add(y0 + y, scftrc(fx, r + y * NTT, NBasis, 1));
          }
        }
      }
      done += c;
    }
  }
}

}  // namespace mrv
