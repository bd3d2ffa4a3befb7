/*
 * Asks the Coulomb and exchange service for the two-electron part of each spin space's Fock
 * matrix, adds the core Hamiltonian, and sums each density's trace with its matrix.
 */
#include "formf.h"

#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/fock/jk.h"
#include "util/linalg/linalg.h"

namespace mrv {

real8 formf(int4 N, int4 KSM, const real8* H, const real8* P, real8* F, wlen Shift, int IPurD, int IPurF, real8 Thr,
            int NProc, real8* X, long MDV) {
  if (KSM != 1 && KSM != 2) mrverr("formf: the spin spaces are 1 or 2, not " + std::to_string(KSM) + ".");
  const wlen ntt = wlen(N) * (N + 1) / 2;
  JkReq q;
  q.IPurD = IPurD;
  q.IPurF = IPurF;
  q.Form = JkForm::Fock;
  q.N = N;
  q.Thr = Thr;
  q.NProc = NProc;
  q.X = X;
  q.MDV = MDV;
  std::vector<real8> half;
  if (KSM == 1) {
    // The service's closed shell takes half the total density.
    half.assign(P, P + ntt);
    for (real8& v : half) v *= 0.5;
    q.ISpin = 0;
    q.PA = half.data();
    jkserve(q, F, nullptr);
  } else {
    // Open shell: the beta density and its Fock matrix sit Shift words after the alpha ones.
    q.ISpin = 1;
    q.PA = P;
    q.PB = P + Shift;
    jkserve(q, F, F + Shift);
  }
  // H is added only after jkserve has written F, so each block ends as H plus its two-electron
  // part.
  real8 tr = 0.0;
  for (int4 s = 0; s < KSM; ++s) {
    real8* f = F + s * Shift;
    for (wlen k = 0; k < ntt; ++k) f[k] += H[k];
    tr += scftrc(P + s * Shift, f, N, 1);
  }
  return tr;
}

}  // namespace mrv
