#include "util/fock/regraf.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace mrv {

namespace {


// Canonical to square in place: rows last to first, then the upper triangle
// from the lower one.
void cansq(long T, real8* R) {
  for (long ij = T; ij >= 1; --ij) std::memmove(R + (ij - 1) * T, R + ij * (ij - 1) / 2, sizeof(real8) * ij);
  for (long ij = 1; ij <= T; ++ij)
    for (long kl = 1; kl < ij; ++kl) R[(kl - 1) * T + ij - 1] = R[(ij - 1) * T + kl - 1];
}

// regrafi; Zeroed: the sets whose three integrals are all positive zeros
// (every bit clear) are left as they are.
template <bool Zeroed>
void regrafr(int NForm, int NB6, real8* R1, real8* R2, int I0, int I1, real8 XFac, real8* R3, long First) {
  const bool two = NForm == 2 && R2 != nullptr;
  const real8 q = 0.25 * XFac;
  // Every canonical element belongs to one set of four indices i >= j >= k >=
  // l and one of its three pairings; the forms of the three follow from the
  // three integrals alone, so each set is done in place.  The three pairs
  // (ij|kl), (ik|jl) and (il|jk) all lie in stored rows of first index i:
  // (ij|kl) at column kl of row ij and (ik|jl) at column jl of row ik, both
  // one further on for each l; (il|jk) at column jk of row il, one row
  // further on for each l, when i > j, and the element (ik|jl) itself when
  // i = j.  The elements are taken in the same order whatever the case, so
  // that where two of the three coincide (j = k, k = l) the last write is
  // the same.
  auto set = [&](long p1, long p2, long p3) {
    p1 -= First, p2 -= First, p3 -= First;
    const real8 x1 = R1[p1], x2 = R1[p2], x3 = R1[p3];
    // Their forms are positive zeros as well (x - q (y + z) and the sums
    // and differences of zeros), which R1 holds and R2 and R3 already read
    // as: nothing is written, and pages of such sets alone stay untouched.
    if constexpr (Zeroed)
      if ((std::bit_cast<std::uint64_t>(x1) | std::bit_cast<std::uint64_t>(x2) | std::bit_cast<std::uint64_t>(x3)) == 0)
        return;
    R1[p1] = x1 - q * (x2 + x3);
    R1[p2] = x2 - q * (x1 + x3);
    R1[p3] = x3 - q * (x1 + x2);
    if (two) {
      R2[p1] = x2 + x3;
      R2[p2] = x1 + x3;
      R2[p3] = x1 + x2;
    }
    // (ij|kl) pairs ik with jl and il with jk; (ik|jl) pairs ij with kl and
    // il with kj; (il|jk) pairs ij with lk and ik with lj.
    if (R3 != nullptr) {
      R3[p1] = x2 - x3;
      R3[p2] = x1 - x3;
      R3[p3] = x1 - x2;
    }
  };
  for (long i = I0 + 1; i <= I1 && i <= NB6; ++i) {
    const long ii = i * (i - 1) / 2;
    for (long j = 1; j <= i; ++j) {
      const long jj = j * (j - 1) / 2, ij = ii + j, rij = ij * (ij - 1) / 2 - 1;
      for (long k = 1; k <= j; ++k) {
        const long kk = k * (k - 1) / 2, ik = ii + k, jk = jj + k, rik = ik * (ik - 1) / 2 - 1;
        const long p1 = rij + kk, p2 = rik + jj;
        if (i > j) {
          // Row il starts at il (il - 1) / 2 - 1 + 1, il = ii + l.
          long il = ii + 1, p3 = il * (il - 1) / 2 - 1 + jk;
          for (long l = 1; l <= k; ++l, p3 += il, ++il) set(p1 + l, p2 + l, p3);
        } else {
          for (long l = 1; l <= k; ++l) set(p1 + l, p2 + l, p2 + l);
        }
      }
    }
  }
}

}  // namespace

void regrafi(int NForm, int NB6, real8* R1, real8* R2, int I0, int I1, real8 XFac, real8* R3, long First,
             bool Zeroed) {
  if (Zeroed)
    regrafr<true>(NForm, NB6, R1, R2, I0, I1, XFac, R3, First);
  else
    regrafr<false>(NForm, NB6, R1, R2, I0, I1, XFac, R3, First);
}

void regraf(int IForm, int NForm, int NB6, real8* R1, real8* R2, real8 XFac, real8* R3) {
  regrafi(NForm, NB6, R1, R2, 0, NB6, XFac, R3);
  if (IForm == 2) {
    const long T = static_cast<long>(NB6) * (NB6 + 1) / 2;
    cansq(T, R1);
    if (NForm == 2 && R2 != nullptr) cansq(T, R2);
    if (R3 != nullptr) cansq(T, R3);
  }
}

}  // namespace mrv
