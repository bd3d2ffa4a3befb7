/*
 * Applies frozen-orbital corrections to the Dx and Wx blocks and streams related per-degree steps
 * through the work area in batches sized by nbatch. DoFCWx reads the orbital energies, the A
 * blocks and each degree's NOrbAc square in turn, runs fckern on the occupied and virtual blocks,
 * and writes them back in place. LinWx packs squares into triangles, DxZMul combines a Z block
 * with each square, and W0xFxD writes half of a full density's product triangle per degree. Reads
 * and writes keep separate file positions.
 */
#include "fcterm.h"

#include <algorithm>
#include <cstdio>

#include "exdio.h"
#include "util/base/tstcor.h"
#include "util/linalg/linalg.h"
#include "util/print/matout.h"
#include "util/scf/trden.h"

namespace mrv {

using namespace exd;

void fckern(int4 N, int4 NFrz, bool Front, const real8* E, const real8* A, const real8* M, int4 NOrbAc, int4 D,
            real8 S, real8* Dx, real8* Wx) {
  if (NFrz <= 0) return;
  // For example, N = 5 with 2 frozen at the back gives frozen rows and columns 3 and 4.
  const int4 f0 = Front ? 0 : N - NFrz, f1 = f0 + NFrz;  // frozen: [f0, f1)
  const auto frozen = [&](int4 p) { return p >= f0 && p < f1; };
  const auto el = [N](real8* B, int4 r, int4 c) -> real8& { return B[r + long(N) * c]; };
  const auto a = [&](int4 r, int4 c) { return A[r + long(N) * c]; };
  // M is the NOrbAc square; D shifts both indices into the block, so the virtual block (D = NOcc)
  // reads M(NOcc+r, NOcc+c).
  const auto m = [&](int4 r, int4 c) { return M[(r + D) + long(NOrbAc) * (c + D)]; };
  for (int4 k = f0; k < f1; ++k) {
    for (int4 j = f0; j < f1; ++j) el(Dx, k, j) = el(Wx, k, j) = 0.0;
    for (int4 j = 0; j < N; ++j) {
      if (frozen(j)) continue;
      // For active j, Dx(k, j) starts from Wx(j, k)/(e_k - e_j), less the sum over frozen q of
      // A(j, q) M(k, q)/((e_q - e_j)(e_k - e_j)). Wx's active entries are only read here.
      real8 v = el(Wx, j, k) / (E[k] - E[j]);
      for (int4 q = f0; q < f1; ++q) v -= a(j, q) * m(k, q) / ((E[q] - E[j]) * (E[k] - E[j]));
      el(Dx, k, j) = v;
    }
    // Adds, over active j, M(j, i) A(j, k)/((e_k - e_j)(e_k - e_i)) to each active column i of row
    // k.
    for (int4 i = 0; i < N; ++i) {
      if (frozen(i)) continue;
      real8 v = 0.0;
      for (int4 j = 0; j < N; ++j)
        if (!frozen(j)) v += m(j, i) * a(j, k) / ((E[k] - E[j]) * (E[k] - E[i]));
      el(Dx, k, i) += v;
    }
    // Runs only after both sums for row k are done: mirrors the row into column k and scales by
    // -S. The occupied call (S = 1) flips the sign; the virtual one (S = -1) keeps it.
    for (int4 j = 0; j < N; ++j)
      if (!frozen(j)) el(Dx, j, k) = el(Dx, k, j) = -S * el(Dx, k, j);
  }
}

void DoFCWx(int4 IUnres, int4 NDOF, int4 NFC, int4 NFV, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB, int4 NOrbAc,
            int DxIJA, int DxIJB, int DxABA, int DxABB, int WxIJA, int WxIJB, int WxABA, int WxABB, int I656, int I522,
            int I649, real8* X, long MDV) {
  // Rewound once, before the spin loop, so the beta pass reads on sequentially after the alpha
  // energies, A blocks and NDOF squares.
  rpos(I522, 0);
  rpos(I656, 0);
  rpos(I649, 0);
  const long nmo2 = long(NOrbAc) * NOrbAc;
  for (int4 s = 0; s <= IUnres; ++s) {
    const int4 no = s == 0 ? NOccA : NOccB, nv = s == 0 ? NVirA : NVirB;
    const int dij = s == 0 ? DxIJA : DxIJB, dab = s == 0 ? DxABA : DxABB, wij = s == 0 ? WxIJA : WxIJB,
              wab = s == 0 ? WxABA : WxABB;
    const long no2 = long(no) * no, nv2 = long(nv) * nv;
    // Read and write positions restart at 0 for each spin and advance by equal counts, so each
    // batch is written over the words it was read from.
    if (no > 0)
      for (int f : {dij, wij}) rpos(f, 0), wpos(f, 0);
    if (nv > 0)
      for (int f : {dab, wab}) rpos(f, 0), wpos(f, 0);
    real8* e = X;
    real8* aoo = X + NOrbAc;
    real8* avv = aoo + no2;
    rd(I522, NOrbAc, e);
    rd(I656, no2 + nv2, aoo);
    // Fixed part: the energies, both A blocks and one spare word. Per degree: one M square plus
    // the Dx and Wx squares of both blocks, for example 2(4 + 9) + 25 = 51 words for 2 occupied
    // and 3 virtual orbitals.
    const long k = nbatch(MDV - NOrbAc - 1 - no2 - nv2, 2 * (no2 + nv2) + nmo2, NDOF, "Allocation error in DoFCWx.");
    real8* m = avv + nv2;
    real8* bdij = m + k * nmo2;
    real8* bwij = bdij + k * no2;
    real8* bdab = bwij + k * no2;
    real8* bwab = bdab + k * nv2;
    for (long done = 0; done < NDOF;) {
      const long n = std::min<long>(k, NDOF - done);
      rd(I649, n * nmo2, m);
      rd(dij, n * no2, bdij);
      rd(wij, n * no2, bwij);
      rd(dab, n * nv2, bdab);
      rd(wab, n * nv2, bwab);
      for (long d = 0; d < n; ++d) {
        real8* dx = bdij + d * no2;
        real8* wx = bwij + d * no2;
        fckern(no, NFC, true, e, aoo, m + d * nmo2, NOrbAc, 0, 1.0, dx, wx);
        fcsym(no, dx);
        fcsym(no, wx);
        dx = bdab + d * nv2;
        wx = bwab + d * nv2;
        // Virtual block: its frozen orbitals are at the back, energies start at e + no, M is
        // shifted by no, and S = -1.
        fckern(nv, NFV, false, e + no, avv, m + d * nmo2, NOrbAc, no, -1.0, dx, wx);
        fcsym(nv, dx);
        fcsym(nv, wx);
      }
      for (long w = 0; w < n * no2; ++w) bwij[w] = -bwij[w];
      for (long w = 0; w < n * nv2; ++w) bwab[w] = -bwab[w];
      wr(dij, n * no2, bdij);
      wr(wij, n * no2, bwij);
      wr(dab, n * nv2, bdab);
      wr(wab, n * nv2, bwab);
      done += n;
    }
  }
}

void LinWx(int4 NDOF, int4 N, int File, real8* X, long MDV) {
  if (NDOF < 1 || N < 1) return;
  const long n2 = long(N) * N, nt = long(N) * (N + 1) / 2;
  const long b = nbatch(MDV, n2 + nt, NDOF, "No memory in LinWx: one square and its triangle do not fit.");
  rpos(File, 0);
  wpos(File, 0);
  for (long done = 0; done < NDOF;) {
    const long e = std::min<long>(b, NDOF - done);
    rd(File, e * n2, X);
    real8* t = X + e * n2;
    for (long d = 0; d < e; ++d) linear(X + d * n2, t + d * nt, N, N);
    // Triangles go back to the same file from word 0. After d degrees the write position d·nt
    // never passes the read position d·n2, so no unread square is overwritten.
    wr(File, e * nt, t);
    done += e;
  }
}

void DxZMul(int Z, int Out, int I649, long Pos, int4 NDOF, int4 NOcc, int4 NOrbAc, real8* X, long MDV) {
  const int4 nv = NOrbAc - NOcc;
  if (NOcc < 1 || nv < 1 || NDOF < 1) return;
  const long ov = long(nv) * NOcc, nmo2 = long(NOrbAc) * NOrbAc;
  wpos(Out, 0);
  rpos(I649, Pos);
  rpos(Z, 0);
  real8* z = X;
  rd(Z, ov, z);
  // First sets l, the output blocks buffered, keeping room for z and one square; then b squares
  // per read in the rest. For example, MDV 100, 2 occupied of 5 orbitals and NDOF 12 give l = 69/6
  // = 11 and b = 28/25 = 1.
  const long l = nbatch(MDV - nmo2 - ov, ov, NDOF, "No memory in DxZMul: one block and one square do not fit.");
  real8* buf = X + ov;
  const long b = nbatch(MDV - ov - l * ov, nmo2, NDOF, "No memory in DxZMul: one block and one square do not fit.");
  real8* m = buf + l * ov;
  long inbuf = 0;
  for (long done = 0; done < NDOF;) {
    const long n = std::min<long>(b, NDOF - done);
    rd(I649, n * nmo2, m);
    for (long d = 0; d < n; ++d) {
      const real8* M = m + d * nmo2;
      real8* dz = buf + inbuf * ov;
      for (int4 i = 0; i < NOcc; ++i)
        for (int4 a = 0; a < nv; ++a) {
          real8 v = 0.0;
          // dz(a, i) is the sum over occupied j of z(a, j) M(i, j), minus the sum over virtual c
          // of M(NOcc+c, NOcc+a) z(c, i).
          for (int4 j = 0; j < NOcc; ++j) v += z[a + long(nv) * j] * M[i + long(NOrbAc) * j];
          for (int4 c = 0; c < nv; ++c) v -= M[(NOcc + c) + long(NOrbAc) * (NOcc + a)] * z[c + long(nv) * i];
          dz[a + long(nv) * i] = v;
        }
      // A full buffer of l blocks is flushed; the write after the loop sends the remainder, or
      // nothing when it is empty.
      if (++inbuf == l) {
        wr(Out, inbuf * ov, buf);
        inbuf = 0;
      }
    }
    done += n;
  }
  wr(Out, inbuf * ov, buf);
}

void W0xFxD(int4 IPrint, int4 IOut, int4 NDOF, int4 NOcc, int4 NVir, long OV, int4 NBsUse, int GamOO, int GamVV,
            int GamVO, int I649, long Pos, int WxPQ, real8* X, long MDV) {
  rpos(I649, Pos);
  wpos(WxPQ, 0);
  if (NOcc + NVir != NBsUse) mrverr("Argument error in W0xFxD.");
  const long n = NBsUse, n2 = n * n, no2 = long(NOcc) * NOcc, nv2 = long(NVir) * NVir, nt = n * (n + 1) / 2;
  tstcor(n2 + no2 + OV + nv2 + 1, MDV, "W0xFxD");
  real8* d = X;
  real8* goo = X + n2;
  real8* gvo = goo + no2;
  real8* gvv = gvo + OV;
  if (NOcc > 0) rpos(GamOO, 0), rd(GamOO, no2, goo);
  if (OV > 0) rpos(GamVO, 0), rd(GamVO, OV, gvo);
  if (NVir > 0) rpos(GamVV, 0), rd(GamVV, nv2, gvv);
  // d is the NBsUse square stored by columns: the occupied and virtual blocks on the diagonal, and
  // twice the virtual-occupied block at rows i, columns NOcc+a. The lower-left block stays 0.
  std::fill(d, d + n2, 0.0);
  for (int4 j = 0; j < NOcc; ++j)
    for (int4 i = 0; i < NOcc; ++i) d[i + n * j] = goo[i + long(NOcc) * j];
  for (int4 b = 0; b < NVir; ++b)
    for (int4 a = 0; a < NVir; ++a) d[(NOcc + a) + n * (NOcc + b)] = gvv[a + long(NVir) * b];
  for (int4 i = 0; i < NOcc; ++i)
    for (int4 a = 0; a < NVir; ++a) d[i + n * (NOcc + a)] = 2.0 * gvo[a + long(NVir) * i];
  if (IPrint >= 4) {
    std::printf(" Full Density:\n");
    outmat(IOut, 0, d, int4(n), int4(n), int4(n));
  }
  // d stays at X, and the rest holds two squares per degree. This reuses the gamma buffers, so d
  // must be filled from them first.
  const long g = nbatch(MDV - n2, 2 * n2, NDOF, "No memory in W0xFxD: one degree's squares do not fit.");
  real8* p = X + n2;
  real8* m = p + g * n2;
  for (long done = 0; done < NDOF;) {
    const long c = std::min<long>(g, NDOF - done);
    rd(I649, c * n2, m);
    for (long k = 0; k < c; ++k) {
      real8* pk = p + k * n2;
      matmpy(int4(n), int4(n), int4(n), m + k * n2, d, pk);
      fcsym(int4(n), pk);
      linear(pk, pk, int4(n), int4(n));
      // Only the first nt words, the triangle written next, are halved; for example, nt = 15 for 5
      // orbitals.
      for (long w = 0; w < nt; ++w) pk[w] *= 0.5;
      if (IPrint >= 4) ltouts(IOut, "Wxpq:", 0, int4(n), pk, 0);
      wr(WxPQ, nt, pk);
    }
    done += c;
  }
}

void PrDxWx(int4 IOut, const std::string& Caption, int4 IUnres, bool DoFCW, int4 NDOF, int4 NOccA, int4 NOccB,
            int4 NVirA, int4 NVirB, int DxIJA, int DxABA, int DxIJB, int DxABB, int WxIJA, int WxABA, int WxIJB,
            int WxABB, real8* X, long MDV) {
  const auto pr = [&](const char* Label, int F, int4 N) {
    std::printf(" %s%s\n", Label, Caption.c_str());
    const long n2 = long(N) * N;
    // The caption always prints; an empty block, or a square larger than MDV, prints nothing more.
    if (N < 1 || n2 > MDV) return;
    rpos(F, 0);
    for (int4 d = 0; d < NDOF; ++d) {
      rd(F, n2, X);
      outmat(IOut, 0, X, N, N, N);
    }
  };
  pr("DxIJa ", DxIJA, NOccA);
  pr("DxAba ", DxABA, NVirA);
  if (IUnres == 1) {
    pr("DxIJb ", DxIJB, NOccB);
    pr("DxABb ", DxABB, NVirB);
  }
  if (DoFCW) {
    pr("WxIJa ", WxIJA, NOccA);
    pr("WxABa ", WxABA, NVirA);
    if (IUnres == 1) {
      pr("WxIJb ", WxIJB, NOccB);
      pr("WxABb ", WxABB, NVirB);
    }
  }
}

void FreWx(int4 IUnres, int WxIJA, int WxIJB, int WxABA, int WxABB) {
  freerw(WxIJA);
  freerw(WxABA);
  if (IUnres == 1) {
    freerw(WxIJB);
    freerw(WxABB);
  }
}

}  // namespace mrv
