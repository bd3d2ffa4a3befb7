#include "util/fock/fofclo.h"

#include <algorithm>
#include <vector>

#include "util/intfile/intfile.h"

namespace mrv {

void fofclo(IBFRec& Ibf, int4* Buf, int4& IRMode, int4 N, const real8* P, real8* F, real8* FB) {
  const long ntt = long(N) * (N + 1) / 2;
  std::vector<real8> d1(ntt), d2(ntt), g2(ntt, 0.0);
  // Each spin holds half the total density.
  for (long p = 0; p < ntt; ++p) d1[p] = d2[p] = 0.5 * P[p];
  std::fill(F, F + ntt, 0.0);
  if (Ibf(1) > 0) rafcmb(ntt, d1.data(), d2.data(), N);
  i2fock(Ibf, Buf, IRMode, N, d1.data(), d2.data(), F, g2.data());
  if (Ibf(1) > 0) rafrec(ntt, F, g2.data());
  if (FB != nullptr) std::copy(F, F + ntt, FB);
}

void jandk(IBFRec& Ibf, int4* Buf, int4& IRMode, int4 N, const real8* P, real8* J) {
  const long ntt = long(N) * (N + 1) / 2;
  std::vector<real8> d(ntt), g2(ntt, 0.0);
  for (long p = 0; p < ntt; ++p) d[p] = 0.5 * P[p];
  std::fill(J, J + ntt, 0.0);
  i2fock(Ibf, Buf, IRMode, N, d.data(), d.data(), J, g2.data(), true);
}

}  // namespace mrv
