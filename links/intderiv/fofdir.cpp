// The Fock-derivative step of link 703 (fofdir): the derivative Coulomb
// and exchange matrices of the z-densities (and of a CI-singles state's
// transition densities) over the quartets of the step's type window,
// contracted with the densities into the forces.
#include <algorithm>
#include <vector>

#include "intderiv.h"
#include "util/base/errend.h"

namespace mrv {

namespace {

// The sum over p, q of A(p, q) B(p, q) of two NB6 x NB6 squares.
real8 dotsq(long N2, const real8* A, const real8* Bm) {
  real8 s = 0.0;
  for (long k = 0; k < N2; ++k) s += A[k] * Bm[k];
  return s;
}

// A packed lower triangle of order N as a square, column by column.
void unpack(long N, const real8* P, real8* Q) {
  for (long i = 0, k = 0; i < N; ++i)
    for (long j = 0; j <= i; ++j, ++k) Q[i + j * N] = Q[j + i * N] = P[k];
}

}  // namespace

void fofdir(const FofIn& In, real8* FStep) {
  const long nb = In.NB6, nb2 = nb * nb, n3 = 3L * In.NAtoms;
  const bool two = In.ISCF == 1;
  // The densities D (contracted) and Z (whose derivative matrices are
  // formed) as squares: Za (and Zb), then the transition densities.
  const int nz = two ? 2 : 1, nt = In.TA ? 2 : 0, nden = nz + nt;
  std::vector<real8> d(static_cast<size_t>(nz) * nb2), z(static_cast<size_t>(nden) * nb2);
  unpack(nb, In.D1, d.data());
  unpack(nb, In.D3, z.data());
  if (two) {
    unpack(nb, In.D2, d.data() + nb2);
    unpack(nb, In.D4, z.data() + nb2);
  }
  if (nt) {
    std::copy(In.TA, In.TA + nb2, z.data() + nz * nb2);
    std::copy(In.TB, In.TB + nb2, z.data() + (nz + 1) * nb2);
  }
  std::vector<real8> jx(static_cast<size_t>(n3) * nden * nb2), kx(jx.size());
  gxjk(In.NAtoms, static_cast<int>(nb), nden, z.data(), jx.data(), kx.data(), In.LoTyp, In.HiTyp);
  // The transition densities' symmetric part, St = (Tt + Tt^T)/2.
  std::vector<real8> st(nt ? nb2 : 0);
  if (nt)
    for (long p = 0; p < nb; ++p)
      for (long q = 0; q < nb; ++q)
        st[p + q * nb] = 0.5 * (In.TA[p + q * nb] + In.TA[q + p * nb] + In.TB[p + q * nb] + In.TB[q + p * nb]);
  for (long x = 0; x < n3; ++x) {
    auto jm = [&](int m) { return jx.data() + (x * nden + m) * nb2; };
    auto km = [&](int m) { return kx.data() + (x * nden + m) * nb2; };
    real8 g = 0.0;
    if (!two) {
      // Closed shell: D J^x[Z] - XFac/2 D K^x[Z].
      g = dotsq(nb2, d.data(), jm(0)) - 0.5 * In.XFac * dotsq(nb2, d.data(), km(0));
    } else {
      // Two spins: (Da + Db) J^x[Za + Zb] - XFac (Da K^x[Za] + Db K^x[Zb]).
      for (int s = 0; s < 2; ++s)
        for (int m = 0; m < 2; ++m) g += dotsq(nb2, d.data() + s * nb2, jm(m));
      g -= In.XFac * (dotsq(nb2, d.data(), km(0)) + dotsq(nb2, d.data() + nb2, km(1)));
    }
    if (nt) {
      // The transition part: St J^x[Ta + Tb]/2 - XFac/2 sum over the spins
      // of T K^x[T].
      real8 c = 0.0;
      for (int m = nz; m < nden; ++m) c += dotsq(nb2, st.data(), jm(m));
      g += 0.5 * c;
      for (int m = nz; m < nden; ++m) g -= 0.5 * In.XFac * dotsq(nb2, z.data() + m * nb2, km(m));
    }
    FStep[x] = g;
  }
}

}  // namespace mrv
