#include "util/fock/fofclo.h"

#include <algorithm>
#include <vector>

#include "util/fock/fofmem.h"
#include "util/fock/regraf.h"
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

void fofclm(int IForm, int4 N, const real8* R1, const real8* P, real8* F, real8* FB) {
  const long ntt = long(N) * (N + 1) / 2;
  std::vector<real8> d(P, P + ntt), z(ntt, 0.0);
  rafcmb(ntt, d.data(), z.data(), N);  // the total density, doubled off the diagonal
  supmv(IForm, ntt, R1, 1.0, d.data(), F);
  if (FB != nullptr) std::copy(F, F + ntt, FB);
}

void lodraf(int IForm, int NForm, IBFRec& Ibf, int4* Buf, int4 N, real8* R1, real8* R2) {
  const long tt = long(N) * (N + 1) / 2;
  std::fill(R1, R1 + tt * (tt + 1) / 2, 0.0);
  auto pr = [](long i, long j) { return i * (i - 1) / 2 + j; };
  i2each(Ibf, Buf, N, [&](int4 i, int4 j, int4 k, int4 l, real8 v) { R1[pr(pr(i, j), pr(k, l)) - 1] = v; });
  regraf(IForm, NForm, N, R1, R2);
}

void jandk(IBFRec& Ibf, int4* Buf, int4& IRMode, int4 N, const real8* P, real8* J) {
  const long ntt = long(N) * (N + 1) / 2;
  std::vector<real8> d(ntt), g2(ntt, 0.0);
  for (long p = 0; p < ntt; ++p) d[p] = 0.5 * P[p];
  std::fill(J, J + ntt, 0.0);
  i2fock(Ibf, Buf, IRMode, N, d.data(), d.data(), J, g2.data(), true);
}

}  // namespace mrv
