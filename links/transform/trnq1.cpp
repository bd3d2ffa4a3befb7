// The first quarter of the batch routines: the contributions of a run of
// integrals applied to the half-transformed integrals of every orbital of
// the batch.  Compiled without contracting a product and a sum into one
// operation (CMakeLists.txt), so that every element takes the same bits as
// in the O(N**2) routines, whichever processor runs it.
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

}  // namespace mrv
