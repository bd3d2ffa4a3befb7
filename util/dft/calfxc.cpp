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

bool xchasfxc(const XCFun& F) {
  for (int id : F.Ids) {
    XCHandle h(id, 2);
    if ((h.F.info->flags & XC_FLAGS_HAVE_FXC) == 0) return false;
  }
  return !F.Ids.empty();
}

void blkrho(const XcBlk& K, int NB, const real8* P, bool GGA, std::vector<double>& D, std::vector<double>& T,
            double* Rho, double* DRho) {
  const int m = K.M, nu = K.NU;
  D.resize(static_cast<size_t>(nu) * nu);
  T.resize(static_cast<size_t>(nu) * m);
  for (int jj = 0; jj < nu; ++jj) {
    const real8* pc = P + K.Idx[jj] * NB;
    double* dc = &D[static_cast<size_t>(jj) * nu];
    for (int ii = 0; ii < nu; ++ii) dc[ii] = pc[K.Idx[ii]];
  }
  const char cn = 'N';
  const double one = 1.0, zero = 0.0;
  dgemm_(&cn, &cn, &m, &nu, &nu, &one, K.F, &m, D.data(), &nu, &zero, T.data(), &m, 1, 1);
  std::fill_n(Rho, m, 0.0);
  for (int jj = 0; jj < nu; ++jj) {
    const double *tj = &T[static_cast<size_t>(jj) * m], *fj = K.F + static_cast<size_t>(jj) * m;
    for (int k = 0; k < m; ++k) Rho[k] += tj[k] * fj[k];
  }
  if (!GGA) return;
  for (int e = 0; e < 3; ++e) {
    double* dr = DRho + static_cast<size_t>(e) * m;
    std::fill_n(dr, m, 0.0);
    for (int jj = 0; jj < nu; ++jj) {
      const double *tj = &T[static_cast<size_t>(jj) * m], *gj = K.Gd[e] + static_cast<size_t>(jj) * m;
      for (int k = 0; k < m; ++k) dr[k] += 2.0 * tj[k] * gj[k];
    }
  }
}


