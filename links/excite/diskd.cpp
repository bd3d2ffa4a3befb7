#include "diskd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cisdag.h"
#include "cisrst.h"
#include "cissep.h"
#include "cismap.h"
#include "nonher.h"
#include "util/base/errend.h"
#include "util/base/ipsave.h"
#include "util/base/tstcor.h"
#include "util/linalg/filvec.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

void rdv(int f, wlen n, real8* b, wlen off) { fileio(2, -f, n, b, off); }
void wrv(int f, wlen n, real8* b, wlen off) { fileio(1, -f, n, b, off); }

// Vector k (from 0) of file F times Fac, in place.
void mltvc2(wlen N, int F, int4 K, real8 Fac, real8* W) {
  rdv(F, N, W, wlen(K) * N);
  for (wlen i = 0; i < N; ++i) W[i] *= Fac;
  wrv(F, N, W, wlen(K) * N);
}

// The preconditioner: new vector k = r_k / (lambda_k - D), the denominator
// kept away from zero (at least DenMin in size, its sign kept) so that a
// pair whose diagonal equals the root does not blow the vector up.
constexpr real8 DenMin = 1e-4;
void genq(int4 NConv, int NewF, int ResF, int DiagF, wlen N, const real8* Lam, real8* W) {
  real8* d = W;
  real8* r = W + N;
  rdv(DiagF, N, d, 0);
  for (int4 k = 0; k < NConv; ++k) {
    rdv(ResF, N, r, wlen(k) * N);
    for (wlen i = 0; i < N; ++i) {
      real8 den = Lam[k] - d[i];
      if (std::abs(den) < DenMin) den = den < 0.0 ? -DenMin : DenMin;
      r[i] /= den;
    }
    wrv(NewF, N, r, wlen(k) * N);
  }
}

}  // namespace

