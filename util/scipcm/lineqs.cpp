/*
 * Runs the iterative subspace solve of LinEqS and the reduced solve of inveqs beside it. LinEqS
 * lays out one norm region per subspace at the start of V and lends everything above ITop to the
 * routines it calls. It orthogonalizes the start vectors with ortvec, then repeats passes: DoRFA
 * makes the products of the new trial vectors, inveqs solves each open subspace's reduced problem
 * and writes x and K x, and the residuals above the threshold go through ortvec to become the next
 * trial vectors. The passes stop when every subspace is converged or after MaxIt passes.
 */
#include "util/scipcm/lineqs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/base/vecops.h"
#include "util/linalg/filvec.h"
#include "util/print/fmtnum.h"
#include "util/rwf/rwfile.h"
#include "util/scipcm/getrfa.h"

namespace mrv {

namespace {

// Bounds the fixed arrays of LinEqS (ioff has one more entry than this); more subspaces end the
// link.
constexpr int4 MaxSub = 10;

// " Norms:" lines, six values a line in D10.3.
void prnrms(int4 N, const real8* Nrm) {
  // Six values a line: N = 8 gives one line of six and one of two; N <= 0 prints nothing.
  for (int4 i = 0; i < N; i += 6) {
    std::string l = " Norms:";
    for (int4 k = i; k < std::min(N, i + 6); ++k) l += fmtD(Nrm[k], 10, 3);
    std::printf("%s\n", l.c_str());
  }
}

// Both pass the file number negated to fileio, with operation 2 to read and 1 to write, at word
// offset Pos.
void lqrd(int4 IF, wlen N, real8* Buf, wlen Pos) { fileio(2, -IF, N, Buf, Pos); }
void lqwr(int4 IF, wlen N, const real8* Buf, wlen Pos) { fileio(1, -IF, N, const_cast<real8*>(Buf), Pos); }

}  // namespace

void inveqs(int4 IOut, int4 IPrint, int4 IFB, int4 IFX, int4 IFR, int4 IFV, int4 IFP, int4 LDim, int4 NRHS,
            int4& NDone, int4 MaxInv, real8 Cut1, real8 Cut2, int4& IDiis, real8* Norms, real8* V, wlen LenV) {
  // n is the current reduced order and shrinks when a vector is dropped; n0 and nsq0 keep the
  // starting size for the scratch sizes and the work offsets.
  int4 n = NDone;
  const int4 n0 = n;
  const wlen nsq0 = wlen(n0) * n0;
  if (IPrint >= 2) prnrms(n, Norms);
  // Locals, so all four go on every path out: red the reduced matrix and later its inverse, rb the
  // projected right-hand sides, rx the coefficients, rt the transpose.
  ScrFile red(nsq0, InMemory{}), rb(wlen(NRHS) * n, InMemory{}), rx(wlen(NRHS) * n, InMemory{}), rt(nsq0, InMemory{});
  matca1(LDim, n, n, IFP, IFV, red.num(), V, LenV);  // R(j,i) = v_j . K v_i
  matca1(LDim, NRHS, n, IFB, IFV, rb.num(), V, LenV);  // B(j,k) = v_j . b_k
  // The work an inversion needs: the matrix, integer work, and three more
  // matrices for the refinement in memory.
  const wlen i1 = nsq0 + 1, i2 = i1 + n, i3 = i2 + (n + 1) / 2, i4 = i3 + (n + 1) / 2;
  // For n = 4: nsq0 = 16, i1 = 17, i2 = 21, i3 = 23, i4 = 25, itopa = 28, i6 = 33, i7 = 49, itopb
  // = 64.
  const wlen itopa = i4 + n - 1, i6 = i1 + nsq0, i7 = std::max(i6 + nsq0, itopa + 1), itopb = i7 + nsq0 - 1;
  // imode 1 inverts with the refinement in memory, -1 reads the matrix back from red, 0 uses DIIS;
  // MaxInv 0 sets no order limit.
  int4 imode = 1;
  if (MaxInv != 0 && n > MaxInv) imode = 0;
  // With the n = 4 numbers, LenV below 28 gives DIIS and LenV 28 to 63 gives the out-of-core
  // refinement.
  if (LenV < itopa)
    imode = 0;
  else if (LenV < itopb && imode == 1)
    imode = -1;
  rescal(1, n, n, Norms, red.num(), V, LenV);
  // Mode 3 is applied to B here and to the coefficients after the solve, at the rescal following
  // the loop.
  rescal(3, n, NRHS, Norms, rb.num(), V, LenV);
  // DIIS works on rt directly; the direct path builds 1 - R^T from it.
  transp(n, n, red.num(), rt.num(), V, LenV);
  if (imode == 0) {
    if (IPrint >= 2) std::printf(" Applied DIIS recursively to reduced A of dimension%s.\n", fmtI(n, 4).c_str());
    diis(std::max(IPrint - 1, 0), rt.num(), rb.num(), rx.num(), n, NRHS, Cut1, Cut2, IDiis, V, LenV);
  } else {
    // 1 - R^T, kept on the file for the refinement and for a new start.
    wlen nsq = nsq0;
    lqrd(rt.num(), nsq, V, 0);
    for (wlen i = 0; i < nsq; ++i) V[i] = -V[i];
    for (int4 i = 0; i < n; ++i) V[wlen(i) * n + i] += 1.0;
    lqwr(red.num(), nsq, V, 0);
    for (;;) {
      if (IPrint >= 2) {
        std::printf(" Invert CPHF matrix, N=%d\n", n);
        for (int4 i = 0; i < n; ++i) {
          std::string l;
          for (int4 j = 0; j < n; ++j) l += fmtD(V[wlen(j) * n + i], 12, 4, 1);
          std::printf("%s\n", l.c_str());
        }
      }
      real8 det = 0.0;
      // nsq is the order squared after any drops; the rest of V beyond the matrix is the work, and
      // det only feeds the message.
      if (inv2(IPrint >= 2 ? 6 : 0, imode, n, V, V + nsq, LenV - nsq, red.num(), det)) {
        if (IPrint >= 2) {
          if (imode == 1)
            std::printf(" Inverted reduced A of dimension%s with in-core refinement.\n", fmtI(n, 4).c_str());
          else
            std::printf(" Inverted reduced A of dimension%s with out-of-core refinement, LenA=%s.\n",
                        fmtI(n, 4).c_str(), fmtI(LenV, 7).c_str());
        }
        // The inverse left in V goes on red for the product with B.
        lqwr(red.num(), nsq, V, 0);
        matca1(n, NRHS, n, rb.num(), red.num(), rx.num(), V, LenV);  // y = Inv^T B
        break;
      }
      if (IPrint >= 2)
        std::printf(" No inversion for dimension%s Det=%s\n", fmtI(n, 4).c_str(), fmtD(det, 9, 2, 1).c_str());
      // Drop the trial vector that makes the matrix singular.
      lqrd(red.num(), nsq, V, 0);
      // reddim sets idrop, the 1-based index of the vector to drop, and reduces the matrix in V
      // and the Norms.
      int4 idrop = n;
      reddim(n, idrop, Norms, V);
      delvec(LDim, n, idrop, IFV, V + nsq0, LenV - nsq0);
      delvec(LDim, n, idrop, IFP, V + nsq0, LenV - nsq0);
      std::vector<real8> b(wlen(n) * NRHS);
      lqrd(rb.num(), wlen(n) * NRHS, b.data(), 0);
      // The copy runs in place because k never passes the source index: n = 3, NRHS = 2 and idrop
      // = 2 move entries 0, 2, 3, 5 to 0, 1, 2, 3.
      wlen k = 0;
      for (int4 c = 0; c < NRHS; ++c)
        for (int4 i = 0; i < n; ++i)
          if (i != idrop - 1) b[k++] = b[wlen(c) * n + i];
      --n;
      // NDone follows n at once, so the caller sees the reduced count.
      NDone = n;
      if (n < 1) mrverr("NDone reduced to 0 in LinEqS.");
      lqwr(rb.num(), wlen(n) * NRHS, b.data(), 0);
      nsq = wlen(n) * n;
      // The reduced matrix is saved as the start of the next inversion attempt.
      lqwr(red.num(), nsq, V, 0);
    }
  }
  rescal(3, n, NRHS, Norms, rx.num(), V, LenV);
  if (IPrint >= 2) {
    std::vector<real8> y(wlen(n) * NRHS);
    lqrd(rx.num(), wlen(n) * NRHS, y.data(), 0);
    for (int4 k = 0; k < NRHS; ++k) {
      std::string l = " Coeff #" + fmtI(k + 1, 3) + ":";
      for (int4 i = 0; i < n; ++i) {
        // Six coefficients a line, with continuation lines indented 12 spaces.
        if (i > 0 && i % 6 == 0) {
          std::printf("%s\n", l.c_str());
          l = std::string(12, ' ');
        }
        l += fmtD(y[wlen(k) * n + i], 10, 3);
      }
      std::printf("%s\n", l.c_str());
    }
  }
  matca2(n, NRHS, LDim, rx.num(), IFV, IFX, V, LenV);
  matca2(n, NRHS, LDim, rx.num(), IFP, IFR, V, LenV);
  (void)IOut;
}

void LinEqS(int4 Iop, int4 IMem, const real8* A, int4 N, int4 M, const real8* XSrf, const real8* NrmSrf,
            const real8* Z, const real8* W, const real8* PFac, const int4* IMap, int4 IOut, int4 IPrint,
            const int4* IFB, const int4* IFX, const int4* IFS, const int4* IFV, const int4* IFP, int4 NSub,
            const int4* LDim, const int4* NRHS, const int4* NStart, int4* NDone, int4 MaxInv, int4* IDiis,
            real8 Thresh, real8 ThrRes, real8 Cut1, real8 Cut2, int4 MaxIt, real8* V, wlen LenV) {
  if (NSub > MaxSub) mrverr("Too many subspaces for LinEqS.");
  // NSub of 0 or less returns before anything is touched.
  if (NSub < 1) return;
  // Norm regions of the subspaces at the start of V, each a multiple of 40
  // words with room for the next batch of vectors; the rest from ITop on is
  // lent to the products, the reduced solves and the residuals.
  wlen ioff[MaxSub + 1];
  ioff[0] = 0;
  // NStart 2, NDone 0 and NRHS 2 give 40 * (4/40 + 1) = 40 words, so the next region starts 40
  // words on.
  for (int4 s = 0; s + 1 < NSub; ++s) ioff[s + 1] = ioff[s] + 40 * ((NStart[s] + NDone[s] + NRHS[s]) / 40 + 1);
  // The last region is not rounded up; itop is its exact end.
  wlen itop = ioff[NSub - 1] + NStart[NSub - 1] + NDone[NSub - 1] + NRHS[NSub - 1];
  wlen free = LenV - itop;
  if (free < 1) mrverr("Out of memory in LinEqS");
  int4 nnew[MaxSub] = {};
  bool active[MaxSub] = {}, solving[MaxSub] = {}, conv[MaxSub] = {};
  real8 thr1[MaxSub], thr2[MaxSub];
  std::vector<ScrFile> ifr;
  ifr.reserve(NSub);
  for (int4 s = 0; s < NSub; ++s) {
    // Holds up to NRHS residuals; the floor of one word keeps an empty subspace's file from having
    // zero length.
    ifr.emplace_back(std::max<wlen>(wlen(NRHS[s]) * LDim[s], 1), InMemory{});
    const real8 nr = std::max(NRHS[s], 1);
    // LDim 302, Thresh 1e-12 and NRHS 2 give 302 * 1e-24 / 2 = 1.51e-22; nr of at least 1 keeps
    // NRHS 0 from dividing by zero.
    thr1[s] = LDim[s] * Thresh * Thresh / nr;
    thr2[s] = ThrRes / nr;
    if (IPrint >= 1)
      std::printf(" Convergence criteria for subspace %s = %s%s\n", fmtI(s + 1, 2).c_str(),
                  fmtD(thr1[s], 9, 2, 1).c_str(), fmtD(thr2[s], 9, 2, 1).c_str());
    IDiis[s] = 0;
    nnew[s] = 0;
    // A subspace without length is converged from the start and is never solved.
    if (LDim[s] < 1) {
      conv[s] = true;
      continue;
    }
    active[s] = solving[s] = true;
    if (NDone[s] > 0) nrmbuc(NDone[s], LDim[s], IFV[s], V + ioff[s], V + itop, free);
    ortvec(thr1[s], thr2[s], LDim[s], NStart[s], 0, IFS[s], IFV[s], NDone[s], nnew[s], V + ioff[s], V + itop, free);
    if (IPrint >= 2) {
      std::printf(" %s vectors were produced by pass%s for subspace %s.\n", fmtI(nnew[s], 3).c_str(),
                  fmtI(0, 3).c_str(), fmtI(s + 1, 1).c_str());
      prnrms(NDone[s] + nnew[s], V + ioff[s]);
    }
    // Without new vectors it is left out of DoRFA but still solving, so the first pass still
    // solves it and tests its residuals.
    if (nnew[s] == 0) active[s] = false;
  }
  if (LogArr(1, NSub, conv)) return;

  for (int4 pass = 1;; ++pass) {
    // Regions that have to grow move up, the highest first.
    wlen old[MaxSub];
    std::copy(ioff, ioff + NSub, old);
    // Regions only grow upward; moving the highest first keeps a move from overwriting a region
    // not yet moved.
    for (int4 s = 0; s + 1 < NSub; ++s)
      ioff[s + 1] = std::max(ioff[s + 1], ioff[s] + 40 * ((NDone[s] + nnew[s] + NRHS[s]) / 40 + 1));
    for (int4 s = NSub - 1; s >= 1; --s)
      if (ioff[s] > old[s]) std::memmove(V + ioff[s], V + old[s], sizeof(real8) * (NDone[s] + nnew[s]));
    // itop never shrinks, so the work lent below never overlaps a norm region.
    itop = std::max(itop, ioff[NSub - 1] + NDone[NSub - 1] + nnew[NSub - 1] + NRHS[NSub - 1]);
    free = LenV - itop;
    if (free < 1) mrverr("Out of memory in LinEqS");
    real8* w = V + itop;
    DoRFA(IOut, Iop, IMem, NSub, N, M, XSrf, NrmSrf, Z, W, PFac, IMap, IFV, IFP, LDim, active, NDone, nnew, A, w,
          free);
    for (int4 s = 0; s < NSub; ++s) {
      if (!solving[s]) continue;
      const wlen l = wlen(NRHS[s]) * LDim[s];
      // Three blocks of l words are needed: K x, x and b.
      if (3 * l > free) mrverr("Ran out of memory: LinEqS");
      NDone[s] += nnew[s];
      if (NDone[s] > 0) {
        inveqs(IOut, IPrint, IFB[s], IFX[s], ifr[s].num(), IFV[s], IFP[s], LDim[s], NRHS[s], NDone[s], MaxInv, Cut1,
               Cut2, IDiis[0], V + ioff[s], w, free);
        lqrd(ifr[s].num(), l, w, 0);
        lqrd(IFX[s], l, w + l, 0);
      } else {
        // Without trial vectors x and K x are zero, so each residual is -b.
        std::fill(w, w + 2 * l, 0.0);
      }
      lqrd(IFB[s], l, w + 2 * l, 0);
      // The three blocks hold K x from ifr, x from IFX and b from IFB; the residual overwrites the
      // first block.
      for (wlen i = 0; i < l; ++i) w[i] = w[l + i] - w[i] - w[2 * l + i];
      nnew[s] = 0;
      for (int4 k = 0; k < NRHS[s]; ++k) {
        const real8* r = w + wlen(k) * LDim[s];
        const real8 cvg = arrmax(r, LDim[s], true);
        if (IPrint >= 2) std::printf(" Convg=%s\n", fmtG(cvg, 25, 16, 3, 1).c_str());
        // A residual that is not a number cannot converge.
        if (std::isnan(cvg)) mrverr("Failed to converge in LinEqS");
        if (cvg < thr2[s]) continue;
        // Residuals above the threshold are packed one after another on ifr, and their count is
        // what ortvec reads next.
        lqwr(ifr[s].num(), LDim[s], r, wlen(nnew[s]) * LDim[s]);
        ++nnew[s];
      }
      // All residuals below thr2 converge the subspace.
      if (nnew[s] == 0) conv[s] = true, active[s] = solving[s] = false;
    }
    for (int4 s = 0; s < NSub; ++s) {
      if (conv[s]) continue;
      const int4 cnt = nnew[s];
      nnew[s] = 0;
      ortvec(thr1[s], thr2[s], LDim[s], cnt, 0, ifr[s].num(), IFV[s], NDone[s], nnew[s], V + ioff[s], w, free);
      if (IPrint >= 2) {
        std::printf(" %s vectors were produced by pass%s for subspace %s.\n", fmtI(nnew[s], 3).c_str(),
                    fmtI(pass, 3).c_str(), fmtI(s + 1, 1).c_str());
        prnrms(NDone[s] + nnew[s], V + ioff[s]);
      }
      // No new direction: the residuals lie in the span of the trial
      // vectors, and more passes would not change the solution.
      if (nnew[s] > 0)
        active[s] = solving[s] = true;
      else
        conv[s] = true, active[s] = solving[s] = false;
    }
    // Convergence is tested before the MaxIt check, so a final pass that converges still succeeds.
    if (LogArr(1, NSub, conv)) return;
    // A pass that ends converged counts as success; only an open subspace
    // after MaxIt passes is a failure.
    if (pass >= MaxIt) mrverr("Failed to converge in LinEqS");
  }
}

}  // namespace mrv
