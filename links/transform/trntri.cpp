// The first quarter of the batch routines from the AO integrals held in
// memory: the integral file read once into the packed triangle of the
// unique integrals, and then, for every batch, each AO pair's symmetric
// matrix (mu nu|P) times the batch's coefficients in one BLAS product.
// The sums are BLAS's (not formed one term at a time as in the pass over
// the file), so these buckets agree with the other forms to rounding.
#include <algorithm>
#include <vector>

#include "trntrn.h"
#include "util/linalg/linalg.h"

namespace mrv {

long trilen(long NTT) { return NTT * (NTT + 1) / 2; }

void aotri(TrnArg& A) {
  real8* t = A.Tri;
  std::fill(t, t + trilen(A.NTT), 0.0);
  auto at = [t](long I, long J, long K, long L) -> real8& {
    const long ij = aopair(I, J) - 1, kl = aopair(K, L) - 1;
    return t[ij * (ij + 1) / 2 + kl];
  };
  int4 mode = 0;
  // An entry of the general list holds its canonical indices as they are.
  i2pass(
      A.Ibf, A.Buf, mode, A.N, [&](long I, long J, long K, long L, real8 V) { at(I, J, K, L) += V; },
      [&](long I, long J, long K, int4 Code, real8 V) {
        int4 i, j, k, l;
        i2can(false, int4(I), int4(J), int4(K), Code, i, j, k, l);
        at(i, j, k, l) += V;
      },
      [](long, long, real8, real8) {});
}

void q1tri(const TrnArg& A, long NB, const real8* Ct, real8* X, long P0, long P1) {
  const long n = A.N, ntt = A.NTT;
  if (P1 < 0) P1 = ntt;
  const long ld = (P1 - P0) * NB;
  const real8* t = A.Tri;
  // The whole rows of a block of pairs: (P|Q) for Q <= P lies in row P,
  // for Q > P in row Q, where the block's pairs are one contiguous run.
  // Each such run lies in a row of its own, far from the last: it is
  // asked of memory a few rows ahead.
  constexpr long PB = 64, Ahead = 8;
  std::vector<real8> w(PB * ntt), s(n * n);
  for (long p0 = P0; p0 < P1; p0 += PB) {
    const long p1 = std::min(P1, p0 + PB);
    for (long p = p0; p < p1; ++p) {
      const real8* r = t + p * (p + 1) / 2;
      std::copy(r, r + p + 1, w.data() + (p - p0) * ntt);
    }
    for (long q = p0 + 1; q < ntt; ++q) {
      if (q + Ahead < ntt) {
        const char* a = reinterpret_cast<const char*>(t + (q + Ahead) * (q + Ahead + 1) / 2 + p0);
        for (long b = 0; b < PB * long(sizeof(real8)); b += 64) __builtin_prefetch(a + b);
      }
      const real8* r = t + q * (q + 1) / 2;
      const long pe = std::min(p1, q);
      for (long p = p0; p < pe; ++p) w[(p - p0) * ntt + q] = r[p];
    }
    for (long p = p0; p < p1; ++p) {
      // Column nu of S holds (mu nu|P) for mu <= nu (its upper triangle).
      const real8* wp = w.data() + (p - p0) * ntt;
      for (long nu = 0; nu < n; ++nu) std::copy(wp + nu * (nu + 1) / 2, wp + nu * (nu + 1) / 2 + nu + 1, s.data() + nu * n);
      // Element (P, nu) of orbital m: sum over mu of Ct(mu, m) S(mu, nu),
      // the columns nu of the result (P1 - P0)*NB words apart.
      symm('R', 'U', int4(NB), int4(n), 1.0, s.data(), int4(n), Ct, int4(NB), 0.0, X + (p - P0) * NB, int4(ld));
    }
  }
}

}  // namespace mrv