void DiskD(DavArgs& A, real8* Eig, real8* V, wlen MDV) {
  const wlen n = A.N;
  int4& msek = A.MSek;
  const bool skipcon = true;
  const real8 conv = A.ConvIn;
  bool done = A.OnePass, converged = false, instab = false, rr = A.UseDav;
  const int4 maxit = A.MaxIter > 0 ? A.MaxIter : DavMaxIt;
  if (ipsave(0) == 0)
    std::printf(" Davidson Disk Diagonalization:  ConvIn=%9.2E SkipCon=%c Conv=%9.2E.\n", A.ConvIn,
                skipcon ? 'T' : 'F', conv);
  const int4 e = A.MaxMI;
  const bool nh = A.NonHer;
  // Room for a restart and one expansion of every root (davsiz).
  const int4 need = (nh ? 4 : 2) * msek;
  if (e > A.MaxDav || e < need) {
    std::printf(" MSek=%5d requested MaxMI=%5d MaxDav=%5d.\n", msek, e, A.MaxDav);
    if (e < need)
      std::printf(" A subspace of %d vectors cannot hold %d roots, which need %d: IOp(914/6) sets its size.\n", e,
                  msek, need);
    lnk1e();
  }
  const real8 thr2 = A.PrtThr / 100.0;
  const bool fix = A.Mode == 1 && A.Closed;
  if (nh && (A.Mode != 1 || !A.ProductAmB)) mrverr("DiskD: the non-Hermitian problem needs the products of both matrices.");
  // Singlets and triplets of a closed shell together: the subspace problem
  // is solved for each kind of basis vector on its own (HDiagK, NHDiagK),
  // so that a singlet and a triplet of one energy come out as themselves,
  // not as two mixtures of them.  A mixture would be counted as neither by
  // the balanced choice, and FixSSV, which makes every Ritz vector of one
  // kind, would turn two mixtures of a pair into two copies of one of its
  // states, which the orthogonalisation then cannot keep apart.  The kind
  // of every basis vector is kept.
  const bool split = A.ISpin == 0 && fix;
  const int4 nsets = nh ? 2 : 1;
  if (ipsave(0) == 0) std::printf(" Max sub-space: %5d roots to seek: %5d dimension of matrix: %6ld\n", e, msek, long(n));
  // Work array: norms, subspace matrix, eigenvector scratch, eigenvectors,
  // eigenvalues, kept eigenvalues, then the free area of the file steps.
  const wlen e2 = wlen(e) * e;
  real8* norms = V;
  real8* sub = V + e;
  real8* vec = sub + e2 + e;
  real8* lam = vec + e2;
  real8* keep = lam + e;
  real8* fr = keep + wlen(nsets) * e;
  const wlen lfree = MDV - (fr - V);
  if (lfree < 100) {
    std::printf(" Davidson requires %8ld more words of memory.\n", long(100 - lfree));
    lnk1e();
  }
  tstcor(3 * n, lfree, "DiskD");
  const int4 f = std::min(e + 1, 11 * msek);
  ScrFile basis(f * n), prod(f * n), guess((msek + A.S) * n), ritz(std::min<wlen>(n, std::max(e, 2 * msek)) * n),
      coef(e2);
  ScrFile dfile(A.Mode == 0 ? n : 1);
  // The non-Hermitian files: products of A-B, left coefficients, the right
  // and left vectors (room for a whole subspace of them).
  const wlen nvl = nh ? std::min<wlen>(n, std::max(e, 2 * msek)) * n : 1;
  ScrFile prodm(nh ? f * n : 1), lcoef(nh ? e2 : 1), rvec(nvl), lvec(nvl);
  int diag = A.MatDiag;
  if (A.Mode == 0) {
    GetDag(n, A.MatDiag, dfile.num(), fr, lfree);
    diag = dfile.num();
  }
  // The start vectors, orthonormalised into the empty basis.
  trsfr(n * msek, A.VecF, guess.num(), fr, lfree);
  if (A.S > 0) {
    std::vector<real8> w(n);
    for (int4 k = 0; k < A.S; ++k) {
      rdv(A.ExtraF, n, w.data(), wlen(k) * n);
      wrv(guess.num(), n, w.data(), wlen(msek + k) * n);
    }
  }
  int4 nnew = 0, nold = 0, iter = 0, totit = 0;
  ortvec(1.0, thr2, n, msek + A.S, 0, guess.num(), basis.num(), 0, nnew, norms, fr, lfree);
  if (nnew < msek) {
    std::printf(" *** WARNING: Number of orthogonal guesses is %6d\n", nnew);
    msek = nnew;
  }
  if (msek < 1) mrverr("DiskD: no start vector survives the orthogonalisation.");
  ScrFile resid(nsets * msek * n), newv(nsets * msek * n), axf(msek * n), xf(msek * n), allres(nsets * msek * n);
  std::vector<int4> map;
  std::vector<char> flags(msek, 1);
  // The subspace matrices held over the iterations (leading dimension e):
  // element (j, k) the dot product of basis vector j with the product of
  // vector k.  Their rows and columns from Old to Dim - 1 are made anew
  // from the files (the vectors before Old and their products unchanged
  // since the last call), and the Dim x Dim matrix goes to sub.
  std::vector<real8> hsub(e2), hsubm(nh ? e2 : 0);
  std::vector<int4> bkind(split ? e : 0);
  auto submat = [&](int Pf, real8* H, int4 Old, int4 Dim) {
    matdot(n, Dim, 0, basis.num(), Dim - Old, Old, Pf, H + wlen(Old) * e, e, fr, lfree);
    matdot(n, Dim - Old, Old, basis.num(), Old, 0, Pf, H + Old, e, fr, lfree);
    for (int4 k = 0; k < Dim; ++k) std::copy(H + wlen(k) * e, H + wlen(k) * e + Dim, sub + wlen(k) * Dim);
  };
  int4 ndim = 0, nsub = 0;
  // The roots whose vectors the last residuals were made of (xf, rvec and
  // lvec hold them), before any reduction to the states wanted.
  int4 last = msek;
  // The non-Hermitian basis anew: the current right vectors, then the left
  // ones, orthogonalised.
  auto nhbasis = [&]() {
    nnew = 0;
    ortvec(1.0, thr2, n, msek, 0, rvec.num(), basis.num(), 0, nnew, norms, fr, lfree);
    ortvec(1.0, thr2, n, msek, 0, lvec.num(), basis.num(), 0, nnew, norms, fr, lfree);
  };
  auto collapse = [&]() {
    if (nh) {
      nhbasis();
    } else {
      trsfr(n * msek, A.VecF, basis.num(), fr, lfree);
      nnew = msek;
      std::fill(norms, norms + msek, 1.0);
    }
    if (fix) FixSSV(6, A.PrtThr, n, nnew, basis.num(), fr, lfree);
    rr = false;
    done = true;
    nold = 0;
    iter = 0;
  };
  for (;;) {
    ++iter;
    if (++totit > maxit) {
      std::string roots;
      for (int4 k = 0; k < msek; ++k)
        if (flags[k]) roots += " " + std::to_string(k + 1);
      if (roots.empty()) roots = " (none flagged; the energies did not settle)";
      mrverr("Davidson iterations stopped after " + std::to_string(maxit) +
             " iterations without convergence; roots not converged:" + roots + ".");
    }
    std::fill(flags.begin(), flags.end(), 1);
    if (nold + nnew > e) {
      std::printf(" Davidson failed to converge within maximum sub-space dimensions.\n");
      std::printf("  Restart with updated initial guess:\n");
      rr = false;
      nold = 0;
      iter = 1;
      if (nh) {
        nhbasis();
      } else {
        trsfr(n * msek, A.VecF, basis.num(), fr, lfree);
        std::fill(norms, norms + msek, 1.0);
        nnew = msek;
      }
    }
    ndim = nold + nnew;
    std::printf(" Iteration%6d Dimension%6d\n", iter, ndim);
    // The states wanted, the NW lowest; with singlets and triplets
    // together their balanced choice (as many of each kind), put ahead of
    // the other roots, each part in the order of its energies.
    const int4 nw = std::min(msek, A.NWant > 0 ? A.NWant : msek);
    fixfil(prod.num(), nold * n, nnew * n, fr, lfree);
    if (nh) fixfil(prodm.num(), nold * n, nnew * n, fr, lfree);
    for (int4 i = nold; i < ndim; ++i) {
      mltvc2(n, basis.num(), i, 1.0 / norms[i], fr);
      norms[i] = 1.0;
    }
    if (A.Mode == 1) {
      A.Product(nold, nnew, basis.num(), prod.num(), fr, lfree);
      if (nh) A.ProductAmB(nold, nnew, basis.num(), prodm.num(), fr, lfree);
    } else {
      const int bw = igetsf(basis.num(), nnew * n, nold * n);
      const int pw = igetsf(prod.num(), nnew * n, nold * n);
      matca1(1, n, n, nnew, A.MatDiag, bw, pw, 1.0, 0, fr, lfree);
      if (bw != basis.num()) freerw(bw);
      if (pw != prod.num()) freerw(pw);
    }
    // The kinds of the new basis vectors, as the products left them.
    for (int4 i = nold; split && i < ndim; ++i) {
      rdv(basis.num(), n, fr, wlen(i) * n);
      bkind[i] = SSKind(n / 2, fr);
    }
    // The subspace matrix (symmetrised) and its eigenpairs: of the held
    // matrix only the rows and columns of the new vectors are made.
    const int4 from = nold;
    submat(prod.num(), hsub.data(), from, ndim);
    nold = ndim;
    nsub = ndim;
    if (nh) {
      // Both projections, symmetrised, and the paired right and left
      // coefficients; with singlets and triplets together the balanced set
      // is chosen among all the subspace's pairs.
      std::vector<real8> p(wlen(ndim) * ndim), q(p.size()), w(p.size());
      symav(ndim, sub, p.data());
      submat(prodm.num(), hsubm.data(), from, ndim);
      symav(ndim, sub, q.data());
      // Apart by kind when every basis vector is of one (a restart from
      // stored vectors of neither kind solves the whole problem).
      if (split && std::find(bkind.begin(), bkind.begin() + ndim, 0) == bkind.begin() + ndim)
        NHDiagK(ndim, p.data(), q.data(), bkind, lam, vec, w.data());
      else
        NHDiag(ndim, p.data(), q.data(), lam, vec, w.data());
      wrv(coef.num(), wlen(ndim) * ndim, vec, 0);
      wrv(lcoef.num(), wlen(ndim) * ndim, w.data(), 0);
      const bool bal = !done && A.ISpin == 0;
      BiOrth(6, ndim, bal ? nsub : msek, nsub, n, lcoef.num(), coef.num(), basis.num(), lam, prod.num(), rvec.num(),
             lvec.num(), fr, lfree);
      if (bal) {
        std::vector<real8> lamc(lam, lam + nsub);
        DivMsk(6, nsub, msek, rvec.num(), A.PrtThr, A.NOcc, A.NVir, ndim, coef.num(), fr, lfree, lam);
        DivMsk(6, nsub, msek, lvec.num(), A.PrtThr, A.NOcc, A.NVir, ndim, lcoef.num(), fr, lfree, lamc.data());
        BiOrth(6, ndim, msek, msek, n, lcoef.num(), coef.num(), basis.num(), lam, prod.num(), rvec.num(), lvec.num(),
               fr, lfree);
        if (nw < msek) {
          std::vector<real8> lamc2(lam, lam + msek);
          DivMsk(6, msek, nw, rvec.num(), A.PrtThr, A.NOcc, A.NVir, ndim, coef.num(), fr, lfree, lam, true);
          DivMsk(6, msek, nw, lvec.num(), A.PrtThr, A.NOcc, A.NVir, ndim, lcoef.num(), fr, lfree, lamc2.data(), true);
        }
      }
    } else if (ndim == 1) {
      lam[0] = sub[0];
      vec[0] = 1.0;
    } else if (split && std::find(bkind.begin(), bkind.begin() + ndim, 0) == bkind.begin() + ndim) {
      HDiagK(ndim, sub, bkind, lam, vec);
    } else {
      symav(ndim, sub, vec);
      syevd(ndim, vec, ndim, lam);
    }
    // The Ritz vectors the next guess is made of: all of them when the
    // balanced selection chooses among them, else the roots sought.
    const int4 nritz = A.ISpin == 0 ? nsub : std::min(msek, nsub);
    if (!nh) {
      wrv(coef.num(), wlen(ndim) * ndim, vec, 0);
      if (!done) matca2(ndim, nritz, n, coef.num(), basis.num(), ritz.num(), fr, lfree);
    }
    if (A.HeadRec > 0 && A.Head) fileio(1, -A.HeadRec, intowp(10), A.Head, 0);
    if (!done && nh) {
      trsfr(n * msek, rvec.num(), A.VecF, fr, lfree);
    } else if (!done) {
      // Elements are dropped below the orthogonalisation threshold, well
      // below the convergence threshold: an element near PrtThr dropped in
      // one iteration and kept in the next would change the vector by
      // about PrtThr, and the map would never find the root converged.
      if (fix) FixSSV(6, thr2, n, nritz, ritz.num(), fr, lfree);
      int4 kept = 0;
      ortvec(1.0, thr2, n, nritz, 0, ritz.num(), guess.num(), 0, kept, keep, fr, lfree);
      if (kept != nritz) {
        std::printf(" Orthogonalize current: ORTVEC returned%6d roots\n", kept);
        lnk1e();
      }
      if (A.ISpin == 0) {
        DivMsk(6, nsub, msek, guess.num(), A.PrtThr, A.NOcc, A.NVir, ndim, coef.num(), fr, lfree, lam);
        if (nw < msek)
          DivMsk(6, msek, nw, guess.num(), A.PrtThr, A.NOcc, A.NVir, ndim, coef.num(), fr, lfree, lam, true);
      }
      trsfr(n * msek, guess.num(), A.VecF, fr, lfree);
    }
    // The residuals of every root sought, r_k = M y_k - lambda_k x_k with
    // y_k the basis combined with column k of CY, x_k with column k of CX
    // (of both sets for the non-Hermitian problem: (A+B) R_k - w_k L_k and
    // (A-B) L_k - w'_k R_k, the energies the expectation values of the
    // paired vectors), on file allres at k (and msek + k), with the larger
    // norm of each root's pair.  The roots above the states wanted are
    // judged by them.
    std::vector<real8> rnorm(msek, 0.0), lamr(lam, lam + msek), laml(nh ? msek : 0);
    auto residuals = [&](int cy, int pf, int cx, const real8* lv, int4 set) {
      matca2(ndim, msek, n, cx, basis.num(), xf.num(), fr, lfree);
      matca2(ndim, msek, n, cy, pf, axf.num(), fr, lfree);
      real8* ax = fr;
      real8* x = fr + n;
      for (int4 k = 0; k < msek; ++k) {
        rdv(axf.num(), n, ax, wlen(k) * n);
        rdv(xf.num(), n, x, wlen(k) * n);
        real8 s = 0.0;
        for (wlen i = 0; i < n; ++i) {
          ax[i] -= lv[k] * x[i];
          s += ax[i] * ax[i];
        }
        rnorm[k] = std::max(rnorm[k], std::sqrt(s));
        wrv(allres.num(), n, ax, (wlen(set) * msek + k) * n);
      }
    };
    last = msek;
    if (nh) {
      NHLam(ndim, msek, n, coef.num(), prod.num(), rvec.num(), lamr.data(), fr, lfree);
      residuals(coef.num(), prod.num(), lcoef.num(), lamr.data(), 0);
      NHLam(ndim, msek, n, lcoef.num(), prodm.num(), lvec.num(), laml.data(), fr, lfree);
      residuals(lcoef.num(), prodm.num(), coef.num(), laml.data(), 1);
    } else {
      residuals(coef.num(), prod.num(), coef.num(), lam, 0);
    }
    // The roots above the NW lowest that may yet come below them: not
    // converged (the residual above the threshold) and within their
    // residual's norm of the highest of the NW (a Hermitian matrix has an
    // eigenvalue within |r| of each Ritz value).  Every root sought is
    // expanded until iteration RIter; from then on those above the states
    // wanted only while they are within that margin, the others staying
    // in the subspace (a root whose Ritz value falls comes back among the
    // roots expanded), and the roots are reduced to the states wanted only
    // when these have converged and no such root is left.
    real8 top = lamr[0];
    for (int4 k = 1; k < nw; ++k) top = std::max(top, lamr[k]);
    std::vector<char> near(msek, 0);
    int4 nnear = 0;
    for (int4 k = nw; k < msek; ++k)
      if (rnorm[k] > conv && lamr[k] - rnorm[k] <= top) {
        near[k] = 1;
        ++nnear;
      }
    const bool reduced = !rr || A.NFac <= 1 || iter >= A.RIter;
    CISMapArgs m;
    m.EFac = A.EFac;
    m.Conv = conv;
    m.N = n;
    m.VecF = A.VecF;
    m.PrevF = A.PrevF;
    m.EigF = A.EigF;
    m.OnePass = A.OnePass;
    m.MapOn = A.MapOn;
    m.NWant = nw;
    m.Iter = iter;
    m.Follow = A.Follow;
    m.SqrtE = A.DoScal || nh;
    m.SkipCon = skipcon;
    m.EnergyOn = A.EnergyOn;
    m.ConvE = A.ConvE;
    int4 ms = msek;
    converged = CISMap(m, ms, lam, map, flags, A.Followed, fr, lfree) == 1;
    if (nh) std::copy(lamr.begin(), lamr.end(), lam);
    if (converged && nnear > 0 && !A.OnePass) {
      // The states wanted have converged, but a root above them may still
      // come below the highest: the iteration goes on.
      if (ipsave(0) == 0)
        for (int4 k = nw; k < msek; ++k)
          if (near[k])
            std::printf(" Root %6d lies within its residual (%9.2E) of the states wanted: iterations go on.\n", k + 1,
                        rnorm[k]);
      converged = false;
    } else {
      msek = ms;
    }
    if (A.StabStop && lam[0] < -0.01) {
      std::printf(" Cease iterating as an instability has been found.\n");
      converged = true;
      instab = true;
    }
    if (converged && !A.FinalIt) done = true;
    if (converged && !done) {
      std::printf(" Collapse Vectors for a Final Davidson Iteration.\n");
      collapse();
      continue;
    }
    // The roots still flagged below NW, and above it those not converged
    // (before the reduction) or within the margin (after it), get new
    // vectors from their residuals.
    int4 nconv = 0;
    for (int4 set = 0; set < nsets; ++set)
      for (int4 k = 0; k < msek; ++k) {
        const bool want = k < nw ? flags[k] != 0 : (reduced ? near[k] != 0 : rnorm[k] > conv);
        if (!want) continue;
        rdv(allres.num(), n, fr, (wlen(set) * msek + k) * n);
        wrv(resid.num(), n, fr, wlen(nconv) * n);
        keep[nconv++] = set == 0 ? lamr[k] : laml[k];
      }
    genq(nconv, newv.num(), resid.num(), diag, n, keep, fr);
    if (fix) FixSSV(6, thr2, n, nconv, newv.num(), fr, lfree);
    nnew = 0;
    ortvec(1.0, thr2, n, nconv, 0, newv.num(), basis.num(), nold, nnew, norms, fr, lfree);
    if (ipsave(0) == 0) {
      if (nnew == 0)
        std::printf(iter == 1 ? " Convergence achieved for final wavefunctions.\n"
                              : " Convergence achieved on expansion vectors.\n");
      else if (done && !instab)
        std::printf(" Convergence on expansion vectors.\n");
    }
    if (done) break;
    if (nnew > 0) continue;
    if (!A.FinalIt) break;
    if (ipsave(0) <= 1) std::printf(" Collapse Vectors for a Final Davidson Iteration.\n");
    collapse();
  }
  // The states wanted are the roots returned, however the iteration ended
  // (on the vectors, on the energies, or with no new vector left), and
  // with them the roots of the level of the highest wanted one of each
  // kind (DegSel), so that the report, not the order the iteration found
  // them in, chooses which members of a degenerate level cut there are
  // kept (StOrd, StCut).
  auto energy = [&](int4 k) { return A.DoScal && !nh ? std::copysign(std::sqrt(std::abs(lam[k])), lam[k]) : lam[k]; };
  std::vector<int4> sel;
  if (A.NWant > 0) {
    const int4 cut = std::min({msek, last, A.NWant});
    std::vector<real8> e(last);
    std::vector<int4> kinds(last, 0);
    for (int4 k = 0; k < last; ++k) {
      e[k] = energy(k);
      if (split) {
        rdv(nh ? rvec.num() : xf.num(), n, fr, wlen(k) * n);
        kinds[k] = SSKind(n / 2, fr);
      }
    }
    sel = DegSel(cut, e, kinds, SSDegTol);
  } else {
    for (int4 k = 0; k < msek; ++k) sel.push_back(k);
  }
  msek = int4(sel.size());
  // The results: the current Ritz vectors twice (right and left sets of
  // the Hermitian problem) and their eigenvalues.
  for (int4 j = 0; j < msek; ++j) Eig[j] = energy(sel[j]);
  real8* x = fr;
  for (int4 j = 0; j < msek; ++j) {
    const int4 k = sel[j];
    rdv(nh ? rvec.num() : xf.num(), n, x, wlen(k) * n);
    if (A.Res1 > 0) wrv(A.Res1, n, x, wlen(j) * n);
    if (nh) rdv(lvec.num(), n, x, wlen(k) * n);
    if (A.Res2 > 0) wrv(A.Res2, n, x, wlen(j) * n);
  }
  if (A.ResE > 0) wrv(A.ResE, wlen(msek), Eig, 0);
}

}  // namespace mrv
