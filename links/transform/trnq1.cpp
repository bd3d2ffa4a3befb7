// The first and second quarters of the batch routines: the contributions
// of a run of integrals applied to the half-transformed integrals of every
// orbital of the batch, and the second index of a block of AO pairs.  Compiled without contracting a product and a sum into one
// operation (CMakeLists.txt), so that every element takes the same bits as
// in the O(N**2) routines, whichever processor runs it.
#include <algorithm>

#include "trntrn.h"

namespace mrv {

__attribute__((target_clones("avx512f", "avx2", "default"))) void q1acc(long NC, const long* Off, const int4* Mu,
                                                                        const real8* V, long NB, const real8* Ct,
                                                                        real8* X) {
  // The rows lie scattered over the whole batch: each is asked of memory a
  // few contributions ahead of its update.
  constexpr long Ahead = 8;
  const long bytes = NB * long(sizeof(real8));
  for (long k = 0; k < NC; ++k) {
    if (k + Ahead < NC) {
      const char* r = reinterpret_cast<const char*>(X + Off[k + Ahead]);
      for (long b = 0; b < bytes + 63; b += 64) __builtin_prefetch(r + b, 1);  // (a prefetch never faults)
    }
    real8* t = X + Off[k];
    const real8* c = Ct + long(Mu[k]) * NB;
    const real8 v = V[k];
    for (long m = 0; m < NB; ++m) t[m] += v * c[m];
  }
}

// The second quarter of NP consecutive AO pairs, each from its packed rows
// Xp[(p*N + nu)*MP + m] (m = 0..MP-1, zero beyond NB): the sum over nu of
// X(nu, m) C(nu, j), formed from 0 one term at a time in the order of nu,
// each product rounded before it is added (the bits of multmm), into
// Out[j*LD + p*NB + m] for j = 0..NJ-1, m = 0..NB-1.  Cp holds C packed by
// rows of nu, Cp[nu*NJP + j], zero beyond NJ; MP and NJP are multiples of 8.
__attribute__((target_clones("avx512f", "avx2", "default"))) void q2blk(long NP, long N, long NB, long MP,
                                                                        const real8* Xp, long NJ, long NJP,
                                                                        const real8* Cp, long LD, real8* Out) {
  typedef real8 v8 __attribute__((vector_size(64), aligned(8)));
  constexpr int JT = 8;  // columns a tile
  for (long p = 0; p < NP; ++p) {
    const real8* xs = Xp + p * N * MP;
    real8* out = Out + p * NB;
    for (long m0 = 0; m0 < MP; m0 += 8) {
      const long nm = std::min<long>(8, NB - m0);
      for (long j0 = 0; j0 < NJ; j0 += JT) {
        v8 acc[JT];
        for (int t = 0; t < JT; ++t) acc[t] = v8{};
        const real8* xr = xs + m0;
        const real8* cr = Cp + j0;
        for (long nu = 0; nu < N; ++nu, xr += MP, cr += NJP) {
          const v8 x = *reinterpret_cast<const v8*>(xr);
          for (int t = 0; t < JT; ++t) acc[t] = acc[t] + x * cr[t];
        }
        const long nj = std::min<long>(JT, NJ - j0);
        for (long t = 0; t < nj; ++t) {
          real8* o = out + (j0 + t) * LD + m0;
          for (long m = 0; m < nm; ++m) o[m] = acc[t][m];
        }
      }
    }
  }
}

}  // namespace mrv
