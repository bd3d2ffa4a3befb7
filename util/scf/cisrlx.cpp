// The relaxed density of a CI-singles state.
//
// The state's energy E = E_SCF + w, w = sum x A x over the normalised
// vector x, is made stationary in the orbitals by the Lagrangian
//   L = E_SCF + w + sum_ia z_ia F_ia - sum_pq W_pq (S_pq - delta_pq).
// Its stationarity under the occupied-virtual rotations is the Z-vector
// equation (A + B) z = r; under all orbital changes it gives the
// energy-weighted density W.  Per spin, in the orbital basis (g = C^T G C,
// G = J(D_a + D_b) - K(D_s) of the transition densities; GT and GZ the
// same of the difference density T and of the symmetric z density):
//   r_ai = 2 sum_j x_aj g_ij - 2 sum_b x_bi g_ba - 2 GT_ai
//   W_ij = e_i d_ij + sym[e_i T_ij + GT_ij + sum_a x_aj g_ai + GZ_ij / 2]
//   W_ab = sym[e_a T_ab + sum_i x_bi g_ai]
//   W_ai = W_ia = sum_j x_aj g_ij + e_i z_ai / 2
// with sym[M]_pq = (M_pq + M_qp) / 2.  With frozen orbitals x is zero on
// them, and T takes the frozen-active blocks Pf that make the
// antisymmetric part of the bracket of W vanish (the condition that the
// orbitals stay canonical, F_kj = 0 between a frozen and an active
// orbital): Pf_kj (e_k - e_j) + sum_a x_aj g_ak = 0 for a frozen core
// orbital k, Pf_kb (e_k - e_b) + sum_i x_bi g_ki = 0 for a frozen virtual.
#include "util/scf/cisrlx.h"

#include <Eigen/Dense>
#include <cmath>
#include <string>

#include "util/base/errend.h"

