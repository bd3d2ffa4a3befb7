#include "util/ci/strings.h"

#include <bit>
#include <cstdint>

namespace mrv {

long coustr(int NEl, int N) {
  if (NEl < 0 || NEl > N) return 0;
  long c = 1;
  const int k = NEl < N - NEl ? NEl : N - NEl;
  for (int m = 1; m <= k; ++m) c = c * (N - k + m) / m;
  return c;
}

namespace {

// F_k(x) = sum over m = 1..x of C(N - m, NEl - k): the strings whose k-th
// electron sits above orbital x ... counted as the lexical rank needs
// (F_{NEl+1} = 0).
long fsum(int NEl, int N, int k, int x) {
  if (k > NEl) return 0;
  long s = 0;
  for (int m = 1; m <= x; ++m) s += coustr(NEl - k, N - m);
  return s;
}

}  // namespace

void bldiiz(int NEl, int N, int4* IIZ) {
  // The lexical rank of o_1 < ... < o_NEl is the sum over k of the strings
  // that agree up to electron k-1 and put electron k lower:
  // sum_k [F_k(o_k - 1) - F_k(o_{k-1})] = sum_k [F_k(o_k - 1) - F_{k+1}(o_k)].
  for (int l = 1; l <= N; ++l)
    for (int k = 1; k <= NEl; ++k)
      IIZ[(l - 1) * NEl + (k - 1)] = static_cast<int4>(fsum(NEl, N, k, l - 1) - fsum(NEl, N, k + 1, l));
}

void genlis(int NEl, int N, long NStr, int4* IStr, int4* IOcc, const int4*) {
  for (int k = 0; k < NEl; ++k) IOcc[k] = k + 1;
  for (long s = 0; s < NStr; ++s) {
    std::uint32_t b = 0;
    for (int k = 0; k < NEl; ++k) b |= 1u << (IOcc[k] - 1);
    IStr[s] = static_cast<int4>(b);
    // The next list in lexical order: raise the last electron that can move
    // and put the ones after it right behind it.
    int k = NEl - 1;
    while (k >= 0 && IOcc[k] == N - (NEl - 1 - k)) --k;
    if (k < 0) break;
    ++IOcc[k];
    for (int m = k + 1; m < NEl; ++m) IOcc[m] = IOcc[m - 1] + 1;
  }
}

void formst(int, int N, int4* IOcc, int4 IStr) {
  const auto b = static_cast<std::uint32_t>(IStr);
  int n = 0;
  for (int l = 1; l <= N; ++l)
    if (b & (1u << (l - 1))) IOcc[n++] = l;
}

long ibi2in(int NEl, int N, int4 JStr, const int4* IIZ) {
  const auto b = static_cast<std::uint32_t>(JStr);
  long a = 1;
  int k = 0;
  for (int l = 1; l <= N; ++l)
    if (b & (1u << (l - 1))) a += IIZ[(l - 1) * NEl + k++];
  return a;
}

void aiaj(int i, int j, int4 IStr, int4& JStr, int& Phase, int) {
  const auto b = static_cast<std::uint32_t>(IStr);
  const std::uint32_t bi = 1u << (i - 1), bj = 1u << (j - 1);
  JStr = IStr;
  if (!(b & bj)) {
    Phase = 0;
    return;
  }
  if (i == j) {
    Phase = 1;
    return;
  }
  if (b & bi) {
    Phase = 0;
    return;
  }
  const int lo = i < j ? i : j, hi = i < j ? j : i;
  // Occupied orbitals strictly between lo and hi.
  const std::uint32_t between = ((1u << (hi - 1)) - 1) & ~((1u << lo) - 1);
  Phase = std::popcount(b & between) % 2 ? -1 : 1;
  JStr = static_cast<int4>((b & ~bj) | bi);
}

}  // namespace mrv
