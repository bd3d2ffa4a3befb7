#include "util/grid/rhgrrh.h"

#include <numeric>
#include <vector>

#include "morvane/basis.h"
#include "util/grid/molgrd.h"
#include "util/linalg/linalg.h"

namespace mrv {

void rhgrrh(int4, int4 NP, int4 LDP, int4 IOrder, int4 NB6, const real8* XYZ, const real8* P, real8, real8* Rho,
            real8* Grad, real8* Hess, real8* Phi, real8* DPhi, real8* D2Phi) {
  if (NP <= 0) return;
  const long np = NP, nb = NB6;
  std::vector<real8> xyz(3 * np);
  for (long k = 0; k < np; ++k)
    for (int d = 0; d < 3; ++d) xyz[3 * k + d] = XYZ[d * static_cast<long>(LDP) + k];
  std::vector<int> sh(B.NShell);
  std::iota(sh.begin(), sh.end(), 1);
  // The gradients are always formed (aogrds makes them with the values).
  std::vector<real8> gown;
  real8* g = DPhi;
  if (IOrder < 2 || !g) {
    gown.resize(3 * np * nb);
    g = gown.data();
  }
  aogrds(NP, xyz.data(), B.NShell, sh.data(), Phi, g, IOrder >= 3 ? D2Phi : nullptr);
  std::vector<real8> ps(nb * nb), t(np * nb);
  square(P, ps.data(), NB6, NB6, 0);
  matmpy(NP, NB6, NB6, Phi, ps.data(), t.data());  // T = Phi P
  for (long k = 0; k < np; ++k) {
    real8 s = 0.0;
    for (long m = 0; m < nb; ++m) s += Phi[m * np + k] * t[m * np + k];
    Rho[k] = s;
  }
  if (IOrder < 2) return;
  for (int d = 0; d < 3; ++d)
    for (long k = 0; k < np; ++k) {
      real8 s = 0.0;
      for (long m = 0; m < nb; ++m) s += g[(d * nb + m) * np + k] * t[m * np + k];
      Grad[d * np + k] = 2.0 * s;
    }
  if (IOrder < 3) return;
  // U_b = (d_b Phi) P; rho_ab = 2 sum (d_ab phi T + d_a phi U_b).
  std::vector<real8> u(3 * np * nb);
  for (int d = 0; d < 3; ++d) matmpy(NP, NB6, NB6, g + d * np * nb, ps.data(), u.data() + d * np * nb);
  static const int pa[6] = {0, 1, 2, 0, 0, 1}, pb[6] = {0, 1, 2, 1, 2, 2};
  for (int q = 0; q < 6; ++q)
    for (long k = 0; k < np; ++k) {
      real8 s = 0.0;
      for (long m = 0; m < nb; ++m)
        s += D2Phi[(q * nb + m) * np + k] * t[m * np + k] + g[(pa[q] * nb + m) * np + k] * u[(pb[q] * nb + m) * np + k];
      Hess[q * np + k] = 2.0 * s;
    }
}

}  // namespace mrv
