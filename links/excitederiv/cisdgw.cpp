/*
 * Computes the state's MO-basis records 655 and 659 from its excitation vector. It reads the SCF
 * orbitals, orbital energies and overlap, and trims the state's vector to the window. It then
 * solves the Z-vector equations through cisrlx to get the relaxed difference density and the
 * energy-weighted density. It forms the two-electron operator of the relaxed density with gdens,
 * and turns both results into packed MO lower triangles per spin, with alpha ahead of beta.
 */
#include "cisdgw.h"

#include <Eigen/Dense>
#include <vector>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/rwf/rdneed.h"
#include "util/rwf/rwfile.h"
#include "util/scf/cisrlx.h"
#include "util/scf/cpmo.h"

namespace mrv {

namespace {

using Mat = Eigen::MatrixXd;
using CMap = Eigen::Map<const Mat>;

// Packs the symmetric part of M row by row into a lower triangle, so each index pair gets one
// value even if M is slightly asymmetric.
void pack(const Mat& M, real8* T) {
  for (long i = 0; i < M.rows(); ++i)
    for (long j = 0; j <= i; ++j) T[i * (i + 1) / 2 + j] = 0.5 * (M(i, j) + M(j, i));
}

}  // namespace

void cisdgw(const DgwArgs& A) {
  const long nb = A.NBasis, nm = A.NBsUse, nb2 = nb * nb, ntt = nb * (nb + 1) / 2, ntu = nm * (nm + 1) / 2;
  const int nsp = A.IUnres == 1 ? 2 : 1;
  const int no[2] = {A.NAE, A.NBE};
  const std::vector<real8> e = rdneed(IRwEig, 2 * nm, "cisdgw", "orbital energies");
  const std::vector<real8> sp = rdneed(IRwS, ntt, "cisdgw", "overlap");
  std::vector<real8> c[2];
  c[0] = rdneed(IRwCA, nb * nm, "cisdgw", "alpha orbitals");
  // For a closed shell the beta orbitals are a copy of the alpha ones.
  c[1] = nsp == 2 ? rdneed(IRwCB, nb * nm, "cisdgw", "beta orbitals") : c[0];
  // The vector over the window: the frozen core columns and the frozen
  // virtual rows left out.
  const auto window = [&](int Amp, int NO, const char* What) {
    const long nv = nm - NO, nvw = nv - A.NFV;
    const std::vector<real8> x = rdneed(Amp, long(NO) * nv, "cisdgw", What);
    std::vector<real8> w;
    // Keeps occupied rows NFC to NO-1 and the first nvw virtuals of each row; for example, NO 5,
    // nv 10, NFC 1 and NFV 2 give 4 rows of 8, which is 32 words.
    for (long i = A.NFC; i < NO; ++i) w.insert(w.end(), x.begin() + i * nv, x.begin() + i * nv + nvw);
    return w;
  };
  const std::vector<real8> xa = window(A.AmpA, A.NAE, "alpha part of the state's vector");
  const std::vector<real8> xb = window(A.AmpB, A.NBE, "beta part of the state's vector");
  CisRlxIn in;
  // ISpin is 1 for unrestricted, -1 for a closed shell's triplet (Code 2) and 0 for a closed
  // shell's singlet.
  in.ISpin = nsp == 2 ? 1 : A.Code == 2 ? -1 : 0;
  in.NBasis = A.NBasis;
  in.NOA = A.NAE, in.NVA = A.NBsUse - A.NAE, in.NOB = A.NBE, in.NVB = A.NBsUse - A.NBE;
  in.CA = c[0].data(), in.CB = c[1].data();
  in.EA = e.data(), in.EB = e.data() + (nsp == 2 ? nm : 0);
  in.NFC = A.NFC, in.NFV = A.NFV;
  in.XA = xa.data(), in.XB = xb.data();
  in.Conv = 1.0e-9;
  in.IPrint = A.IPrint >= 2 ? 1 : 0;
  in.Jk = A.Jk;
  const CisRlx r = cisrlx(in);
  if (!r.Res.Conv) mrverr(" cisdgw: the Z-vector equations of the state did not converge.");
  // G_s[Dl] of each spin (one spin's density for a closed shell).
  CpMoIn q;
  q.NBasis = A.NBasis;
  q.NDeg = 1;
  q.Jk = A.Jk;
  std::vector<real8> dl(r.PRA), g;
  // With two spins, dl holds the alpha and beta densities back to back, and g comes back with one
  // NBasis^2 operator per spin.
  if (nsp == 2) dl.insert(dl.end(), r.PRB.begin(), r.PRB.end());
  gdens(q, nsp, dl, g);
  Mat s(nb, nb);
  for (long i = 0, k = 0; i < nb; ++i)
    for (long j = 0; j <= i; ++j, ++k) s(i, j) = s(j, i) = sp[k];
  std::vector<real8> t655(nsp * ntu), t659(nsp * ntu);
  for (int sp1 = 0; sp1 < nsp; ++sp1) {
    const CMap cm(c[sp1].data(), nb, nm);
    pack(-(cm.transpose() * CMap(g.data() + sp1 * nb2, nb, nb) * cm), t655.data() + sp1 * ntu);
    const CMap w(sp1 == 0 ? r.WA.data() : r.WB.data(), nb, nb);
    Mat wm = cm.transpose() * s * w * s * cm;
    // Subtracting the occupied orbital energies on the diagonal removes the SCF's energy-weighted
    // density in the MO basis.
    for (int i = 0; i < no[sp1]; ++i) wm(i, i) -= e[sp1 * nm + i];
    pack(-wm, t659.data() + sp1 * ntu);
  }
  xwrite(IRwGDl, t655.data(), static_cast<wlen>(t655.size()));
  xwrite(IRwWDl, t659.data(), static_cast<wlen>(t659.size()));
}

}  // namespace mrv
