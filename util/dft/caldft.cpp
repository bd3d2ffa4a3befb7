#include "util/dft/caldft.h"

#include <xc.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/grid/molgrd.h"

namespace mrv {

namespace {

// A libxc functional initialised for the run and freed with it.
struct XCHandle {
  xc_func_type F{};
  bool Ok = false;
  XCHandle(int Id, int NSpin) {
    Ok = xc_func_init(&F, Id, NSpin == 2 ? XC_POLARIZED : XC_UNPOLARIZED) == 0;
    if (!Ok) mrverr("caldft: libxc has no functional " + std::to_string(Id) + ".");
  }
  ~XCHandle() {
    if (Ok) xc_func_end(&F);
  }
  XCHandle(const XCHandle&) = delete;
  XCHandle& operator=(const XCHandle&) = delete;
};

}  // namespace

XCFun xcfun(const std::string& Name) {
  XCFun f;
  f.Name = Name;
  if (Name == "SVWN") {
    f.Ids = {XC_LDA_X, XC_LDA_C_VWN_RPA};
  } else if (Name == "BLYP") {
    f.Ids = {XC_GGA_X_B88, XC_GGA_C_LYP};
  } else if (Name == "B3LYP") {
    f.Ids = {XC_HYB_GGA_XC_B3LYP};
  } else if (Name == "PBE") {
    f.Ids = {XC_GGA_X_PBE, XC_GGA_C_PBE};
  } else if (Name == "PBE0") {
    f.Ids = {XC_HYB_GGA_XC_PBEH};
  } else {
    f.Name.clear();
    return f;
  }
  for (int id : f.Ids) {
    XCHandle h(id, 1);
    const int fam = h.F.info->family;
    if (fam == XC_FAMILY_GGA || fam == XC_FAMILY_HYB_GGA) f.GGA = true;
    if (fam == XC_FAMILY_HYB_GGA || fam == XC_FAMILY_HYB_LDA) f.ExxFrac += h.F.cam_alpha;
  }
  return f;
}

DFTRes caldft(const XCFun& F, int Code, int NAtoms, const int4* IAn, const real8* C, int NSpin, int NB, const real8* Pa,
              const real8* Pb, int IDeriv, int IPart, int NPart) {
  if (IDeriv < 0 || IDeriv > 1)
    mrverr("caldft: functional derivatives of order " + std::to_string(IDeriv) + " are not available.");
  if (NB != getnb6())
    mrverr("caldft: the density has " + std::to_string(NB) + " functions, the basis " + std::to_string(getnb6()) +
           " Cartesian ones.");
  if (F.Ids.empty()) mrverr("caldft: no functional.");
  if (NPart < 1 || IPart < 0 || IPart >= NPart)
    mrverr("caldft: part " + std::to_string(IPart) + " of " + std::to_string(NPart) + ".");
  const int ns = NSpin == 2 ? 2 : 1;
  std::vector<std::unique_ptr<XCHandle>> xc;
  for (int id : F.Ids) xc.push_back(std::make_unique<XCHandle>(id, ns));
  // The terms summed: a mixture (the hybrids) is taken apart into its
  // components with their weights, so that exchange and correlation are
  // told apart; its exact-exchange share is the Fock builder's.
  struct Term {
    const xc_func_type* F;
    double Coef;
    bool Exch;
  };
  std::vector<Term> terms;
  for (auto& h : xc) {
    if (h->F.n_func_aux > 0) {
      for (int i = 0; i < h->F.n_func_aux; ++i)
        terms.push_back({h->F.func_aux[i], h->F.mix_coef[i], h->F.func_aux[i]->info->kind == XC_EXCHANGE});
    } else {
      terms.push_back({&h->F, 1.0, h->F.info->kind == XC_EXCHANGE});
    }
  }
  const bool gga = F.GGA;
  const MolGrd g = molgrd(Code, NAtoms, IAn, C);
  DFTRes r;
  if (IDeriv >= 1) {
    r.Va.assign(static_cast<size_t>(NB) * NB, 0.0);
    if (ns == 2) r.Vb.assign(static_cast<size_t>(NB) * NB, 0.0);
  }
  const real8* P[2] = {Pa, Pb};
  std::vector<double>* V[2] = {&r.Va, &r.Vb};
  std::vector<double> xyz, phi, grd, t, rho, vr, vs, zk1, vr1, vs1, drho, z;
  std::vector<int> use;
  for (size_t b = IPart; b + 1 < g.Start.size(); b += NPart) {
    const long k0 = g.Start[b];
    const int m = static_cast<int>(g.Start[b + 1] - k0);
    if (m == 0) continue;
    const double* w = &g.W[k0];
    xyz.resize(3 * static_cast<size_t>(m));
    for (int k = 0; k < m; ++k) xyz[3 * k] = g.X[k0 + k], xyz[3 * k + 1] = g.Y[k0 + k], xyz[3 * k + 2] = g.Z[k0 + k];
    phi.assign(static_cast<size_t>(NB) * m, 0.0);
    grd.assign(3 * static_cast<size_t>(NB) * m, 0.0);
    aogrd(m, xyz.data(), phi.data(), grd.data());
    // Functions that matter on this batch.
    use.clear();
    for (int mu = 0; mu < NB; ++mu) {
      double mx = 0.0;
      for (int k = 0; k < m; ++k) {
        const long i = static_cast<long>(mu) * m + k;
        mx = std::max({mx, std::abs(phi[i]), std::abs(grd[i]), std::abs(grd[static_cast<long>(NB) * m + i]),
                       std::abs(grd[2L * NB * m + i])});
      }
      if (mx > 1e-10) use.push_back(mu);
    }
    const int nu = static_cast<int>(use.size());
    if (nu == 0) continue;
    auto ph = [&](int d, int j, int k) {  // d 0 value, 1-3 gradient components
      const long i = static_cast<long>(use[j]) * m + k;
      return d == 0 ? phi[i] : grd[(d - 1) * static_cast<long>(NB) * m + i];
    };
    // t(s, j, k) = sum_l P_s(use j, use l) phi_l(k); rho_s = sum_j t phi_j;
    // grad rho_s = 2 sum_j t grad phi_j.
    t.assign(static_cast<size_t>(ns) * nu * m, 0.0);
    rho.assign(static_cast<size_t>(ns) * m, 0.0);
    drho.assign(3 * static_cast<size_t>(ns) * m, 0.0);
    for (int s = 0; s < ns; ++s)
      for (int j = 0; j < nu; ++j) {
        double* tj = &t[(static_cast<size_t>(s) * nu + j) * m];
        for (int l = 0; l < nu; ++l) {
          const double p = P[s][static_cast<long>(use[j]) * NB + use[l]];
          if (p == 0.0) continue;
          const double* fl = &phi[static_cast<long>(use[l]) * m];
          for (int k = 0; k < m; ++k) tj[k] += p * fl[k];
        }
        for (int k = 0; k < m; ++k) {
          rho[s * m + k] += tj[k] * ph(0, j, k);
          if (gga)
            for (int d = 0; d < 3; ++d) drho[(s * 3 + d) * m + k] += 2.0 * tj[k] * ph(d + 1, j, k);
        }
      }
    // libxc's point-major layout: rho(ns), sigma (1 or aa, ab, bb).
    const int nsg = ns == 2 ? 3 : 1;
    std::vector<double> xr(static_cast<size_t>(ns) * m), xs(static_cast<size_t>(nsg) * m, 0.0);
    for (int k = 0; k < m; ++k) {
      for (int s = 0; s < ns; ++s) xr[k * ns + s] = std::max(rho[s * m + k], 0.0);
      if (!gga) continue;
      auto dot = [&](int s1, int s2) {
        double v = 0.0;
        for (int d = 0; d < 3; ++d) v += drho[(s1 * 3 + d) * m + k] * drho[(s2 * 3 + d) * m + k];
        return v;
      };
      if (ns == 1) {
        xs[k] = dot(0, 0);
      } else {
        xs[3 * k] = dot(0, 0), xs[3 * k + 1] = dot(0, 1), xs[3 * k + 2] = dot(1, 1);
      }
    }
    vr.assign(static_cast<size_t>(ns) * m, 0.0);
    vs.assign(static_cast<size_t>(nsg) * m, 0.0);
    zk1.resize(m), vr1.resize(static_cast<size_t>(ns) * m), vs1.resize(static_cast<size_t>(nsg) * m);
    for (const Term& tm : terms) {
      const int fam = tm.F->info->family;
      std::fill(vs1.begin(), vs1.end(), 0.0);
      if (fam == XC_FAMILY_LDA)
        xc_lda_exc_vxc(tm.F, m, xr.data(), zk1.data(), vr1.data());
      else if (fam == XC_FAMILY_GGA)
        xc_gga_exc_vxc(tm.F, m, xr.data(), xs.data(), zk1.data(), vr1.data(), vs1.data());
      else
        mrverr("caldft: functional " + std::to_string(tm.F->info->number) + " is neither LDA nor GGA.");
      double& ep = tm.Exch ? r.Ex : r.Ec;
      for (int k = 0; k < m; ++k) {
        double rt = 0.0;
        for (int s = 0; s < ns; ++s) rt += xr[k * ns + s];
        if (rt > 1e-14) ep += w[k] * tm.Coef * zk1[k] * rt;
      }
      for (size_t i = 0; i < vr.size(); ++i) vr[i] += tm.Coef * vr1[i];
      for (size_t i = 0; i < vs.size(); ++i) vs[i] += tm.Coef * vs1[i];
    }
    for (int k = 0; k < m; ++k) {
      double rt = 0.0;
      for (int s = 0; s < ns; ++s) rt += xr[k * ns + s];
      r.NElec += w[k] * rt;
    }
    if (IDeriv < 1) continue;
    // V_s(mu, nu) += phi_mu z_nu + z_mu phi_nu with
    // z_nu = w (vrho_s phi_nu / 2 + g_s . grad phi_nu), g_s the derivative of
    // the functional over grad rho_s: 2 vsigma grad rho (closed shell),
    // 2 vsigma_ss grad rho_s + vsigma_ab grad rho_s' (open).
    z.assign(static_cast<size_t>(nu) * m, 0.0);
    for (int s = 0; s < ns; ++s) {
      for (int k = 0; k < m; ++k) {
        double rt = 0.0;
        for (int q = 0; q < ns; ++q) rt += xr[k * ns + q];
        double gv[3] = {0, 0, 0};
        const double a = rt > 1e-14 ? w[k] * 0.5 * vr[k * ns + s] : 0.0;
        if (gga && rt > 1e-14)
          for (int d = 0; d < 3; ++d)
            gv[d] = ns == 1 ? 2.0 * vs[k] * drho[d * m + k]
                            : 2.0 * vs[3 * k + 2 * s] * drho[(s * 3 + d) * m + k] +
                                  vs[3 * k + 1] * drho[((1 - s) * 3 + d) * m + k];
        for (int j = 0; j < nu; ++j) {
          double v = a * ph(0, j, k);
          if (gga && rt > 1e-14) v += w[k] * (gv[0] * ph(1, j, k) + gv[1] * ph(2, j, k) + gv[2] * ph(3, j, k));
          z[static_cast<size_t>(j) * m + k] = v;
        }
      }
      std::vector<double>& vm = *V[s];
      for (int i = 0; i < nu; ++i)
        for (int j = 0; j <= i; ++j) {
          double v = 0.0;
          const double* fi = &phi[static_cast<long>(use[i]) * m];
          const double* fj = &phi[static_cast<long>(use[j]) * m];
          const double* zi = &z[static_cast<size_t>(i) * m];
          const double* zj = &z[static_cast<size_t>(j) * m];
          for (int k = 0; k < m; ++k) v += fi[k] * zj[k] + zi[k] * fj[k];
          vm[static_cast<long>(use[i]) * NB + use[j]] += v;
          if (i != j) vm[static_cast<long>(use[j]) * NB + use[i]] += v;
        }
    }
  }
  r.Exc = r.Ex + r.Ec;
  return r;
}

}  // namespace mrv