DFTRes caldfx(const XCFun& F, int Code, int NAtoms, const int4* IAn, const real8* C, int NB, const real8* Pa,
              const real8* Pb, int NMat, const real8* P1a, const real8* P1b, int IPart, int NPart) {
  caldarg("caldfx", F, NB, IPart, NPart);
  std::vector<std::unique_ptr<XCHandle>> xc;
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
  r.Va.assign(nsq * NMat, 0.0);
  r.Vb.assign(nsq * NMat, 0.0);
  const real8* P[2] = {Pa, Pb};
  const real8* P1[2] = {P1a, P1b};
  double* V[2] = {r.Va.data(), r.Vb.data()};
  XcBlk kb;
  std::vector<double> d, t, z, vsub;
  // Ground state and one perturbation: rho and grad rho of both spins.
  std::vector<double> rho(2 * MaxBlk), drho(6 * MaxBlk), rho1(2 * MaxBlk), drho1(6 * MaxBlk);
  // libxc's point-major arrays: rho (a, b), sigma (aa, ab, bb), and the
  // first and second derivatives summed over the functional's components.
  std::vector<double> xr(2 * MaxBlk), xs(3 * MaxBlk), vr(2 * MaxBlk), vs(3 * MaxBlk), v2r(3 * MaxBlk),
      v2rs(6 * MaxBlk), v2s(6 * MaxBlk), vr1(2 * MaxBlk), vs1(3 * MaxBlk), v2r1(3 * MaxBlk), v2rs1(6 * MaxBlk),
      v2s11(6 * MaxBlk);
  std::vector<char> on(MaxBlk);
  const char ct = 'T', lo = 'L';
  const double one = 1.0, zero = 0.0;
  // v2sigma2's packed index of the pair of sigma components (aa, ab, bb).
  static const int s2x[3][3] = {{0, 1, 2}, {1, 3, 4}, {2, 4, 5}};
  BlkKeep keep(Code, NAtoms, IAn, C, IPart, NPart);
  for (size_t b = 0; b + 1 < gc.Blk.BStart.size(); ++b) {
    if (!keep.get(gc, b, kb)) continue;
    const int m = kb.M, nu = kb.NU;
    for (int s = 0; s < 2; ++s) blkrho(kb, NB, P[s], gga, d, t, &rho[s * m], &drho[3 * s * m]);
    auto gdot = [&](const std::vector<double>& g1, int s1, const std::vector<double>& g2, int s2, int k) {
      double v = 0.0;
      for (int e = 0; e < 3; ++e) v += g1[(3 * s1 + e) * m + k] * g2[(3 * s2 + e) * m + k];
      return v;
    };
    for (int k = 0; k < m; ++k) {
      xr[2 * k] = std::max(rho[k], 0.0), xr[2 * k + 1] = std::max(rho[m + k], 0.0);
      on[k] = xr[2 * k] + xr[2 * k + 1] > RhoCut;
      r.NElec += kb.W[k] * (xr[2 * k] + xr[2 * k + 1]);
      if (gga) xs[3 * k] = gdot(drho, 0, drho, 0, k), xs[3 * k + 1] = gdot(drho, 0, drho, 1, k),
               xs[3 * k + 2] = gdot(drho, 1, drho, 1, k);
    }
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
    z.resize(static_cast<size_t>(nu) * m);
    vsub.resize(static_cast<size_t>(nu) * nu);
    for (int mat = 0; mat < NMat; ++mat) {
      for (int s = 0; s < 2; ++s)
        blkrho(kb, NB, P1[s] + nsq * mat, gga, d, t, &rho1[s * m], &drho1[3 * s * m]);
      // Per point and spin: the first-order change of vrho (a) and of the
      // vector multiplying grad(phi_mu phi_nu) (g).
      double a[2][MaxBlk], g[2][3][MaxBlk];
      for (int k = 0; k < m; ++k) {
        if (!on[k]) {
          for (int s = 0; s < 2; ++s) {
            a[s][k] = 0.0;
            for (int e = 0; e < 3; ++e) g[s][e][k] = 0.0;
          }
          continue;
        }
        const double r1[2] = {rho1[k], rho1[m + k]};
        double s1[3] = {0.0, 0.0, 0.0};
        if (gga) {
          s1[0] = 2.0 * gdot(drho, 0, drho1, 0, k);
          s1[1] = gdot(drho, 0, drho1, 1, k) + gdot(drho1, 0, drho, 1, k);
          s1[2] = 2.0 * gdot(drho, 1, drho1, 1, k);
        }
        double dvs[3] = {0.0, 0.0, 0.0};
        for (int s = 0; s < 2; ++s) {
          double dv = v2r[3 * k + s] * r1[0] + v2r[3 * k + s + 1] * r1[1];
          if (gga)
            for (int u = 0; u < 3; ++u) dv += v2rs[6 * k + 3 * s + u] * s1[u];
          a[s][k] = kb.W[k] * 0.5 * dv;
        }
        if (!gga) continue;
        for (int u = 0; u < 3; ++u) {
          dvs[u] = v2rs[6 * k + u] * r1[0] + v2rs[6 * k + 3 + u] * r1[1];
          for (int u2 = 0; u2 < 3; ++u2) dvs[u] += v2s[6 * k + s2x[u][u2]] * s1[u2];
        }
        for (int s = 0; s < 2; ++s) {
          const int ss = 2 * s, o = 1 - s;
          for (int e = 0; e < 3; ++e)
            g[s][e][k] = kb.W[k] * (2.0 * dvs[ss] * drho[(3 * s + e) * m + k] +
                                    2.0 * vs[3 * k + ss] * drho1[(3 * s + e) * m + k] +
                                    dvs[1] * drho[(3 * o + e) * m + k] + vs[3 * k + 1] * drho1[(3 * o + e) * m + k]);
        }
      }
      // V1_s(mu, nu) += phi_mu z_nu + z_mu phi_nu, z_nu = a phi_nu + g . grad phi_nu.
      for (int s = 0; s < 2; ++s) {
        for (int jj = 0; jj < nu; ++jj) {
          double* zj = &z[static_cast<size_t>(jj) * m];
          const double* fj = kb.F + static_cast<size_t>(jj) * m;
          for (int k = 0; k < m; ++k) zj[k] = a[s][k] * fj[k];
          if (!gga) continue;
          for (int e = 0; e < 3; ++e) {
            const double* gj = kb.Gd[e] + static_cast<size_t>(jj) * m;
            for (int k = 0; k < m; ++k) zj[k] += g[s][e][k] * gj[k];
          }
        }
        dsyr2k_(&lo, &ct, &nu, &m, &one, kb.F, &m, z.data(), &m, &zero, vsub.data(), &nu, 1, 1);
        double* vm = V[s] + nsq * mat;
        for (int jj = 0; jj < nu; ++jj) {
          const double* vc = &vsub[static_cast<size_t>(jj) * nu];
          for (int ii = jj; ii < nu; ++ii) vm[kb.Idx[ii] * NB + kb.Idx[jj]] += vc[ii];
        }
      }
    }
  }
  keep.done();
  for (int s = 0; s < 2; ++s)
    for (int mat = 0; mat < NMat; ++mat) {
      double* vm = V[s] + nsq * mat;
      for (size_t i = 0; i < static_cast<size_t>(NB); ++i)
        for (size_t j = 0; j < i; ++j) vm[j * NB + i] = vm[i * NB + j];
    }
  return r;
}

}  // namespace mrv
