// Second derivatives of the exchange-correlation energy with respect to the
// nuclear coordinates, the density matrices held fixed.
#include <xc.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/dft/caldblk.h"
#include "util/dft/caldft.h"
#include "util/grid/molgrd.h"

namespace mrv {

namespace {

// Packed position of the second derivative (x, y) among xx, yy, zz, xy, xz, yz.
constexpr int Hes2[3][3] = {{0, 3, 4}, {3, 1, 5}, {4, 5, 2}};

// The free-coordinate block Hf of one point's owner o (its rows and columns
// of o zero) taken to the coordinates in which the points move with o: o's
// row and column are minus the sums of the others' (a translation of the
// molecule moves nothing), then added to H.
void addfree(int N3, int O, std::vector<double>& Hf, std::vector<double>& H) {
  for (int i = 0; i < N3; ++i)
    for (int b = 0; b < 3; ++b) {
      double v = 0.0;
      for (int d = b; d < N3; d += 3)
        if (d / 3 != O) v += Hf[static_cast<size_t>(i) * N3 + d];
      Hf[static_cast<size_t>(i) * N3 + 3 * O + b] = -v;
    }
  for (int a = 0; a < 3; ++a)
    for (int j = 0; j < N3; ++j) {
      double v = 0.0;
      for (int c = a; c < N3; c += 3)
        if (c / 3 != O) v += Hf[static_cast<size_t>(c) * N3 + j];
      Hf[static_cast<size_t>(3 * O + a) * N3 + j] = -v;
    }
  for (size_t i = 0; i < Hf.size(); ++i) H[i] += Hf[i];
  std::fill(Hf.begin(), Hf.end(), 0.0);
}

}  // namespace

DFTRes caldd2(const XCFun& F, int Code, int NAtoms, const int4* IAn, const real8* C, int NSpin, int NB, const real8* Pa,
              const real8* Pb, int IPart, int NPart) {
  caldarg("caldd2", F, NB, IPart, NPart);
  const int ns = NSpin == 2 ? 2 : 1, n3 = 3 * NAtoms;
  // The functionals whole (a mixture through libxc's own sum): the second
  // derivatives need no split into exchange and correlation.
  std::vector<std::unique_ptr<XCHandle>> xc;
  for (int id : F.Ids) {
    xc.push_back(std::make_unique<XCHandle>(id, ns));
    const int fam = xc.back()->F.info->family;
    if (fam != XC_FAMILY_LDA && fam != XC_FAMILY_GGA && fam != XC_FAMILY_HYB_GGA && fam != XC_FAMILY_HYB_LDA)
      mrverr("caldd2: functional " + std::to_string(id) + " is neither LDA nor GGA.");
    if ((xc.back()->F.info->flags & XC_FLAGS_HAVE_FXC) == 0)
      mrverr("caldd2: libxc has no second derivatives of functional " + std::to_string(id) + ".");
  }
  const bool gga = F.GGA;
  const GridCache& gc = gridof(Code, NAtoms, IAn, C, IPart, NPart);
  const MolGrd& g = gc.G;
  const GrdBlk& blk = gc.Blk;
  std::vector<int> fatom(NB);
  for (int s = 1; s <= B.NShell; ++s) {
    const int nc = (B.ShellT(s) + 1) * (B.ShellT(s) + 2) / 2;
    for (int c = 0; c < nc; ++c) fatom[B.AOS(MaxShl + s) - 1 + c] = B.JAn(s) - 1;
  }
  const BckPart part(NAtoms, IAn, C);
  const real8* P[2] = {Pa, Pb};
  DFTRes r;
  std::vector<double> H(static_cast<size_t>(n3) * n3, 0.0), Hf(H.size(), 0.0), dl(n3), d2l(H.size());
  // Per point the rows of the first-order quantities: ln w, then per spin
  // rho (and its gradient for a GGA).
  const int nv = gga ? 4 : 1, nq = 1 + ns * nv;
  const int nr = ns == 1 ? 1 : 2, nsg = ns == 1 ? 1 : 3, nr2 = ns == 1 ? 1 : 3, nrs = ns == 1 ? 1 : 6;
  XcBlk kb;
  std::vector<double> d, t[2], u[2][3], rho(2 * MaxBlk), drho(6 * MaxBlk), xr(2 * MaxBlk), xs(3 * MaxBlk), zk(MaxBlk),
      vr(2 * MaxBlk), vs(3 * MaxBlk), v2r(3 * MaxBlk), v2rs(6 * MaxBlk), v2s(6 * MaxBlk), zk1(MaxBlk), vr1(2 * MaxBlk),
      vs1(3 * MaxBlk), v2r1(3 * MaxBlk), v2rs1(6 * MaxBlk), v2s1(6 * MaxBlk), q, mq, ga, la, rab;
  std::vector<double> fden(MaxBlk), gv(6 * MaxBlk);
  std::vector<char> wd(MaxBlk);
  std::vector<int> grp;
  const char cn = 'N', ct = 'T';
  const double one = 1.0, zero = 0.0;
  // v2sigma2's packed index of a pair of sigma components (aa, ab, bb).
  static const int s2x[3][3] = {{0, 1, 2}, {1, 3, 4}, {2, 4, 5}};
  for (size_t b = 0; b + 1 < blk.BStart.size(); ++b) {
    const long i0 = blk.BStart[b];
    if (!blkval(gc, b, true, kb, gga)) continue;
    const int m = kb.M, nu = kb.NU;
    const double* const* gd = kb.Gd;
    const std::vector<double>&w = kb.W, &hes = kb.Hes, &thd = kb.Thd;
    const std::vector<size_t>& idx = kb.Idx;
    const size_t nm = static_cast<size_t>(nu) * m;
    for (int s = 0; s < ns; ++s) {
      blkrho(kb, NB, P[s], gga, d, t[s], &rho[static_cast<size_t>(s) * m], &drho[static_cast<size_t>(3 * s) * m]);
      // U_i = grad_i phi D: the density's gradient terms move with the
      // functions' second derivatives.
      if (gga)
        for (int e = 0; e < 3; ++e) {
          u[s][e].resize(nm);
          dgemm_(&cn, &cn, &m, &nu, &nu, &one, gd[e], &m, d.data(), &nu, &zero, u[s][e].data(), &m, 1, 1);
        }
    }
    std::vector<int> own(m);
    for (int k = 0; k < m; ++k) {
      own[k] = g.Own[blk.Idx[i0 + k]];
      double rt = 0.0;
      for (int s = 0; s < ns; ++s) rt += xr[k * ns + s] = std::max(rho[s * m + k], 0.0);
      wd[k] = rt > RhoCut;
      fden[k] = rt;
      if (!gga) continue;
      auto dot = [&](int s1, int s2) {
        double v = 0.0;
        for (int e = 0; e < 3; ++e) v += drho[(s1 * 3 + e) * m + k] * drho[(s2 * 3 + e) * m + k];
        return v;
      };
      if (ns == 1)
        xs[k] = dot(0, 0);
      else
        xs[3 * k] = dot(0, 0), xs[3 * k + 1] = dot(0, 1), xs[3 * k + 2] = dot(1, 1);
    }
    std::fill_n(zk.begin(), m, 0.0);
    std::fill_n(vr.begin(), nr * m, 0.0), std::fill_n(vs.begin(), nsg * m, 0.0);
    std::fill_n(v2r.begin(), nr2 * m, 0.0), std::fill_n(v2rs.begin(), nrs * m, 0.0);
    std::fill_n(v2s.begin(), nrs * m, 0.0);
    for (auto& h : xc) {
      const int fam = h->F.info->family;
      if (fam == XC_FAMILY_LDA || fam == XC_FAMILY_HYB_LDA) {
        xc_lda_exc_vxc_fxc(&h->F, m, xr.data(), zk1.data(), vr1.data(), v2r1.data());
        std::fill_n(vs1.begin(), nsg * m, 0.0), std::fill_n(v2rs1.begin(), nrs * m, 0.0);
        std::fill_n(v2s1.begin(), nrs * m, 0.0);
      } else {
        xc_gga_exc_vxc_fxc(&h->F, m, xr.data(), xs.data(), zk1.data(), vr1.data(), vs1.data(), v2r1.data(),
                           v2rs1.data(), v2s1.data());
      }
      for (int i = 0; i < m; ++i) zk[i] += zk1[i];
      for (int i = 0; i < nr * m; ++i) vr[i] += vr1[i];
      for (int i = 0; i < nsg * m; ++i) vs[i] += vs1[i];
      for (int i = 0; i < nr2 * m; ++i) v2r[i] += v2r1[i];
      for (int i = 0; i < nrs * m; ++i) v2rs[i] += v2rs1[i], v2s[i] += v2s1[i];
    }
    for (int k = 0; k < m; ++k) {
      r.NElec += w[k] * fden[k];
      fden[k] = wd[k] ? zk[k] * fden[k] : 0.0;  // the energy density
      // g_s: the derivative of the functional over grad rho_s.
      for (int s = 0; s < ns; ++s)
        for (int e = 0; e < 3; ++e)
          gv[(s * 3 + e) * m + k] = !(gga && wd[k]) ? 0.0
                                    : ns == 1       ? 2.0 * vs[k] * drho[e * m + k]
                                                    : 2.0 * vs[3 * k + 2 * s] * drho[(s * 3 + e) * m + k] +
                                                    vs[3 * k + 1] * drho[((1 - s) * 3 + e) * m + k];
    }
    // First-order quantities in the coordinates in which the points move
    // with their atoms: the functions of atom C != own move against the
    // point, d rho_s = -2 sum over mu on C of d phi_mu T_mu and
    // d grad_i rho_s = -2 sum (d grad_i phi_mu T_mu + d phi_mu U_i,mu); the
    // owner takes minus the sum of the others.  q(X) holds them column by
    // column: K = m nq rows, point-major.
    const int kk = m * nq;
    q.assign(static_cast<size_t>(kk) * n3, 0.0);
    for (int k = 0; k < m; ++k) {
      if (!wd[k]) continue;
      const int o = own[k];
      for (int jj = 0; jj < nu; ++jj) {
        const int at = fatom[idx[jj]];
        if (at == o) continue;
        const size_t p = static_cast<size_t>(jj) * m + k;
        for (int s = 0; s < ns; ++s) {
          const double ts = t[s][p];
          for (int a = 0; a < 3; ++a) {
            double* qa = &q[static_cast<size_t>(3 * at + a) * kk + k * nq + 1 + s * nv];
            double* qo = &q[static_cast<size_t>(3 * o + a) * kk + k * nq + 1 + s * nv];
            const double dr = -2.0 * gd[a][p] * ts;
            qa[0] += dr, qo[0] -= dr;
            if (!gga) continue;
            for (int i = 0; i < 3; ++i) {
              const double dg = -2.0 * (hes[Hes2[a][i] * nm + p] * ts + gd[a][p] * u[s][i][p]);
              qa[1 + i] += dg, qo[1 + i] -= dg;
            }
          }
        }
      }
    }
    // The second-order quantities, over the free atoms of each owner's
    // points: the pair term 2 sum over mu on C, nu on D of P_mu,nu Q_ab(mu, nu),
    // Q_ab = sum w [vrho d_a phi_mu d_b phi_nu + g_i (d_ai phi_mu d_b phi_nu +
    // d_a phi_mu d_bi phi_nu)] = R_ab + R_ba^T with R_ab = L_a^T G_b,
    // L_a = w (vrho/2 d_a phi + g_i d_ai phi); and on one atom C the term
    // 2 w sum over mu on C of [vrho d_ab phi T + g_i (d_abi phi T + d_ab phi U_i)].
    std::vector<int> owners;
    for (int k = 0; k < m; ++k)
      if (wd[k] && std::find(owners.begin(), owners.end(), own[k]) == owners.end()) owners.push_back(own[k]);
    for (int o : owners) {
      grp.clear();
      for (int k = 0; k < m; ++k)
        if (wd[k] && own[k] == o) grp.push_back(k);
      const int mo = static_cast<int>(grp.size());
      const size_t nmo = static_cast<size_t>(nu) * mo;
      ga.resize(3 * nmo), la.resize(3 * nmo), rab.resize(9 * static_cast<size_t>(nu) * nu);
      // The weights: d ln w into q (the owner's row minus the others'),
      // w f d2 ln w over the free atoms.
      for (int k : grp) {
        if (!part.d2lnw(o, &kb.XYZ[3 * k], dl.data(), d2l.data())) continue;
        for (int at = 0; at < NAtoms; ++at) {
          if (at == o) continue;
          for (int e = 0; e < 3; ++e) {
            q[static_cast<size_t>(3 * at + e) * kk + k * nq] = dl[3 * at + e];
            q[static_cast<size_t>(3 * o + e) * kk + k * nq] -= dl[3 * at + e];
          }
        }
        const double wf = w[k] * fden[k];
        for (int i = 0; i < n3; ++i) {
          if (i / 3 == o) continue;
          for (int j = 0; j < n3; ++j)
            if (j / 3 != o) Hf[static_cast<size_t>(i) * n3 + j] += wf * d2l[static_cast<size_t>(i) * n3 + j];
        }
      }
      for (int s = 0; s < ns; ++s) {
        for (int a = 0; a < 3; ++a)
          for (int jj = 0; jj < nu; ++jj)
            for (int kg = 0; kg < mo; ++kg) {
              const int k = grp[kg];
              const size_t p = static_cast<size_t>(jj) * m + k, pg = static_cast<size_t>(jj) * mo + kg;
              ga[a * nmo + pg] = gd[a][p];
              double l = 0.5 * vr[k * nr + s] * gd[a][p];
              for (int i = 0; gga && i < 3; ++i) l += gv[(s * 3 + i) * m + k] * hes[Hes2[a][i] * nm + p];
              la[a * nmo + pg] = w[k] * l;
            }
        for (int a = 0; a < 3; ++a)
          for (int bb = 0; bb < 3; ++bb)
            dgemm_(&ct, &cn, &nu, &nu, &mo, &one, &la[a * nmo], &mo, &ga[bb * nmo], &mo, &zero,
                   &rab[(a * 3 + bb) * static_cast<size_t>(nu) * nu], &nu, 1, 1);
        const real8* ps = P[s];
        for (int ii = 0; ii < nu; ++ii) {
          const int ca = fatom[idx[ii]];
          if (ca == o) continue;
          for (int jj = 0; jj < nu; ++jj) {
            const int da = fatom[idx[jj]];
            if (da == o) continue;
            const double pij = 2.0 * ps[idx[ii] * NB + idx[jj]];
            for (int a = 0; a < 3; ++a)
              for (int bb = 0; bb < 3; ++bb) {
                // R_ab(ii, jj) is column jj, row ii of the column-major nu x nu.
                const double qab =
                    rab[(a * 3 + bb) * static_cast<size_t>(nu) * nu + static_cast<size_t>(jj) * nu + ii] +
                    rab[(bb * 3 + a) * static_cast<size_t>(nu) * nu + static_cast<size_t>(ii) * nu + jj];
                Hf[static_cast<size_t>(3 * ca + a) * n3 + 3 * da + bb] += pij * qab;
              }
          }
        }
        // The one-atom term.
        for (int kg = 0; kg < mo; ++kg) {
          const int k = grp[kg];
          const double wk = 2.0 * w[k], vk = vr[k * nr + s];
          for (int jj = 0; jj < nu; ++jj) {
            const int ca = fatom[idx[jj]];
            if (ca == o) continue;
            const size_t p = static_cast<size_t>(jj) * m + k;
            const double ts = t[s][p];
            for (int a = 0; a < 3; ++a)
              for (int bb = 0; bb < 3; ++bb) {
                const double hab = hes[Hes2[a][bb] * nm + p];
                double v = vk * hab * ts;
                for (int i = 0; gga && i < 3; ++i)
                  v += gv[(s * 3 + i) * m + k] * (thd[Thd3Of[a][bb][i] * nm + p] * ts + hab * u[s][i][p]);
                Hf[static_cast<size_t>(3 * ca + a) * n3 + 3 * ca + bb] += wk * v;
              }
          }
        }
      }
      addfree(n3, o, Hf, H);
    }
    // The products of first-order quantities: H += q^T M q, M per point
    // the second derivatives of w f over (ln w, rho_s, grad rho_s).
    mq.assign(q.size(), 0.0);
    std::vector<double> mk(static_cast<size_t>(nq) * nq);
    for (int k = 0; k < m; ++k) {
      if (!wd[k]) continue;
      std::fill(mk.begin(), mk.end(), 0.0);
      auto at2 = [&](int i, int j) -> double& { return mk[static_cast<size_t>(i) * nq + j]; };
      const double wk = w[k];
      at2(0, 0) = wk * fden[k];
      // d sigma_c / d grad_i rho_s and d2 sigma_c / d grad rho_s d grad rho_t.
      double dsg[3][2][3] = {}, d2sg[3][2][2] = {};
      if (gga) {
        for (int i = 0; i < 3; ++i) {
          if (ns == 1) {
            dsg[0][0][i] = 2.0 * drho[i * m + k];
          } else {
            dsg[0][0][i] = 2.0 * drho[i * m + k];
            dsg[1][0][i] = drho[(3 + i) * m + k];
            dsg[1][1][i] = drho[i * m + k];
            dsg[2][1][i] = 2.0 * drho[(3 + i) * m + k];
          }
        }
        if (ns == 1)
          d2sg[0][0][0] = 2.0;
        else
          d2sg[0][0][0] = 2.0, d2sg[1][0][1] = d2sg[1][1][0] = 1.0, d2sg[2][1][1] = 2.0;
      }
      for (int s = 0; s < ns; ++s) {
        const int rs = 1 + s * nv;
        at2(0, rs) = at2(rs, 0) = wk * vr[k * nr + s];
        for (int i = 0; gga && i < 3; ++i) at2(0, rs + 1 + i) = at2(rs + 1 + i, 0) = wk * gv[(s * 3 + i) * m + k];
        for (int tt = 0; tt < ns; ++tt) {
          const int rt = 1 + tt * nv;
          at2(rs, rt) = wk * v2r[k * nr2 + s + tt];
          if (!gga) continue;
          for (int j = 0; j < 3; ++j) {
            double v = 0.0;
            for (int c = 0; c < nsg; ++c) v += v2rs[k * nrs + s * nsg + c] * dsg[c][tt][j];
            at2(rs, rt + 1 + j) = at2(rt + 1 + j, rs) = wk * v;
          }
          for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
              double v = 0.0;
              for (int c = 0; c < nsg; ++c) {
                for (int e = 0; e < nsg; ++e) v += v2s[k * nrs + s2x[c][e]] * dsg[c][s][i] * dsg[e][tt][j];
                if (i == j) v += vs[k * nsg + c] * d2sg[c][s][tt];
              }
              at2(rs + 1 + i, rt + 1 + j) = wk * v;
            }
        }
      }
      for (int x = 0; x < n3; ++x) {
        const double* qx = &q[static_cast<size_t>(x) * kk + k * nq];
        double* mx = &mq[static_cast<size_t>(x) * kk + k * nq];
        for (int i = 0; i < nq; ++i) {
          double v = 0.0;
          for (int j = 0; j < nq; ++j) v += at2(i, j) * qx[j];
          mx[i] = v;
        }
      }
    }
    dgemm_(&ct, &cn, &n3, &n3, &kk, &one, q.data(), &kk, mq.data(), &kk, &one, H.data(), &n3, 1, 1);
  }
  r.FC.resize(static_cast<size_t>(n3) * (n3 + 1) / 2);
  for (int i = 0, ij = 0; i < n3; ++i)
    for (int j = 0; j <= i; ++j, ++ij)
      r.FC[ij] = 0.5 * (H[static_cast<size_t>(i) * n3 + j] + H[static_cast<size_t>(j) * n3 + i]);
  return r;
}

}  // namespace mrv