namespace mrv {

namespace {

using Mat = Eigen::MatrixXd;
using CMap = Eigen::Map<const Eigen::MatrixXd>;

struct SpinIn {
  int NO, NV;
  Mat C, X;  // NBasis x (NO + NV); NV x NO
  Eigen::VectorXd E;
};

std::vector<real8> vec(const Mat& M) { return std::vector<real8>(M.data(), M.data() + M.size()); }

// J and K of a batch of square densities.
void jk(const JkReq& Base, const std::vector<Mat>& D, int Herm, std::vector<Mat>& J, std::vector<Mat>& K) {
  const long n = D[0].rows(), nsq = n * n;
  std::vector<real8> p(D.size() * nsq), j(p.size()), k(p.size());
  for (std::size_t d = 0; d < D.size(); ++d) std::copy(D[d].data(), D[d].data() + nsq, p.begin() + d * nsq);
  JkReq r = Base;
  r.Form = JkForm::JK;
  r.NDen = static_cast<int>(D.size());
  r.P = p.data();
  r.Herm = Herm;
  r.Packed = false;
  jkserve(r, j.data(), k.data());
  J.assign(D.size(), Mat(n, n));
  K.assign(D.size(), Mat(n, n));
  for (std::size_t d = 0; d < D.size(); ++d) {
    J[d] = CMap(j.data() + d * nsq, n, n);
    K[d] = CMap(k.data() + d * nsq, n, n);
  }
}

// G_k = J(D_a) + J(D_b) - K(D_k) of each pair (D_a, D_b) = (D[2p], D[2p+1]),
// into G[2p + k].  Same: every pair has equal halves (a closed-shell
// singlet's densities), whose G is the G form of the alpha one, 2 J(D) -
// K(D), a request of half the densities that the forms of a closed shell's
// singlets (R1 and R3, no R2) serve too; otherwise J and K apart.
std::vector<Mat> gpairs(const JkReq& Base, const std::vector<Mat>& D, int Herm, bool Same) {
  const long n = D[0].rows(), nsq = n * n;
  const std::size_t np = D.size() / 2;
  std::vector<Mat> G(D.size());
  if (Same) {
    std::vector<real8> p(np * nsq), g(np * nsq);
    for (std::size_t q = 0; q < np; ++q) std::copy(D[2 * q].data(), D[2 * q].data() + nsq, p.begin() + q * nsq);
    JkReq r = Base;
    r.Form = JkForm::G;
    r.ISpin = 0;
    r.NDen = static_cast<int>(np);
    r.P = p.data();
    r.Herm = Herm;
    r.Packed = false;
    jkserve(r, g.data(), nullptr);
    for (std::size_t q = 0; q < np; ++q) G[2 * q] = G[2 * q + 1] = CMap(g.data() + q * nsq, n, n);
    return G;
  }
  std::vector<Mat> J, K;
  jk(Base, D, Herm, J, K);
  for (std::size_t q = 0; q < np; ++q)
    for (std::size_t k = 0; k < 2; ++k) G[2 * q + k] = J[2 * q] + J[2 * q + 1] - K[2 * q + k];
  return G;
}

Mat sym(const Mat& M) { return 0.5 * (M + M.transpose()); }

}  // namespace

CisRlx cisrlx(const CisRlxIn& In) {
  const int n = In.NBasis;
  const bool open = In.ISpin == 1;
  if (n <= 0 || In.CA == nullptr || In.EA == nullptr || In.XA == nullptr ||
      (open && (In.CB == nullptr || In.EB == nullptr || In.XB == nullptr)) ||
      (In.ISpin != 0 && In.ISpin != -1 && In.ISpin != 1))
    mrverr("cisrlx: the orbitals or the vector of the state are not given.");
  if (In.Jk.ExFac != 1.0) mrverr("cisrlx: the relaxed density of a CIS state needs the full exact exchange.");
  if (In.NFC < 0 || In.NFV < 0 || In.NFC >= In.NOA || In.NFV >= In.NVA ||
      (open && (In.NFC >= In.NOB || In.NFV >= In.NVB)))
    mrverr("cisrlx: the frozen orbitals (" + std::to_string(In.NFC) + " core, " + std::to_string(In.NFV) +
           " virtual) leave no excitations.");
  SpinIn s[2];
  for (int k = 0; k < 2; ++k) {
    const bool b = k == 1 && open;
    SpinIn& t = s[k];
    t.NO = b ? In.NOB : In.NOA;
    t.NV = b ? In.NVB : In.NVA;
    const int no = t.NO + t.NV;
    t.C = CMap(b ? In.CB : In.CA, n, no);
    t.E = Eigen::Map<const Eigen::VectorXd>(b ? In.EB : In.EA, no);
    // The vector over all orbitals of the spin, zero on the frozen ones.
    t.X = Mat::Zero(t.NV, t.NO);
    t.X.block(0, In.NFC, t.NV - In.NFV, t.NO - In.NFC) =
        CMap(b ? In.XB : In.XA, t.NV - In.NFV, t.NO - In.NFC);
  }
  if (In.ISpin == -1) s[1].X = -s[1].X;
  const double nrm = std::sqrt(s[0].X.squaredNorm() + s[1].X.squaredNorm());
  if (!(nrm > 0.0)) mrverr("cisrlx: the vector of the state is zero.");
  for (SpinIn& t : s) t.X /= nrm;

  // The transition densities and the unrelaxed difference densities (one
  // build of the four; with frozen orbitals the transition densities first,
  // as the frozen-active blocks come from their g).
  const bool frz = In.NFC > 0 || In.NFV > 0;
  std::vector<Mat> dd(4);
  std::vector<Mat> too(2), tvv(2);
  for (int k = 0; k < 2; ++k) {
    const SpinIn& t = s[k];
    const Mat co = t.C.leftCols(t.NO), cv = t.C.middleCols(t.NO, t.NV);
    dd[k] = cv * t.X * co.transpose();
    too[k] = -t.X.transpose() * t.X;
    tvv[k] = t.X * t.X.transpose();
    dd[2 + k] = co * too[k] * co.transpose() + cv * tvv[k] * cv.transpose();
  }
  // A closed-shell singlet's densities are the same for both spins.
  const bool same = In.ISpin == 0;
  const std::vector<Mat> G = gpairs(In.Jk, frz ? std::vector<Mat>(dd.begin(), dd.begin() + 2) : dd, JkNon, same);
  Mat g[2], gt[2];
  for (int k = 0; k < 2; ++k) g[k] = s[k].C.transpose() * G[k] * s[k].C;
  // The frozen-active blocks: the rotation of frozen orbital k into active
  // orbital j changes the excitation energy by 2 sum_a x_aj g_ak (occupied)
  // or 2 sum_i x_ji g_ki (virtual), the Fock matrix by (e_k - e_j) times
  // it; the density that keeps F_kj zero is added to T from here on.
  std::vector<Mat> pf(2);
  for (int k = 0; k < 2 && frz; ++k) {
    SpinIn& t = s[k];
    const int no = t.NO, nv = t.NV;
    const Mat xg = t.X.transpose() * g[k].block(no, 0, nv, no);  // (j,k): sum_a x_aj g_ak
    const Mat gx = g[k].block(no, 0, nv, no) * t.X.transpose();  // (k,b): sum_i g_ki x_bi, k virtual
    auto fill = [&](Mat& T, int Off, int F0, int F1, int N, const Mat& L, bool Occ) {
      for (int f = F0; f < F1; ++f)
        for (int j = 0; j < N; ++j) {
          if (j >= F0 && j < F1) continue;
          const double de = t.E(Off + f) - t.E(Off + j);
          if (std::abs(de) < 1.0e-6)
            mrverr("cisrlx: a frozen orbital and an active one have the same energy; the frozen-orbital terms are "
                   "not defined.");
          T(f, j) = T(j, f) = -(Occ ? L(j, f) : L(f, j)) / de;
        }
    };
    Mat& to = too[k];
    Mat& tv = tvv[k];
    fill(to, 0, 0, In.NFC, no, xg, true);
    fill(tv, no, nv - In.NFV, nv, nv, gx, false);
    const Mat co = t.C.leftCols(no), cv = t.C.middleCols(no, nv);
    pf[k] = co * to * co.transpose() + cv * tv * cv.transpose();
  }
  if (frz) {
    const std::vector<Mat> gf = gpairs(In.Jk, pf, JkSym, same);
    for (int k = 0; k < 2; ++k) gt[k] = s[k].C.transpose() * gf[k] * s[k].C;
  } else {
    for (int k = 0; k < 2; ++k) gt[k] = s[k].C.transpose() * G[2 + k] * s[k].C;
  }

  // The right-hand sides and the Z vector.
  const int ns = open ? 2 : 1;
  CpReq q;
  q.Kind = CpKind::ApB;
  q.ISpin = open ? 1 : 0;
  q.NBasis = n;
  q.NOA = In.NOA, q.NVA = In.NVA, q.NOB = In.NOB, q.NVB = In.NVB;
  q.CA = In.CA, q.EA = In.EA, q.CB = open ? In.CB : In.CA, q.EB = open ? In.EB : In.EA;
  q.Conv = In.Conv;
  q.MaxIt = In.MaxIt;
  q.IPrint = In.IPrint;
  q.Jk = In.Jk;
  const long len = cplen(q);
  std::vector<real8> r(len);
  long off = 0;
  for (int k = 0; k < ns; ++k) {
    const SpinIn& t = s[k];
    const Mat goo = g[k].topLeftCorner(t.NO, t.NO), gvv = g[k].block(t.NO, t.NO, t.NV, t.NV);
    const Mat rk = 2.0 * t.X * goo.transpose() - 2.0 * gvv.transpose() * t.X - 2.0 * gt[k].block(t.NO, 0, t.NV, t.NO);
    std::copy(rk.data(), rk.data() + rk.size(), r.begin() + off);
    off += rk.size();
  }
  CisRlx out;
  out.Z.assign(len, 0.0);
  q.NRhs = 1;
  q.R = r.data();
  q.U = out.Z.data();
  out.Res = cphf(q);

  // The relaxed densities and the energy-weighted density.
  Mat zk[2];
  std::vector<Mat> zs(2);
  off = 0;
  for (int k = 0; k < 2; ++k) {
    const SpinIn& t = s[k];
    zk[k] = CMap(out.Z.data() + (k < ns ? off : 0), t.NV, t.NO);
    if (k < ns) off += static_cast<long>(t.NV) * t.NO;
    const Mat co = t.C.leftCols(t.NO), cv = t.C.middleCols(t.NO, t.NV);
    const Mat dz = cv * zk[k] * co.transpose();
    zs[k] = dz + dz.transpose();
  }
  const std::vector<Mat> gzs = gpairs(In.Jk, zs, JkSym, same);
  Mat pr[2], w[2];
  for (int k = 0; k < 2; ++k) {
    const SpinIn& t = s[k];
    const int no = t.NO, nv = t.NV;
    pr[k] = (frz ? pf[k] : dd[2 + k]) + 0.5 * zs[k];
    const Mat gz = t.C.transpose() * gzs[k] * t.C;
    const Mat eo = t.E.head(no).asDiagonal(), ev = t.E.tail(nv).asDiagonal();
    const Mat gvo = g[k].block(no, 0, nv, no);  // g_ai
    Mat wm = Mat::Zero(no + nv, no + nv);
    wm.topLeftCorner(no, no) = Mat(eo) + sym(eo * too[k] + gt[k].topLeftCorner(no, no) + gvo.transpose() * t.X +
                                             0.5 * gz.topLeftCorner(no, no));
    wm.block(no, no, nv, nv) = sym(ev * tvv[k] + gvo * t.X.transpose());
    const Mat wvo = t.X * g[k].topLeftCorner(no, no).transpose() + 0.5 * zk[k] * eo;
    wm.block(no, 0, nv, no) = wvo;
    wm.block(0, no, no, nv) = wvo.transpose();
    w[k] = t.C * wm * t.C.transpose();
  }
  out.DA = vec(dd[0]), out.DB = vec(dd[1]);
  out.PUA = vec(dd[2]), out.PUB = vec(dd[3]);
  out.PRA = vec(pr[0]), out.PRB = vec(pr[1]);
  out.WA = vec(w[0]), out.WB = vec(w[1]);
  return out;
}

}  // namespace mrv
