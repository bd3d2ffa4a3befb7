// The relaxed one-particle density of a CI-singles state and the other
// densities its analytic gradient is contracted with: the state's
// transition density, the unrelaxed and relaxed difference densities (the
// orbital response through the Z-vector equations, solved by cphf) and the
// energy-weighted density (docs/excite.md, "Relaxed density of a state").
#pragma once

#include <vector>

#include "morvane/records.h"
#include "util/scf/cphf.h"

namespace mrv {

struct CisRlxIn {
  // 0 closed shell, singlet state; -1 closed shell, triplet state (the
  // beta vector the negative of the alpha one); 1 unrestricted.
  int ISpin = 0;
  // The SCF orbitals and energies of each spin (beta read only when
  // ISpin is 1): NBasis x (NO + NV), occupied first, every orbital of the
  // basis as used.
  int NBasis = 0;
  int NOA = 0, NVA = 0, NOB = 0, NVB = 0;
  const real8 *CA = nullptr, *CB = nullptr, *EA = nullptr, *EB = nullptr;
  // The frozen orbitals of the state's window, the same for both spins:
  // the NFC lowest occupied and the NFV highest virtual orbitals take no
  // part in the excitations (they still relax with the others).
  int NFC = 0, NFV = 0;
  // The state's vector over the window: the alpha part ((NVA - NFV) x (NOA
  // - NFC), virtual index fastest) and, when ISpin is 1, the beta part; any
  // norm (it is normalised here so that the squares of both spins sum to
  // one).
  const real8 *XA = nullptr, *XB = nullptr;
  // The Z-vector equations: threshold, iteration cap, print level (cphf's
  // defaults when 0) and the Coulomb and exchange builds (the basis, the
  // way, the processes; ExFac must be 1, Hartree-Fock).
  real8 Conv = 0.0;
  int MaxIt = 0, IPrint = 0;
  JkReq Jk;
};

// The densities, each an NBasis x NBasis square column by column, of each
// spin (the beta ones equal to the alpha ones, or their negative for a
// closed-shell triplet's transition density, when ISpin is not 1):
//   D    the transition density Cv x Co^T of the normalised vector;
//   PU   the unrelaxed difference density Co T_oo Co^T + Cv T_vv Cv^T,
//        T_ij = -sum_a x_ai x_aj, T_ab = sum_i x_ai x_bi;
//   PR   the relaxed difference density PU + Pf + (Cv z Co^T + Co z^T Cv^T)/2,
//        z the solution of (A + B) z = r; Pf the frozen-active blocks that
//        keep the orbitals canonical (zero without frozen orbitals):
//        Pf_kj = Pf_jk = -sum_a x_aj g_ak / (e_k - e_j), k frozen core,
//        Pf_kb = Pf_bk = -sum_i x_bi g_ki / (e_k - e_b), k frozen virtual,
//        g the MO matrix of J(D_a + D_b) - K(D_s) of the transition densities;
//   W    the energy-weighted density of the state, SCF part included.
// The gradient of the state's energy is then
//   dE/dx = Vnn^x + sum (P + PR) h^x - sum W S^x
//         + 1/2 sum (mn|ls)^x [Pt_mn Pt_ls - sum_s P_ml P_ns]
//         + sum (mn|ls)^x [PRt_mn Pt_ls - sum_s PR_ml P_ns]
//         + sum (mn|ls)^x [Dt_mn Dt_sl - sum_s D_ms D_nl]
// with P the SCF density of a spin, t the sum over both spins and s the
// same-spin sums (the exchange terms).
struct CisRlx {
  std::vector<real8> DA, DB, PUA, PUB, PRA, PRB, WA, WB;
  std::vector<real8> Z;  // the Z vector (cphf's layout, alpha then beta)
  CpRes Res;             // the solve
};

CisRlx cisrlx(const CisRlxIn& In);

}  // namespace mrv
