/*
 * Turns one spin's Fock matrix into new orbitals, orbital energies and a density. DgFock reads the
 * matrix, takes one of three diagonalisation routes, may re-choose the occupation across symmetry
 * blocks with aufblk, stores the orbitals and lets unpers reorder them. It then sets the
 * occupations with efermi and forms the density with formpsa. MOFock supplies the shifted
 * orbital-basis matrix to the symmetry routes.
 */
#include "dgfock.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "util/base/errend.h"
#include "util/linalg/linalg.h"
#include "util/print/matout.h"
#include "util/print/tstamp.h"

namespace mrv {

void MOFock(int4 N, int4 M, int4 NSym, const int4* NOccBk, const int4* NOrbBk, int4 VShift, int4 IRwF, int4 IRwC,
            wlen IPosC, real8* F, real8* W, real8* Coef, real8* Scr) {
  const wlen ntt = wlen(N) * (N + 1) / 2, mtt = wlen(M) * (M + 1) / 2;
  fileio(2, -IRwF, ntt, F, 0);
  fileio(2, -IRwC, wlen(M) * N, Coef, IPosC);
  // W receives the packed product of order M; copying its first M(M+1)/2 words back makes F the
  // orbital-basis matrix.
  vfvmul(0, 0, 0, 0, N, M, N, F, Coef, W, W, Scr);
  std::copy(W, W + mtt, F);
  if (VShift == 0) return;
  // Level shift of the virtual orbitals, block by block.
  const real8 shift = VShift / 1000.0;
  wlen off = 0;
  for (int4 k = 0; k < NSym; ++k) {
    // The diagonal of 1-based packed position p sits at p(p+1)/2-1. With NOrbBk {3,4}, NOccBk
    // {3,2} and VShift 250, block 0 shifts nothing and block 1 (off 3) adds 0.25 to orbitals 6 and
    // 7.
    for (wlen p = off + NOccBk[k] + 1; p <= off + NOrbBk[k]; ++p) F[p * (p + 1) / 2 - 1] += shift;
    off += NOrbBk[k];
  }
}

bool aufblk(int4 NSym, const int4* NOrbBk, int4* NOccBk, const real8* E, real8 Tol) {
  bool changed = false;
  for (;;) {
    int4 khi = -1, klo = -1;
    real8 ehi = 0.0, elo = 0.0;
    for (int4 k = 0, off = 0; k < NSym; off += NOrbBk[k++]) {
      // Energies ascend within each block, so off+NOccBk-1 is a block's highest occupied orbital
      // and off+NOccBk its lowest virtual one; a full or empty block offers only one of the two.
      if (NOccBk[k] > 0 && (khi < 0 || E[off + NOccBk[k] - 1] > ehi)) khi = k, ehi = E[off + NOccBk[k] - 1];
      if (NOccBk[k] < NOrbBk[k] && (klo < 0 || E[off + NOccBk[k]] < elo)) klo = k, elo = E[off + NOccBk[k]];
    }
    // Each change lowers the sum of the occupied energies by more than Tol.
    if (khi < 0 || klo < 0 || khi == klo || !(ehi > elo + Tol)) return changed;
    // With NOrbBk {3,2}, NOccBk {2,1} and E {-2,-0.3,0.5,-1.5,-0.6}, -0.3 lies above -0.6, so
    // NOccBk becomes {1,2}; on the next pass -0.6 lies below -0.3 and the result is true.
    --NOccBk[khi];
    ++NOccBk[klo];
    changed = true;
  }
}

namespace {

// Spreads the M x M matrix A (leading dimension M) to leading dimension LD >= M
// in place, last column first.
void spread(int4 M, int4 LD, real8* A) {
  // Working from the last column means no column is overwritten before it has moved; column 0
  // stays put. With M 2 and LD 3, column 1 moves from words 2-3 to words 3-4.
  for (int4 j = M - 1; j >= 1; --j) std::copy_backward(A + wlen(j) * M, A + wlen(j) * M + M, A + wlen(j) * LD + M);
}

}  // namespace

void DgFock(int4 IOut, int4 IPrint, int4 I3, bool LFull, bool RComp, int4 VShift, int4 IDiag, int4 I8, int4 I9,
            bool Rotate, int4& NSym, int4 N, int4 M, int4 NOcc, int4 IRwV, int4 IRwF, int4 IRwCF, int4 IRwC, wlen IPosC,
            int4 IRwE, wlen IPosE, int4 IRwP, int4 I23, int4* NOrbBk, int4* NOccBk, bool LBlk3, int4* IBlk3,
            real8 SymThr, std::string_view Label, int4 ICyc, int4 IOcc, bool Alpha, real8 T0, real8 T, real8& EFermi,
            real8* Occ, const real8* Hist, real8* V1, real8* V2, real8* Coef, real8* E, int4 ICtl, real8* Scr) {
  tstamp(1, "Top of DgFock.");
  const wlen ntt = wlen(N) * (N + 1) / 2, nsq = wlen(N) * N, nm = wlen(N) * M;
  // Static, so the value psudgs leaves here carries over to every later call.
  static int4 iwpsu = 0;  // work word of the pseudo-diagonaliser

  if (VShift == 0 && LFull && IDiag == 1) {
    // The Fock matrix itself, for an orthonormal basis.
    fileio(2, -IRwF, ntt, V1, 0);
    diagdn(IOut, V1, Coef, E, N, Scr, ICtl - 1, Scr + N, N, 0);
  } else if (IDiag == 2) {
    // Occupied space in the basis of the orthogonalising vectors X.
    if (VShift != 0) mrverr("VShift with KyDiag.");
    if (RComp) mrverr("RComp with KyDiag.");
    fileio(2, -IRwC, wlen(NOcc) * N, Coef, IPosC);
    fileio(2, -IRwV, nsq, V1, 0);
    matmpy(N, N, NOcc, V1, Coef, V2);
    // F is read into the last NTT words of V1, leaving the front of V1 for the product that vfvmul
    // writes there.
    real8* ftop = V1 + (nsq - ntt);
    fileio(2, -IRwF, ntt, ftop, 0);
    fileio(2, -IRwV, nsq, Coef, 0);
    vfvmul(0, 0, 0, NOcc, N, N, N, ftop, Coef, V1, V1, Scr);
    KyDiag(IOut, IPrint, N, NOcc, I23, V1, V2, E, Coef, Coef + wlen(NOcc) * N, V1 + ntt, Scr, Scr + N);
    // KyDiag used V1 as work, so the vectors are read again before the occupied solutions in V2
    // are mapped back.
    fileio(2, -IRwV, nsq, V1, 0);
    matmpy(N, N, NOcc, V1, V2, Coef);
    std::fill(E + NOcc, E + N, 1000.0);
    std::fill(Coef + wlen(NOcc) * N, Coef + nsq, 0.0);
  } else {
    // Symmetry routes: the orbital-basis matrix lies at V1, or at V2 + NTT
    // for the in-place product.
    real8* fmo = RComp ? V2 + ntt : V1;
    MOFock(N, M, NSym, NOccBk, NOrbBk, VShift, IRwF, IRwC, IPosC, fmo, V2, Coef, Scr);
    if (!spackf(IOut, IPrint, NSym, NOrbBk, M, SymThr, fmo, RComp ? V1 : V2)) {
      std::printf(" Fock matrix is not symmetric: symmetry in diagonalization turned off.\n");
      // The counts are summed before NSym drops to 1, so no occupied orbital is lost.
      NOccBk[0] = std::accumulate(NOccBk, NOccBk + NSym, 0);
      if (LBlk3) IBlk3[0] = std::accumulate(IBlk3, IBlk3 + NSym, 0);
      NSym = 1;
      NOrbBk[0] = M;
    }
    gtseig(NSym, NOrbBk, fmo, E);
    if (Rotate && IDiag == 1) {
      if (!RComp) {
        diagds(IOut, NSym, NOrbBk, M, fmo, V2, E, ICtl, Scr);
        matmpy(N, M, M, Coef, V2, V1);
        std::copy(V1, V1 + nm, Coef);
      } else {
        diagds(IOut, NSym, NOrbBk, M, fmo, Coef, E, ICtl, Scr);
        // The product below takes every array with leading dimension N.
        spread(M, N, Coef);
        fileio(2, -IRwC, nm, V2, IPosC);
        matrec(V2, Coef, Scr + N, N, N, M, M, 4);
      }
    } else if (Rotate) {
      psudgs(0, 0.0, NSym, NOrbBk, NOccBk, N, fmo, Coef, E, iwpsu);
    }
  }

  if (I8 == 1 && NSym > 1 && IDiag == 1 && Rotate && !(VShift == 0 && LFull)) aufblk(NSym, NOrbBk, NOccBk, E, AufTol);
  // Written before unpers, so IRwC keeps the block order; IRwCF (when it differs), IRwE and the
  // density get the order unpers gives.
  fileio(1, -IRwC, nm, Coef, IPosC);
  if (NSym > 1) unpers(IOut, IPrint, I3, I8, I9, NSym, NOrbBk, NOccBk, N, M, Coef, E, V2, Scr, Scr + N);
  if (IRwCF != IRwC) fileio(1, -IRwCF, nm, Coef, 0);
  fileio(1, -IRwE, wlen(M), E, IPosE);

  efermi(IOcc > 0, Alpha, M, NOcc, E, T0, T, Hist, EFermi, Occ);
  formpsa(IOut, true, IOcc, N, M, NOcc, EFermi, Occ, T, Hist, E, Coef, V2, Scr);
  fileio(1, -IRwP, ntt, V2, 0);

  if (IPrint >= 3) {
    const int lab = static_cast<int>(std::min<std::size_t>(Label.size(), 5));
    std::printf(" %5.*s MO coefficients at cycle %3d.\n", lab, Label.data(), ICyc);
    outmat(IOut, 0, Coef, N, M, N);
    std::printf(" %5.*s density matrix  at cycle %3d.\n", lab, Label.data(), ICyc);
    ltout(IOut, N, V2);
  }
  tstamp(1, "End of DgFock.");
}

}  // namespace mrv
