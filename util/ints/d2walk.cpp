/*
 * Enumerates the canonical elements (ij|kl) shell quartet by shell quartet (J <= I, K <= I, L up
 * to J when K equals I, else up to K), then over their functions, passing F each element's count
 * of index orders. d2count sums the same ranges in closed form, so it equals the number of F calls
 * made with the same switches.
 */
#include "util/ints/d2walk.h"

#include <algorithm>

#include "morvane/basis.h"
#include "util/basis/basisset.h"

namespace mrv {

void d2walk(int IPurD, int IPurF, const std::function<void(long, long, long, long, double)>& F) {
  const int ns = B.NShell;
  auto nf = [&](int S) { return shlfun(B.ShellT(S), IPurD, IPurF); };
  for (int I = 1; I <= ns; ++I)
    for (int J = 1; J <= I; ++J)
      for (int K = 1; K <= I; ++K)
        for (int L = 1; L <= (K == I ? J : K); ++L) {
          const bool ij = I == J, kl = K == L, pr = I == K && J == L;
          for (int a = 0; a < nf(I); ++a)
            for (int b = 0; b < (ij ? a + 1 : nf(J)); ++b)
              for (int c = 0; c < (pr ? a + 1 : nf(K)); ++c) {
                int le = kl ? c + 1 : nf(L);
                // When both pairs are the same shells and c equals a, d runs only up to b, so the
                // kl pair never exceeds the ij pair.
                if (pr && c == a) le = b + 1;
                for (int d = 0; d < le; ++d) {
                  const long i = B.AOS(I) - 1 + a, j = B.AOS(J) - 1 + b, k = B.AOS(K) - 1 + c, l = B.AOS(L) - 1 + d;
                  const long pij = std::max(i, j) * (std::max(i, j) + 1) / 2 + std::min(i, j);
                  const long pkl = std::max(k, l) * (std::max(k, l) + 1) / 2 + std::min(k, l);
                  // For example, i=1, j=0, k=1, l=0 gives pij = pkl = 1, so m = 2*2*1 = 4.
                  F(i, j, k, l, (i != j ? 2.0 : 1.0) * (k != l ? 2.0 : 1.0) * (pij != pkl ? 2.0 : 1.0));
                }
              }
        }
}

long d2count(int IPurD, int IPurF) {
  const int ns = B.NShell;
  auto nf = [&](int S) { return static_cast<long>(shlfun(B.ShellT(S), IPurD, IPurF)); };
  long n = 0;
  for (int I = 1; I <= ns; ++I)
    for (int J = 1; J <= I; ++J) {
      const long nij = I == J ? nf(I) * (nf(I) + 1) / 2 : nf(I) * nf(J);
      for (int K = 1; K <= I; ++K)
        for (int L = 1; L <= (K == I ? J : K); ++L) {
          const long nkl = K == L ? nf(K) * (nf(K) + 1) / 2 : nf(K) * nf(L);
          n += I == K && J == L ? nij * (nij + 1) / 2 : nij * nkl;
        }
    }
  return n;
}

}  // namespace mrv
