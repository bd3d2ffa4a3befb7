/*
 * Reads the SCF orbitals and energies from the read-write file, along with the perturbation
 * matrices for each degree (field components first, then nuclear coordinates), and turns them into
 * MO-basis matrices. It hands these to cpmo for the orbital response U. cmodrv then writes U in
 * full and its occupied-virtual block. It calls scfdx to turn U into the derivatives of the
 * density and the energy-weighted density, and it can also write C U to a file. Every array is
 * laid out spin by spin and then degree by degree, alpha first. cxrwf later reads the written U
 * back with the orbitals to rebuild C U for a leading block of columns.
 */
#include "util/scf/cmodrv.h"

#include <Eigen/Dense>
#include <cstdio>
#include <vector>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/rwf/rdneed.h"
#include "util/rwf/rwfile.h"
#include "util/scf/cpmo.h"

namespace mrv {

namespace {

using Mat = Eigen::MatrixXd;
using CMap = Eigen::Map<const Mat>;

// The square of a packed lower triangle (by rows).
Mat square(const real8* T, long N) {
  Mat m(N, N);
  // Element (i, j) with j <= i sits at i(i+1)/2 + j. For N = 3, element (2, 1) is word 4, and it
  // is copied into both (2, 1) and (1, 2).
  for (long i = 0; i < N; ++i)
    for (long j = 0; j <= i; ++j) m(i, j) = m(j, i) = T[i * (i + 1) / 2 + j];
  return m;
}

// Packs the lower triangle of the square M (by rows) into T.
void pack(const Mat& M, real8* T) {
  // This is the inverse of square for a symmetric matrix. Only the lower triangle of M is read.
  for (long i = 0; i < M.rows(); ++i)
    for (long j = 0; j <= i; ++j) T[i * (i + 1) / 2 + j] = M(i, j);
}

// 592 and 593: the derivatives of the SCF density and of its energy-weighted
// density for every degree, from the orbital response U (C^x = C U):
//   P^x = Cx_o Co^T + Co Cx_o^T,
//   W^x = Cx_o e Co^T + Co e Cx_o^T + Co E^x Co^T,
// E^x the occupied block of the derivative of the MO Fock matrix,
// U^T e + e U + C^T (F^x + G[P^x]) C (F^x the matrix at fixed orbitals:
// the dipole integrals of a field component, 590 of a nuclear coordinate).
// A closed shell's records hold the totals (twice one spin's).
void scfdx(const CmoArgs& A, const CpMoIn& In, const std::vector<real8> (&C)[2], const std::vector<real8>& E,
           const std::vector<real8> (&Fx)[2], const std::vector<real8> (&U)[2]) {
  // nm (NBsUse) may be smaller than nb, so C is nb x nm and each U is an nm-square matrix stored
  // column by column, starting at d * nm2.
  const long nb = A.NBasis, nm = A.NBsUse, nm2 = nm * nm, nb2 = nb * nb, ntt = nb * (nb + 1) / 2;
  const long nd = A.NFld + A.NNuc;
  const int nsp = A.IUnres == 1 ? 2 : 1;
  const int no[2] = {A.NAE, A.NBE};
  std::vector<real8> px(nsp * nd * nb2), g;
  for (int s = 0; s < nsp; ++s) {
    const CMap cm(C[s].data(), nb, nm);
    const long o = no[s];
    for (long d = 0; d < nd; ++d) {
      // C U restricted to the occupied columns is Cx_o in the formula above.
      const Mat cxo = cm * CMap(U[s].data() + d * nm2, nm, nm).leftCols(o);
      Eigen::Map<Mat>(px.data() + (s * nd + d) * nb2, nb, nb) =
          cxo * cm.leftCols(o).transpose() + cm.leftCols(o) * cxo.transpose();
    }
  }
  // A copy is used so that NDeg matches the nd densities per spin in px. g is read back at the
  // same offsets as px (k * nb2).
  CpMoIn q = In;
  q.NDeg = static_cast<int>(nd);
  gdens(q, nsp, px, g);
  // A closed shell's spin density is doubled, so the records hold totals.
  const real8 f = nsp == 1 ? 2.0 : 1.0;
  std::vector<real8> dp(nsp * nd * ntt), dw(nsp * nd * ntt);
  for (int s = 0; s < nsp; ++s) {
    const CMap cm(C[s].data(), nb, nm);
    const long o = no[s];
    const Eigen::VectorXd ev = Eigen::Map<const Eigen::VectorXd>(E.data() + s * nm, nm);
    const Mat co = cm.leftCols(o);
    for (long d = 0; d < nd; ++d) {
      const long k = s * nd + d;
      const CMap um(U[s].data() + d * nm2, nm, nm);
      // Keeping only the occupied-occupied corner gives E^x. Only that block enters W^x.
      const Mat ex = (um.transpose() * ev.asDiagonal() + ev.asDiagonal() * um + CMap(Fx[s].data() + d * nm2, nm, nm) +
                      cm.transpose() * CMap(g.data() + k * nb2, nb, nb) * cm)
                         .topLeftCorner(o, o);
      // Cx_o scaled column by column by the occupied orbital energies, the Cx_o e term.
      const Mat cxe = cm * um.leftCols(o) * ev.head(o).asDiagonal();
      const Mat w = cxe * co.transpose() + co * cxe.transpose() + co * ex * co.transpose();
      pack(f * CMap(px.data() + k * nb2, nb, nb), dp.data() + k * ntt);
      pack(f * w, dw.data() + k * ntt);
    }
  }
  xwrite(IRwDPx, dp.data(), static_cast<wlen>(dp.size()));
  xwrite(IRwDWx, dw.data(), static_cast<wlen>(dw.size()));
}

}  // namespace

CpRes cmodrv(const CmoArgs& A) {
  const long nb = A.NBasis, nm = A.NBsUse, nm2 = nm * nm, ntt = nb * (nb + 1) / 2;
  const long nd = A.NFld + A.NNuc;
  const int nsp = A.IUnres == 1 ? 2 : 1;
  // 2 * nm words are read for either spin case. A closed shell uses only the first nm.
  const std::vector<real8> e = rdneed(IRwEig, 2 * nm, "cmodrv", "orbital energies");
  std::vector<real8> c[2];
  c[0] = rdneed(IRwCA, nb * nm, "cmodrv", "alpha orbitals");
  if (nsp == 2) c[1] = rdneed(IRwCB, nb * nm, "cmodrv", "beta orbitals");
  std::vector<real8> fx[2], sx[2];
  // Every degree starts at zero. Field components fill degrees 0 to 2, each as C^T r_k C.
  for (int s = 0; s < nsp; ++s) fx[s].assign(nd * nm2, 0.0);
  if (A.NFld > 0) {
    const std::vector<real8> r = rdneed(IRwDip, 3 * ntt, "cmodrv", "dipole integrals");
    for (int s = 0; s < nsp; ++s) {
      const CMap cm(c[s].data(), nb, nm);
      for (int k = 0; k < 3; ++k)
        Eigen::Map<Mat>(fx[s].data() + k * nm2, nm, nm) = cm.transpose() * square(r.data() + k * ntt, nb) * cm;
    }
  }
  if (A.NNuc > 0) {
    const long nn = A.NNuc;
    // The overlap derivatives are one set shared by both spins. The Fock-type derivatives hold nn
    // triangles per spin, with beta starting at nn.
    const std::vector<real8> s1 = rdneed(IRwSx, nn * ntt, "cmodrv", "overlap derivatives");
    const std::vector<real8> f1 = rdneed(IRwFx, nsp * nn * ntt, "cmodrv", "Fock-type derivatives");
    for (int s = 0; s < nsp; ++s) {
      sx[s].assign(nd * nm2, 0.0);
      const CMap cm(c[s].data(), nb, nm);
      for (long x = 0; x < nn; ++x) {
        // Nuclear degrees follow the field degrees, so x = 0 is degree NFld.
        const long d = A.NFld + x;
        Eigen::Map<Mat>(sx[s].data() + d * nm2, nm, nm) = cm.transpose() * square(s1.data() + x * ntt, nb) * cm;
        Eigen::Map<Mat>(fx[s].data() + d * nm2, nm, nm) =
            cm.transpose() * square(f1.data() + (s * nn + x) * ntt, nb) * cm;
      }
    }
  }
  CpMoIn in;
  in.ISpin = A.IUnres == 1 ? 1 : 0;
  in.NBasis = A.NBasis;
  in.NMO = A.NBsUse;
  in.NOA = A.NAE, in.NOB = A.NBE;
  // A closed shell passes the alpha orbitals and energies in the beta slots as well.
  in.CA = c[0].data(), in.CB = nsp == 2 ? c[1].data() : c[0].data();
  in.EA = e.data(), in.EB = e.data() + (nsp == 2 ? nm : 0);
  in.NDeg = static_cast<int>(nd);
  in.FxA = fx[0].data(), in.FxB = nsp == 2 ? fx[1].data() : nullptr;
  if (A.NNuc > 0) in.SxA = sx[0].data(), in.SxB = nsp == 2 ? sx[1].data() : nullptr;
  in.IOrbTp = A.IOrbTp;
  in.Conv = A.Conv;
  in.IPrint = A.IPrint >= 2 ? 1 : 0;
  in.Jk = A.Jk;
  std::vector<real8> u[2];
  for (int s = 0; s < nsp; ++s) u[s].assign(nd * nm2, 0.0);
  const CpRes res = cpmo(in, u[0].data(), nsp == 2 ? u[1].data() : nullptr);
  // mrverr ends the job, so nothing below runs on an unconverged U.
  if (!res.Conv) mrverr(" cmodrv: the coupled-perturbed equations did not converge.");
  if (A.IPrint >= 1)
    std::printf(" Orbital response of%5ld degrees: converged in%4d iterations, largest residual%11.3E.\n", nd, res.NIt,
                res.Resid);
  // 651, 591 and C^x, the alpha sets first.
  const int no[2] = {A.NAE, A.NBE};
  std::vector<real8> w, ai;
  // The alpha U then the beta U, nd nm-square matrices each.
  for (int s = 0; s < nsp; ++s) w.insert(w.end(), u[s].begin(), u[s].end());
  xwrite(IRwUx, w.data(), static_cast<wlen>(w.size()));
  for (int s = 0; s < nsp; ++s) {
    const long o = no[s], v = nm - o;
    for (long d = 0; d < nd; ++d)
      for (long i = 0; i < o; ++i)
        for (long a = 0; a < v; ++a) ai.push_back(u[s][d * nm2 + i * nm + o + a]);
  }
  xwrite(IRwUai, ai.data(), static_cast<wlen>(ai.size()));
  // The densities are built from the converged u and from fx already in the MO basis.
  scfdx(A, in, c, e, fx, u);
  if (A.IFCx != 0) {
    std::vector<real8> cx(nsp * nd * nb * nm);
    for (int s = 0; s < nsp; ++s)
      for (long d = 0; d < nd; ++d)
        Eigen::Map<Mat>(cx.data() + (s * nd + d) * nb * nm, nb, nm) =
            CMap(c[s].data(), nb, nm) * CMap(u[s].data() + d * nm2, nm, nm);
    // C^x for each spin and degree, nb x nm each, written only when IFCx is nonzero.
    fileio(1, -A.IFCx, static_cast<wlen>(cx.size()), cx.data(), 0);
  }
  return res;
}

void cxrwf(int4 IUnres, int4 NDOF, int4 NBasis, int4 NBsUse, int4 NOrbAc, int CMOx2) {
  const long nb = NBasis, nm = NBsUse, nm2 = nm * nm, nd = NDOF;
  const int nsp = IUnres == 1 ? 2 : 1;
  // NDOF must match the degree count used when this record was written, or the offsets below
  // misread it.
  const std::vector<real8> u = rdneed(IRwUx, nsp * nd * nm2, "cxrwf", "orbital response");
  std::vector<real8> out(nsp * nd * nb * NOrbAc);
  for (int s = 0; s < nsp; ++s) {
    const std::vector<real8> c =
        rdneed(s == 0 ? IRwCA : IRwCB, nb * nm, "cxrwf", s == 0 ? "alpha orbitals" : "beta orbitals");
    for (long d = 0; d < nd; ++d)
      Eigen::Map<Mat>(out.data() + (s * nd + d) * nb * NOrbAc, nb, NOrbAc) =
          CMap(c.data(), nb, nm) * CMap(u.data() + (s * nd + d) * nm2, nm, nm).leftCols(NOrbAc);
  }
  fileio(1, -CMOx2, static_cast<wlen>(out.size()), out.data(), 0);
}

}  // namespace mrv
