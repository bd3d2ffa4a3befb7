// The orbital response to perturbations.  With C^x = C U and the
// orthonormality U + U^T = -Sx, the derivative of the MO Fock matrix is
//   F(x)_pq = Fx_pq + e_p U_pq + e_q U_qp + G_pq[D],
//   D = C (U n + n U^T) C^T over the occupied columns n
//     = C [ U_ai in the occupied-virtual and virtual-occupied blocks,
//           -Sx_ij in the occupied block ] C^T,
// G the two-electron part of the Fock matrix of a density.  F(x)_ai = 0
// gives the coupled-perturbed equations
//   (A + B) U_ai = -(Fx_ai - e_i Sx_ai) + G_ai[Co Sx_oo Co^T],
// and, for canonical orbitals, F(x)_pq = 0 within the occupied and within
// the virtual block gives U_pq = (Fx_pq - e_q Sx_pq + G_pq[D]) / (e_q - e_p).
#include "util/scf/cpmo.h"

#include <Eigen/Dense>
#include <cmath>
#include <vector>

namespace mrv {

namespace {

using Mat = Eigen::MatrixXd;
using CMap = Eigen::Map<const Mat>;

}  // namespace

void gdens(const CpMoIn& In, int NSpin, const std::vector<real8>& D, std::vector<real8>& G) {
  const long n = In.NBasis, n2 = n * n, nden = NSpin * In.NDeg;
  JkReq q = In.Jk;
  q.Form = JkForm::G;
  q.ISpin = NSpin == 2 ? 1 : 0;
  q.NDen = static_cast<int>(nden);
  q.P = D.data();
  q.Herm = JkSym;
  q.Packed = false;
  G.assign(nden * n2, 0.0);
  if (nden > 0) jkserve(q, G.data(), nullptr);
}

CpRes cpmo(const CpMoIn& In, real8* UA, real8* UB) {
  const int nsp = In.ISpin == 1 ? 2 : 1;
  const long nb = In.NBasis, nm = In.NMO, nm2 = nm * nm, n2 = nb * nb, nd = In.NDeg;
  const int no[2] = {In.NOA, In.NOB};
  const real8* cs[2] = {In.CA, In.CB};
  const real8* es[2] = {In.EA, In.EB};
  const real8* fs[2] = {In.FxA, In.FxB};
  const real8* ss[2] = {In.SxA, In.SxB};
  real8* us[2] = {UA, UB};
  const bool moves = In.SxA != nullptr;

  CpReq q;
  q.Kind = CpKind::ApB;
  q.ISpin = In.ISpin == 1 ? 1 : 0;
  q.NBasis = In.NBasis;
  q.NOA = In.NOA, q.NVA = In.NMO - In.NOA;
  q.NOB = In.NOB, q.NVB = In.NMO - In.NOB;
  q.CA = In.CA, q.EA = In.EA;
  q.CB = In.ISpin == 1 ? In.CB : In.CA, q.EB = In.ISpin == 1 ? In.EB : In.EA;
  q.Conv = In.Conv;
  q.MaxIt = In.MaxIt;
  q.IPrint = In.IPrint;
  q.Jk = In.Jk;
  const long len = cplen(q);
  const long off[2] = {0, static_cast<long>(q.NOA) * q.NVA};

  // The right-hand sides, with the Fock response to the occupied block of
  // the overlap derivative when the basis moves.
  std::vector<real8> gs;
  if (moves) {
    std::vector<real8> d(nsp * nd * n2);
    for (int s = 0; s < nsp; ++s) {
      const CMap c(cs[s], nb, nm);
      for (long x = 0; x < nd; ++x) {
        const CMap sx(ss[s] + x * nm2, nm, nm);
        Eigen::Map<Mat>(d.data() + (s * nd + x) * n2, nb, nb) =
            c.leftCols(no[s]) * sx.topLeftCorner(no[s], no[s]) * c.leftCols(no[s]).transpose();
      }
    }
    gdens(In, nsp, d, gs);
  }
  std::vector<real8> r(nd * len, 0.0), u(nd * len, 0.0);
  for (int s = 0; s < nsp; ++s) {
    const CMap c(cs[s], nb, nm);
    const int o = no[s], v = In.NMO - o;
    for (long x = 0; x < nd; ++x) {
      const CMap fx(fs[s] + x * nm2, nm, nm);
      Mat gmo = Mat::Zero(nm, nm);
      if (moves) gmo = c.transpose() * CMap(gs.data() + (s * nd + x) * n2, nb, nb) * c;
      real8* rv = r.data() + x * len + off[s];
      for (int i = 0; i < o; ++i)
        for (int a = 0; a < v; ++a) {
          real8 t = -fx(o + a, i) + gmo(o + a, i);
          if (moves) t += es[s][i] * ss[s][x * nm2 + i * nm + o + a];
          rv[a + static_cast<long>(v) * i] = t;
        }
    }
  }
  q.NRhs = static_cast<int>(nd);
  q.R = r.data();
  q.U = u.data();
  const CpRes res = nd > 0 ? cphf(q) : CpRes{true, 0, 0.0};

  // The density derivatives of the solved rotations and their Fock
  // response, then every block of U.
  std::vector<real8> d(nsp * nd * n2);
  std::vector<Mat> dmo(nsp * nd);
  for (int s = 0; s < nsp; ++s) {
    const CMap c(cs[s], nb, nm);
    const int o = no[s], v = In.NMO - o;
    for (long x = 0; x < nd; ++x) {
      Mat m = Mat::Zero(nm, nm);
      const real8* uv = u.data() + x * len + off[s];
      for (int i = 0; i < o; ++i)
        for (int a = 0; a < v; ++a) m(o + a, i) = m(i, o + a) = uv[a + static_cast<long>(v) * i];
      if (moves) m.topLeftCorner(o, o) = -CMap(ss[s] + x * nm2, nm, nm).topLeftCorner(o, o);
      Eigen::Map<Mat>(d.data() + (s * nd + x) * n2, nb, nb) = c * m * c.transpose();
      dmo[s * nd + x] = m;
    }
  }
  gdens(In, nsp, d, gs);
  for (int s = 0; s < nsp; ++s) {
    const CMap c(cs[s], nb, nm);
    const int o = no[s];
    const real8* e = es[s];
    for (long x = 0; x < nd; ++x) {
      const CMap fx(fs[s] + x * nm2, nm, nm);
      const Mat sx = moves ? Mat(CMap(ss[s] + x * nm2, nm, nm)) : Mat::Zero(nm, nm);
      const Mat gmo = c.transpose() * CMap(gs.data() + (s * nd + x) * n2, nb, nb) * c;
      Eigen::Map<Mat> um(us[s] + x * nm2, nm, nm);
      const Mat& m = dmo[s * nd + x];
      for (long q2 = 0; q2 < nm; ++q2)
        for (long p = 0; p < nm; ++p) {
          const bool po = p < o, qo = q2 < o;
          real8 val;
          if (p == q2) {
            val = -0.5 * sx(p, p);
          } else if (!po && qo) {
            val = m(p, q2);  // U_ai, solved
          } else if (po && !qo) {
            val = -m(q2, p) - sx(p, q2);  // U_ia = -U_ai - Sx_ia
          } else if (In.IOrbTp == 1) {
            val = -0.5 * sx(p, q2);
          } else if (In.IOrbTp == 4) {
            val = p < q2 ? -sx(p, q2) : 0.0;
          } else {
            const real8 de = e[q2] - e[p];
            val = std::abs(de) < In.DegTol ? -0.5 * sx(p, q2) : (fx(p, q2) - e[q2] * sx(p, q2) + gmo(p, q2)) / de;
          }
          um(p, q2) = val;
        }
    }
  }
  return res;
}

}  // namespace mrv
