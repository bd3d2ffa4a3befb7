// The exchange-correlation kernel (the second functional derivative from
// libxc) contracted with perturbed densities on the quadrature's grid.
#include <xc.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/dft/caldblk.h"
#include "util/dft/caldft.h"


namespace mrv {

// True only when there is at least one component and each one, opened with 2 as caldfx opens it,
// has the kernel flag set; an empty component list gives false.
bool xchasfxc(const XCFun& F) {
  for (int id : F.Ids) {
    XCHandle h(id, 2);
    if ((h.F.info->flags & XC_FLAGS_HAVE_FXC) == 0) return false;
  }
  return !F.Ids.empty();
}

// Turns the columns of T = F D (m points by nu functions each, column-major) into densities:
// rho(k) = sum over jj of T(k,jj) F(k,jj). For GGA, grad rho = 2 sum T(k,jj) grad phi_jj, which
// takes D to be symmetric. Column c writes Rho at c*m and DRho at 3*c*m as x, y and z runs of m
// each. Without GGA, DRho is not touched. Example: one function with value 0.5 and D = 2 gives T =
// 1 and rho = 0.5.
void blkrhos(const XcBlk& K, int NCol, const double* T, bool GGA, double* Rho, double* DRho) {
  const int m = K.M, nu = K.NU;
  const size_t mn = static_cast<size_t>(m) * nu;
  for (int c = 0; c < NCol; ++c) {
    const double* tc = T + c * mn;
    double* __restrict rc = Rho + static_cast<size_t>(c) * m;
    std::fill_n(rc, m, 0.0);
    if (!GGA) {
      for (int jj = 0; jj < nu; ++jj) {
        const double* __restrict tj = tc + static_cast<size_t>(jj) * m;
        const double* __restrict fj = K.F + static_cast<size_t>(jj) * m;
        for (int k = 0; k < m; ++k) rc[k] += tj[k] * fj[k];
      }
      continue;
    }
    double* __restrict dx = DRho + 3 * static_cast<size_t>(c) * m;
    double* __restrict dy = dx + m;
    double* __restrict dz = dy + m;
    std::fill_n(dx, 3 * m, 0.0);
    for (int jj = 0; jj < nu; ++jj) {
      const size_t o = static_cast<size_t>(jj) * m;
      const double* __restrict tj = tc + o;
      const double* __restrict fj = K.F + o;
      const double* __restrict gx = K.Gd[0] + o;
      const double* __restrict gy = K.Gd[1] + o;
      const double* __restrict gz = K.Gd[2] + o;
      for (int k = 0; k < m; ++k) {
        const double t2 = 2.0 * tj[k];
        rc[k] += tj[k] * fj[k];
        dx[k] += t2 * gx[k];
        dy[k] += t2 * gy[k];
        dz[k] += t2 * gz[k];
      }
    }
  }
}

// Gathers the nu by nu block of the NB by NB matrix P for the block's functions K.Idx. Column jj
// of D is read from row Idx[jj] of P, and D is stored column by column, nu apart.
void blkden(const XcBlk& K, int NB, const real8* P, double* D) {
  const int nu = K.NU;
  for (int jj = 0; jj < nu; ++jj) {
    const real8* pc = P + K.Idx[jj] * NB;
    double* dc = D + static_cast<size_t>(jj) * nu;
    for (int ii = 0; ii < nu; ++ii) dc[ii] = pc[K.Idx[ii]];
  }
}

// Gives one density and its gradient on the block's points. D and T are scratch that callers
// reuse; they are only resized, so repeated calls do not allocate again once they are large
// enough.
void blkrho(const XcBlk& K, int NB, const real8* P, bool GGA, std::vector<double>& D, std::vector<double>& T,
            double* Rho, double* DRho) {
  const int m = K.M, nu = K.NU;
  D.resize(static_cast<size_t>(nu) * nu);
  T.resize(static_cast<size_t>(nu) * m);
  blkden(K, NB, P, D.data());
  const char cn = 'N';
  const double one = 1.0, zero = 0.0;
  // T (m by nu) = F (m by nu) times D (nu by nu).
  dgemm_(&cn, &cn, &m, &nu, &nu, &one, K.F, &m, D.data(), &nu, &zero, T.data(), &m, 1, 1);
  blkrhos(K, 1, T.data(), GGA, Rho, DRho);
}

namespace {

// How a perturbation's beta density stands to its alpha one: computed
// apart (0), the same (1) or its negative (-1): a closed shell's singlet
// and triplet, whose beta density is then not formed on the points.
int spinmir(const real8* A, const real8* B, size_t N) {
  // Compares exactly and stops early once both patterns fail. When A and B are both all zero, the
  // result is 1, and N = 0 also gives 1.
  bool same = true, neg = true;
  for (size_t i = 0; i < N && (same || neg); ++i) {
    same = same && B[i] == A[i];
    neg = neg && B[i] == -A[i];
  }
  return same ? 1 : neg ? -1 : 0;
}

}  // namespace

// The chunk is FxcBuf divided by a per-matrix cost of 4 (M NU + NU NU) doubles, clamped to at
// least 1 and at most max(NMat, 1). Example: NU = 10 and M = 100 give a cost of 4400, so the chunk
// is FxcBuf / 4400 rounded down.
int fxchunk(int NU, int M, int NMat) {
  const long per = 4L * (static_cast<long>(M) * NU + static_cast<long>(NU) * NU);
  return static_cast<int>(std::clamp<long>(FxcBuf / std::max(per, 1L), 1L, std::max(NMat, 1)));
}

// Returns NMat response matrices per spin in Va and Vb, each NB by NB and laid out one after
// another, with NElec summed from this part's points. Blocks come from this part's cached grid
// (IPart of NPart).
DFTRes caldfx(const XCFun& F, int Code, int NAtoms, const int4* IAn, const real8* C, int NB, const real8* Pa,
              const real8* Pb, int NMat, const real8* P1a, const real8* P1b, int IPart, int NPart) {
  caldarg("caldfx", F, NB, IPart, NPart);
  std::vector<std::unique_ptr<XCHandle>> xc;
  // Every component must supply fxc and be LDA or GGA (hybrid or not); otherwise the call ends
  // with mrverr before any grid work.
  for (int id : F.Ids) {
    xc.push_back(std::make_unique<XCHandle>(id, 2));
    const xc_func_type& f = xc.back()->F;
    if ((f.info->flags & XC_FLAGS_HAVE_FXC) == 0)
      mrverr("The functional " + F.Name + " has no exchange-correlation kernel in libxc (" + f.info->name + ").");
    if (f.info->family != XC_FAMILY_LDA && f.info->family != XC_FAMILY_GGA && f.info->family != XC_FAMILY_HYB_GGA &&
        f.info->family != XC_FAMILY_HYB_LDA)
      mrverr("caldfx: functional " + std::to_string(f.info->number) + " is neither LDA nor GGA.");
  }
  const bool gga = F.GGA;
  const GridCache& gc = gridof(Code, NAtoms, IAn, C, IPart, NPart);
  const size_t nsq = static_cast<size_t>(NB) * NB;
  DFTRes r;
  // Vb is allocated even for a closed shell, because mirrored responses are filled into it after
  // the loop.
  r.Va.assign(nsq * NMat, 0.0);
  r.Vb.assign(nsq * NMat, 0.0);
  const real8* P[2] = {Pa, Pb};
  double* V[2] = {r.Va.data(), r.Vb.data()};
  // A perturbation whose beta density is its alpha one (or minus it) has
  // that density formed once on the points; with equal ground-state
  // densities its beta response is then the alpha one (or minus it), the
  // kernel being symmetric in the spins, and only the alpha one is made.
  const bool closed = std::equal(Pa, Pa + nsq, Pb);
  std::vector<int> mir(NMat);
  for (int mat = 0; mat < NMat; ++mat) mir[mat] = spinmir(P1a + nsq * mat, P1b + nsq * mat, nsq);
  XcBlk kb;
  std::vector<double> d, t, z, w;
  // Ground state: rho and grad rho of both spins.
  std::vector<double> rho(2 * MaxBlk), drho(6 * MaxBlk), rho1, drho1;
  // libxc's point-major arrays: rho (a, b), sigma (aa, ab, bb), and the
  // first and second derivatives summed over the functional's components.
  std::vector<double> xr(2 * MaxBlk), xs(3 * MaxBlk), vr(2 * MaxBlk), vs(3 * MaxBlk), v2r(3 * MaxBlk),
      v2rs(6 * MaxBlk), v2s(6 * MaxBlk), vr1(2 * MaxBlk), vs1(3 * MaxBlk), v2r1(3 * MaxBlk), v2rs1(6 * MaxBlk),
      v2s11(6 * MaxBlk);
  // Per response and point: the first-order change of vrho (A) and of the
  // vector multiplying grad(phi_mu phi_nu) (G, x y z).
  std::vector<double> av, gv;
  std::vector<char> on(MaxBlk);
  std::vector<int> ca, cb, oa, ob;
  const char cn = 'N', ct = 'T';
  const double one = 1.0, zero = 0.0;
  // v2sigma2's packed index of the pair of sigma components (aa, ab, bb).
  static const int s2x[3][3] = {{0, 1, 2}, {1, 3, 4}, {2, 4, 5}};
  // A block for which get returns false adds nothing. done is called only after the last block.
  BlkKeep keep(Code, NAtoms, IAn, C, IPart, NPart);
  for (size_t b = 0; b + 1 < gc.Blk.BStart.size(); ++b) {
    if (!keep.get(gc, b, kb)) continue;
    const int m = kb.M, nu = kb.NU;
    const size_t mn = static_cast<size_t>(m) * nu, nn = static_cast<size_t>(nu) * nu;
    blkrho(kb, NB, P[0], gga, d, t, &rho[0], &drho[0]);
    // Equal ground-state densities let the beta rho and gradient be copied instead of formed by a
    // second product.
    if (closed) {
      std::copy_n(&rho[0], m, &rho[m]);
      if (gga) std::copy_n(&drho[0], 3 * m, &drho[3 * m]);
    } else {
      blkrho(kb, NB, P[1], gga, d, t, &rho[m], &drho[3 * m]);
    }
    auto gdot = [&](const double* g1, const double* g2, int k) {
      return g1[k] * g2[k] + g1[m + k] * g2[m + k] + g1[2 * m + k] * g2[2 * m + k];
    };
    const double *ga = &drho[0], *gb = &drho[3 * m];
    // Negative densities are clipped to zero before libxc sees them and before NElec is summed.
    // Only points above RhoCut take part in the response. Sigma is packed per point as aa, ab, bb.
    for (int k = 0; k < m; ++k) {
      xr[2 * k] = std::max(rho[k], 0.0), xr[2 * k + 1] = std::max(rho[m + k], 0.0);
      on[k] = xr[2 * k] + xr[2 * k + 1] > RhoCut;
      r.NElec += kb.W[k] * (xr[2 * k] + xr[2 * k + 1]);
      if (gga) xs[3 * k] = gdot(ga, ga, k), xs[3 * k + 1] = gdot(ga, gb, k), xs[3 * k + 2] = gdot(gb, gb, k);
    }
    // Derivatives are summed over the components. LDA components contribute zero sigma terms, so
    // LDA and GGA parts add up correctly.
    std::fill_n(vr.begin(), 2 * m, 0.0), std::fill_n(vs.begin(), 3 * m, 0.0), std::fill_n(v2r.begin(), 3 * m, 0.0);
    std::fill_n(v2rs.begin(), 6 * m, 0.0), std::fill_n(v2s.begin(), 6 * m, 0.0);
    for (auto& h : xc) {
      if (h->F.info->family == XC_FAMILY_LDA || h->F.info->family == XC_FAMILY_HYB_LDA) {
        xc_lda_vxc_fxc(&h->F, m, xr.data(), vr1.data(), v2r1.data());
        std::fill_n(vs1.begin(), 3 * m, 0.0), std::fill_n(v2rs1.begin(), 6 * m, 0.0);
        std::fill_n(v2s11.begin(), 6 * m, 0.0);
      } else {
        xc_gga_vxc_fxc(&h->F, m, xr.data(), xs.data(), vr1.data(), vs1.data(), v2r1.data(), v2rs1.data(),
                       v2s11.data());
      }
      for (int i = 0; i < 2 * m; ++i) vr[i] += vr1[i];
      for (int i = 0; i < 3 * m; ++i) vs[i] += vs1[i], v2r[i] += v2r1[i];
      for (int i = 0; i < 6 * m; ++i) v2rs[i] += v2rs1[i], v2s[i] += v2s11[i];
    }
    // The perturbations in chunks: their densities on the points by one
    // product, T = F [D_1 D_2 ..], the responses' matrices by another,
    // F^T [Z_1 Z_2 ..], with V1(mu, nu) = (F^T Z)(mu, nu) + (F^T Z)(nu, mu)
    // and Z's column nu = A phi_nu + G . grad phi_nu.
    const int chunk = fxchunk(nu, m, NMat);
    for (int m0 = 0; m0 < NMat; m0 += chunk) {
      const int m1 = std::min(NMat, m0 + chunk);
      // ca and cb give each matrix's density column in d and t; a mirrored beta shares the alpha
      // column, and sb supplies its sign. oa and ob are output slots, and ob stays -1 when the
      // beta response is filled from the alpha one at the end. Example, closed shell with mir =
      // {1, 0}: ca = {0, 1}, cb = {0, 2}, oa = {0, 1}, ob = {-1, 2}, giving ncol = 3 and nout = 3.
      ca.assign(NMat, -1), cb.assign(NMat, -1), oa.assign(NMat, -1), ob.assign(NMat, -1);
      int ncol = 0, nout = 0;
      for (int mat = m0; mat < m1; ++mat) {
        ca[mat] = ncol++;
        cb[mat] = mir[mat] != 0 ? ca[mat] : ncol++;
        oa[mat] = nout++;
        if (!(closed && mir[mat] != 0)) ob[mat] = nout++;
      }
      d.resize(nn * ncol);
      t.resize(mn * ncol);
      for (int mat = m0; mat < m1; ++mat)
        for (int s = 0; s < 2; ++s) {
          if (s == 1 && mir[mat] != 0) continue;
          blkden(kb, NB, (s == 0 ? P1a : P1b) + nsq * mat, &d[nn * (s == 0 ? ca[mat] : cb[mat])]);
        }
      const int ncn = nu * ncol;
      // The ncol nu by nu blocks of d sit next to each other, so a single product gives every
      // column's T.
      dgemm_(&cn, &cn, &m, &ncn, &nu, &one, kb.F, &m, d.data(), &nu, &zero, t.data(), &m, 1, 1);
      rho1.resize(static_cast<size_t>(ncol) * m);
      drho1.resize(gga ? 3 * static_cast<size_t>(ncol) * m : 0);
      blkrhos(kb, ncol, t.data(), gga, rho1.data(), drho1.data());
      av.assign(static_cast<size_t>(nout) * m, 0.0);
      gv.assign(gga ? 3 * static_cast<size_t>(nout) * m : 0, 0.0);
      for (int mat = m0; mat < m1; ++mat) {
        // This is the sign of the beta density relative to its shared column: -1 for a
        // triplet-like mirror, +1 otherwise.
        const double sb = mir[mat] < 0 ? -1.0 : 1.0;
        const double *ra = &rho1[static_cast<size_t>(ca[mat]) * m], *rb = &rho1[static_cast<size_t>(cb[mat]) * m];
        const double* g1[2] = {gga ? &drho1[3 * static_cast<size_t>(ca[mat]) * m] : nullptr,
                               gga ? &drho1[3 * static_cast<size_t>(cb[mat]) * m] : nullptr};
        const int out[2] = {oa[mat], ob[mat]};
        for (int k = 0; k < m; ++k) {
          if (!on[k]) continue;
          const double r1[2] = {ra[k], sb * rb[k]};
          double s1[3] = {0.0, 0.0, 0.0};
          if (gga) {
            // These are the first-order changes of sigma aa, ab and bb: 2 ga.g1a, ga.g1b + g1a.gb
            // and 2 gb.g1b, with the beta gradient taken as sb times its column.
            s1[0] = 2.0 * gdot(ga, g1[0], k);
            s1[1] = sb * gdot(ga, g1[1], k) + gdot(g1[0], gb, k);
            s1[2] = 2.0 * sb * gdot(gb, g1[1], k);
          }
          for (int s = 0; s < 2; ++s) {
            if (out[s] < 0) continue;
            // v2rho2 is packed aa, ab, bb, so index 3k+s and the one after give (aa, ab) for alpha
            // and (ab, bb) for beta. v2rhosigma is packed 3 sigma entries per rho spin. The A term
            // is halved because the block result is later added to its transpose, which would
            // otherwise double the symmetric phi_mu A phi_nu part.
            double dv = v2r[3 * k + s] * r1[0] + v2r[3 * k + s + 1] * r1[1];
            if (gga)
              for (int u = 0; u < 3; ++u) dv += v2rs[6 * k + 3 * s + u] * s1[u];
            av[static_cast<size_t>(out[s]) * m + k] = kb.W[k] * 0.5 * dv;
          }
          if (!gga) continue;
          double dvs[3];
          // This is the first-order change of each vsigma component. The rho part reads the alpha
          // and beta rows of v2rhosigma, and the sigma part reads the symmetric packed v2sigma2
          // through s2x.
          for (int u = 0; u < 3; ++u) {
            dvs[u] = v2rs[6 * k + u] * r1[0] + v2rs[6 * k + 3 + u] * r1[1];
            for (int u2 = 0; u2 < 3; ++u2) dvs[u] += v2s[6 * k + s2x[u][u2]] * s1[u2];
          }
          const double* g0[2] = {ga, gb};
          const double sg[2] = {1.0, sb};
          for (int s = 0; s < 2; ++s) {
            if (out[s] < 0) continue;
            const int ss = 2 * s, o = 1 - s;
            double* gs = &gv[3 * static_cast<size_t>(out[s]) * m];
            // The change of the potential's gradient vector follows the product rule: the change
            // of the coefficient times the ground-state gradient, plus the ground-state
            // coefficient times the perturbed gradient. ss selects sigma aa or bb for spin s, and
            // sigma ab couples in the other spin o.
            for (int e = 0; e < 3; ++e)
              gs[e * m + k] =
                  kb.W[k] * (2.0 * dvs[ss] * g0[s][e * m + k] + 2.0 * vs[3 * k + ss] * sg[s] * g1[s][e * m + k] +
                             dvs[1] * g0[o][e * m + k] + vs[3 * k + 1] * sg[o] * g1[o][e * m + k]);
          }
        }
      }
      z.resize(mn * nout);
      // Column jj of Z for each output is A phi_jj + G . grad phi_jj at every point.
      for (int o = 0; o < nout; ++o) {
        const double* ao = &av[static_cast<size_t>(o) * m];
        for (int jj = 0; jj < nu; ++jj) {
          const size_t q = static_cast<size_t>(jj) * m;
          double* zj = &z[mn * o + q];
          const double* fj = kb.F + q;
          if (!gga) {
            for (int k = 0; k < m; ++k) zj[k] = ao[k] * fj[k];
            continue;
          }
          const double *gx = kb.Gd[0] + q, *gy = kb.Gd[1] + q, *gz = kb.Gd[2] + q;
          const double *ex = &gv[3 * static_cast<size_t>(o) * m], *ey = ex + m, *ez = ey + m;
          for (int k = 0; k < m; ++k) zj[k] = ao[k] * fj[k] + ex[k] * gx[k] + ey[k] * gy[k] + ez[k] * gz[k];
        }
      }
      const int non = nu * nout;
      w.resize(nn * nout);
      // w (nu by nu*nout) = F^T times Z, one nu by nu block per output.
      dgemm_(&ct, &cn, &nu, &non, &m, &one, kb.F, &m, z.data(), &m, &zero, w.data(), &nu, 1, 1);
      // The block's lower triangle (row ii, column jj <= ii) adds to V's
      // upper one along its rows; the lower one is filled at the end.
      for (int mat = m0; mat < m1; ++mat)
        for (int s = 0; s < 2; ++s) {
          const int o = s == 0 ? oa[mat] : ob[mat];
          if (o < 0) continue;
          const double* wo = &w[nn * o];
          double* vm = V[s] + nsq * mat;
          for (int jj = 0; jj < nu; ++jj) {
            double* vr = vm + kb.Idx[jj] * NB;
            for (int ii = jj; ii < nu; ++ii)
              vr[kb.Idx[ii]] += wo[static_cast<size_t>(jj) * nu + ii] + wo[static_cast<size_t>(ii) * nu + jj];
          }
        }
    }
  }
  keep.done();
  // A closed shell's mirrored beta response is the alpha one times mir; the alpha matrix is
  // already symmetrised when it is copied. Each matrix then has its lower triangle filled from the
  // upper one.
  for (int mat = 0; mat < NMat; ++mat) {
    for (int s = 0; s < 2; ++s) {
      double* vm = V[s] + nsq * mat;
      if (s == 1 && closed && mir[mat] != 0) {
        const double* va = V[0] + nsq * mat;
        for (size_t i = 0; i < nsq; ++i) vm[i] = mir[mat] * va[i];
      }
      for (size_t i = 0; i < static_cast<size_t>(NB); ++i)
        for (size_t j = 0; j < i; ++j) vm[i * NB + j] = vm[j * NB + i];
    }
  }
  // Only NElec, Va and Vb are set here.
  return r;
}

}  // namespace mrv
