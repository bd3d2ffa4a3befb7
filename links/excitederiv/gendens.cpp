/*
 * Builds the generalized density of the CIS state in MO blocks and the per-degree density
 * derivatives of link 1014. GetGam reads the AO density and turns each spin into an MO triangle
 * with GamMO. It then removes the ground-state occupation and has denblk write the three blocks,
 * returning the file numbers in GamFiles. DxdDrv streams the DxIJ and DxAB blocks through dxdblk
 * in batches of degrees. PSCFDn turns the same blocks, one degree at a time, into AO derivatives
 * with the orbital-derivative and I592 terms added.
 */
#include "gendens.h"

#include <algorithm>
#include <cstdio>

#include "exdio.h"
#include "morvane/recnums.h"
#include "util/base/tstcor.h"
#include "util/linalg/linalg.h"
#include "util/print/matout.h"
#include "util/scf/densto.h"

namespace mrv {

using namespace exd;

namespace {

// T (order N, packed) += the lower triangle of A B^T + B A^T for the N x M
// matrices A and B; W holds N^2 words.
void addsym(int4 N, int4 M, const real8* A, const real8* B, real8* T, real8* W) {
  // W = A B^T, and W(i,j) + W(j,i) is element (i,j) of A B^T + B A^T, so one product serves both
  // terms. In the packed index i(i+1)/2 + j, element (2,1) is word 4.
  gemm('N', 'T', N, N, M, 1.0, A, N, B, N, 0.0, W, N);
  for (int4 i = 0; i < N; ++i)
    for (int4 j = 0; j <= i; ++j) T[long(i) * (i + 1) / 2 + j] += W[i + long(N) * j] + W[j + long(N) * i];
}

// T (order N, packed) = the lower triangle of C P C^T, C N x M, P the M x M
// square; W1 N x M, W2 N^2.
void congr(int4 N, int4 M, const real8* C, const real8* P, real8* T, real8* W1, real8* W2) {
  // W1 = C P, then W2 = W1 C^T of order N, packed into T by linear; T is only written.
  gemm('N', 'N', N, M, M, 1.0, C, N, P, M, 0.0, W1, N);
  gemm('N', 'T', N, N, M, 1.0, W1, N, C, N, 0.0, W2, N);
  linear(W2, T, N, N);
}

}  // namespace

void GamMO(int4 IOut, int4 IPrint, int4 NBsUse, int4 NBasis, int MORec, real8* CMO, int IRwS, real8* P, real8* B1,
           real8* B2, real8* B3) {
  const long n = NBasis, m = NBsUse;
  if (IPrint >= 3) ltouts(IOut, "Density (AO basis):", 0, NBasis, P, 0);
  // C is read from the start of MORec, NBsUse columns of NBasis words each.
  rpos(MORec, 0);
  rd(MORec, m * n, CMO);
  rpos(IRwS, 0);
  // S arrives as a lower triangle and is squared in place in B2. S C must be formed from it before
  // B2 is reused for the square of P.
  rd(IRwS, n * (n + 1) / 2, B2);
  square(B2, B2, NBasis, NBasis, 0);
  gemm('N', 'N', NBasis, NBsUse, NBasis, 1.0, B2, NBasis, CMO, NBasis, 0.0, B1, NBasis);  // S C
  square(P, B2, NBasis, NBasis, 0);
  gemm('N', 'N', NBasis, NBsUse, NBasis, 1.0, B2, NBasis, B1, NBasis, 0.0, B3, NBasis);  // P S C
  // (S C)^T P S C undoes P = C G C^T when the orbitals are S-orthonormal. The NBsUse square is
  // packed back over P, which therefore leaves holding the MO triangle.
  gemm('T', 'N', NBsUse, NBsUse, NBasis, 1.0, B1, NBasis, B3, NBasis, 0.0, B2, NBsUse);  // (S C)^T P S C
  linear(B2, P, NBsUse, NBsUse);
  if (IPrint >= 3) ltouts(IOut, "Density (MO basis):", 0, NBsUse, P, 0);
}

void denblk(int4 IOut, int4 IPrint, int4 NOcc, int4 NVir, const real8* P, int FileOO, int FileVO, int FileVV,
            real8* AOO, real8* AVO, real8* AVV) {
  // Element (i,j) of the packed symmetric P, read from whichever of (i,j) and (j,i) lies in the
  // lower triangle.
  const auto p = [P](long i, long j) { return i >= j ? P[i * (i + 1) / 2 + j] : P[j * (j + 1) / 2 + i]; };
  if (IPrint >= 4) {
    std::printf(" Total Density\n");
    ltout(IOut, NOcc + NVir, P);
  }
  for (int4 j = 0; j < NOcc; ++j)
    for (int4 i = 0; i < NOcc; ++i) AOO[i + long(NOcc) * j] = p(i, j);
  // A block is written only when it has words, so an empty space writes nothing and its file
  // number may be 0.
  if (long(NOcc) * NOcc > 0) fileio(1, -FileOO, long(NOcc) * NOcc, AOO, 0);
  if (IPrint >= 4) {
    std::printf(" Occ-Occ block\n");
    outmat(IOut, 0, AOO, NOcc, NOcc, NOcc);
  }
  // The virtual-occupied block takes the lower part P(NOcc + a, i), virtual index fastest.
  for (int4 i = 0; i < NOcc; ++i)
    for (int4 a = 0; a < NVir; ++a) AVO[a + long(NVir) * i] = p(NOcc + a, i);
  if (long(NOcc) * NVir > 0) fileio(1, -FileVO, long(NOcc) * NVir, AVO, 0);
  if (IPrint >= 4) {
    std::printf(" Virt-Occ block\n");
    outmat(IOut, 0, AVO, NVir, NOcc, NVir);
  }
  for (int4 b = 0; b < NVir; ++b)
    for (int4 a = 0; a < NVir; ++a) AVV[a + long(NVir) * b] = p(NOcc + a, NOcc + b);
  if (long(NVir) * NVir > 0) fileio(1, -FileVV, long(NVir) * NVir, AVV, 0);
  if (IPrint >= 4) {
    std::printf(" Virt-Virt block\n");
    outmat(IOut, 0, AVV, NVir, NVir, NVir);
  }
}

void GetGam(int4 IOut, int4 IPrint, int4 IUnres, int4 IGamTp, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB,
            int4 NBasis, int4 NBsUse, GamFiles& G, real8* X, long MDV) {
  // u is one AO triangle for a closed shell and two when IUnres = 1.
  const long nb2 = long(NBasis) * NBasis, ntt = long(NBasis) * (NBasis + 1) / 2, u = (IUnres + 1) * ntt;
  const long nttu = long(NBsUse) * (NBsUse + 1) / 2;
  tstcor(4 * nb2 + 2 * u + 1, MDV, "GetGam");
  // C lies at word 0, GamMO's three NBasis^2 areas at nb2, 2 nb2 and 3 nb2, and the densities from
  // 4 nb2 + u, all within the check above.
  real8* dens = X + 4 * nb2 + u;
  // A missing density of type IGamTp ends the link with this message.
  if (!denget(IRwGDn, IGamTp, u, dens)) mrverr("Generalized density not found.");
  real8* pa = dens;
  real8* pb = dens + ntt;
  // Both spins use the same work areas in turn; pa and pb are replaced in place by their MO
  // triangles.
  GamMO(IOut, IPrint, NBsUse, NBasis, IRwCA, X, IRwS, pa, X + nb2, X + 2 * nb2, X + 3 * nb2);
  if (IUnres == 1) GamMO(IOut, IPrint, NBsUse, NBasis, IRwCB, X, IRwS, pb, X + nb2, X + 2 * nb2, X + 3 * nb2);
  // occ is -2 for a closed shell and -1 for alpha when IUnres = 1: a diagonal 2.0 becomes 0.0 in
  // the closed-shell case. i(i+1)/2 + i is the packed diagonal.
  const real8 occ = IUnres - 2.0;
  for (int4 i = 0; i < NOccA; ++i) pa[long(i) * (i + 1) / 2 + i] += occ;
  // The whole triangles are written after the occupation is removed, so they hold the difference
  // density too.
  G.GamA = igetrw(nttu, 0);
  wpos(G.GamA, 0);
  wr(G.GamA, nttu, pa);
  if (IUnres == 1) {
    for (int4 i = 0; i < NOccB; ++i) pb[long(i) * (i + 1) / 2 + i] -= 1.0;
    G.GamB = igetrw(nttu, 0);
    wpos(G.GamB, 0);
    wr(G.GamB, nttu, pb);
  } else {
    G.GamB = G.GamA;
  }
  const auto sq = [](long n) { return n * n; };
  G.GamOOA = igetrw(-sq(NOccA), 0);
  // A block with no words gets no file and stays 0, matching denblk's skipping of empty writes.
  G.GamVVA = NVirA > 0 ? igetrw(-sq(NVirA), 0) : 0;
  if (IUnres == 1) {
    G.GamOOB = NOccB > 0 ? igetrw(-sq(NOccB), 0) : 0;
    G.GamVVB = igetrw(-sq(NVirB), 0);
  } else {
    G.GamOOB = G.GamOOA;
    G.GamVVB = G.GamVVA;
  }
  G.GamVOA = NVirA > 0 ? igetrw(-long(NVirA) * NOccA, 0) : 0;
  // The block areas (both spins use them) behind the densities.
  const long lvo = std::max(long(NOccA) * NVirA, long(NOccB) * NVirB);
  const long need = sq(NOccA) + lvo + std::max(sq(NVirA), sq(NVirB));
  // The block areas start right after the densities, so the check adds their distance from X.
  real8* w = dens + u;
  tstcor(need + (w - X), MDV, "GetGam");
  real8* aoo = w;
  real8* avo = aoo + std::max(sq(NOccA), sq(NOccB));
  real8* avv = avo + lvo;
  // The beta blocks reuse the same areas once the alpha ones are on file.
  denblk(IOut, IPrint, NOccA, NVirA, pa, G.GamOOA, G.GamVOA, G.GamVVA, aoo, avo, avv);
  if (IUnres == 1) {
    G.GamVOB = NOccB > 0 ? igetrw(-long(NOccB) * NVirB, 0) : 0;
    denblk(IOut, IPrint, NOccB, NVirB, pb, G.GamOOB, G.GamVOB, G.GamVVB, aoo, avo, avv);
  } else {
    G.GamVOB = G.GamVOA;
  }
}

void dxdblk(int4 IOut, int4 IPrint, int4 NOcc, int4 NVir, int4 NBsUse, long Count, int DxIJ, int DxAB, real8 FacOO,
            real8 FacVV, real8* AOO, real8* AVV, real8* Out) {
  const long no2 = long(NOcc) * NOcc, nv2 = long(NVir) * NVir, nttu = long(NBsUse) * (NBsUse + 1) / 2;
  // Count blocks are read from wherever the two files stand, so successive calls continue where
  // the last one stopped.
  rd(DxIJ, Count * no2, AOO);
  rd(DxAB, Count * nv2, AVV);
  // Zeroing first leaves the virtual-occupied part of every triangle at 0.
  std::fill(Out, Out + Count * nttu, 0.0);
  for (long k = 0; k < Count; ++k) {
    real8* t = Out + k * nttu;
    for (long i = 0; i < NOcc; ++i)
      for (long j = 0; j <= i; ++j) t[i * (i + 1) / 2 + j] = FacOO * AOO[k * no2 + i + NOcc * j];
    for (long a = 0; a < NVir; ++a)
      for (long b = 0; b <= a; ++b) {
        const long r = NOcc + a;
        // Virtual (a, b) lands at row NOcc + a, column NOcc + b: with NOcc = 2 and a = b = 0 this
        // is word 2*3/2 + 2 = 5.
        t[r * (r + 1) / 2 + NOcc + b] = FacVV * AVV[k * nv2 + a + NVir * b];
      }
    if (IPrint >= 3) {
      std::printf(" PSCF density derivative OO and VV Blocks (MO basis)        for degree:%6ld\n", k + 1);
      ltout(IOut, NBsUse, t);
    }
  }
}

void DxdDrv(int4 IOut, int4 IPrint, int4 NOcc, int4 NVir, int4 NBsUse, int4 NDOF, int DxFile, long Pos, int DxIJ,
            int DxAB, real8 FacOO, real8 FacVV, real8* X, long MDV) {
  const long no2 = long(NOcc) * NOcc, nv2 = long(NVir) * NVir, nttu = long(NBsUse) * (NBsUse + 1) / 2;
  // m is the number of degrees per batch from nbatch, each degree needing one triangle and one
  // block of each kind; the message ends the link when none fits.
  const long m = nbatch(MDV, nttu + no2 + nv2, NDOF, "No memory in DxdDrv: one degree's blocks do not fit.");
  real8* aoo = X;
  real8* avv = aoo + m * no2;
  real8* out = avv + m * nv2;
  rpos(DxIJ, 0);
  rpos(DxAB, 0);
  // The output starts at Pos*NDOF, so Pos = 0 puts the degrees first and Pos = nttu puts them
  // after NDOF triangles.
  wpos(DxFile, Pos * NDOF);
  for (long done = 0; done < NDOF;) {
    // The last batch takes the remainder: NDOF = 5 with m = 2 gives 2, 2, 1.
    const long c = std::min<long>(m, NDOF - done);
    dxdblk(IOut, IPrint, NOcc, NVir, NBsUse, c, DxIJ, DxAB, FacOO, FacVV, aoo, avv, out);
    wr(DxFile, c * nttu, out);
    done += c;
  }
}

void PSCFDn(int4 IOut, int4 IPrint, int4 NOcc, int4 NVir, int4 NBasis, int4 NDOF, int IDDen, int I592, long Pos,
            int DxIJ, int DxAB, int MORec, int CMOx2, long CPos, real8 FacOO, real8 FacVV, const real8* PMO, real8* X,
            long MDV) {
  const int4 nmo = NOcc + NVir;
  const long n = NBasis, nb2 = n * n, ntt = n * (n + 1) / 2, lc = n * nmo, no2 = long(NOcc) * NOcc,
             nv2 = long(NVir) * NVir, ntm = long(nmo) * (nmo + 1) / 2, m2 = long(nmo) * nmo;
  // Holds C and CX (NBasis x nmo each), the square of PMO, t sized for both the MO triangle and
  // the AO one it becomes, its square ts, two NBasis^2 areas, and one DxIJ and one DxAB block.
  const long need = 2 * lc + m2 + std::max(ntt, ntm) + m2 + 2 * nb2 + no2 + nv2;
  tstcor(need, MDV, "PSCFDn");
  real8* cmo = X;
  real8* cmox = cmo + lc;
  real8* p = cmox + lc;
  real8* t = p + m2;
  real8* ts = t + std::max(ntt, ntm);
  real8* w1 = ts + m2;
  real8* w2 = w1 + nb2;
  real8* bij = w2 + nb2;
  real8* bab = bij + no2;
  rpos(MORec, 0);
  rd(MORec, lc, cmo);
  square(PMO, p, nmo, nmo, 0);
  rpos(DxIJ, 0);
  rpos(DxAB, 0);
  // The output and I592 both start at Pos and advance one AO triangle per degree; CMOx2 advances
  // one NBasis x nmo block per degree from CPos.
  wpos(IDDen, Pos);
  rpos(CMOx2, CPos);
  rpos(I592, Pos);
  for (int4 ix = 1; ix <= NDOF; ++ix) {
    // Only the MO triangle's ntm words are cleared, which leaves its virtual-occupied part at 0.
    std::fill(t, t + ntm, 0.0);
    rd(DxIJ, no2, bij);
    for (long i = 0; i < NOcc; ++i)
      for (long j = 0; j <= i; ++j) t[i * (i + 1) / 2 + j] = FacOO * bij[i + NOcc * j];
    rd(DxAB, nv2, bab);
    for (long a = 0; a < NVir; ++a)
      for (long b = 0; b <= a; ++b) t[(NOcc + a) * (NOcc + a + 1) / 2 + NOcc + b] = FacVV * bab[a + NVir * b];
    if (IPrint >= 3) ltouts(IOut, "PSCF MO density for IX=", ix, nmo, t, 0);
    square(t, ts, nmo, nmo, 0);
    // congr overwrites t with the AO triangle C PSCF C^T, computed only from the square ts.
    congr(NBasis, nmo, cmo, ts, t, w1, w2);
    rd(CMOx2, lc, cmox);
    // CX P C^T + C P CX^T = (CX P) C^T + C (CX P)^T.
    gemm('N', 'N', NBasis, nmo, nmo, 1.0, cmox, NBasis, p, nmo, 0.0, w1, NBasis);
    addsym(NBasis, nmo, w1, cmo, t, w2);
    if (IPrint >= 3) ltouts(IOut, "PSCF AO density for IX=", ix, NBasis, t, 0);
    // R(x) goes into w1, which is free again once addsym has used it.
    rd(I592, ntt, w1);
    for (long k = 0; k < ntt; ++k) t[k] += w1[k];
    if (IPrint >= 4) ltouts(IOut, "Total AO density for IX=", ix, NBasis, t, 0);
    wr(IDDen, ntt, t);
  }
}

}  // namespace mrv
