/*
 * Element-wise sums, differences, scalings and multiply-adds on double arrays, plus a maximum
 * search and an index sort. Each loop reads element i before writing it, so a result may share
 * storage with an input.
 */
#include "util/base/vecops.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace mrv {

void aadd(long N, const double* A, const double* B, double* R) {
  for (long i = 0; i < N; ++i) R[i] = A[i] + B[i];
}

void asub(long N, const double* A, const double* B, double* R) {
  for (long i = 0; i < N; ++i) R[i] = A[i] - B[i];
}

void ascale(long N, double S, const double* A, double* B) {
  for (long i = 0; i < N; ++i) B[i] = S * A[i];
}

void amula(long N, const double* A, const double* B, const double* C, double* R) {
  for (long i = 0; i < N; ++i) R[i] = A[i] + B[i] * C[i];
}

double arrmax(const double* A, long N, bool Abs) {
  if (N <= 0) return 0.0;
  double m = Abs ? std::abs(A[0]) : A[0];
  for (long i = 1; i < N; ++i) {
    const double a = Abs ? std::abs(A[i]) : A[i];
    // Comparisons with NaN are false, so a NaN is taken explicitly and ends the search on the next
    // line.
    if (a > m || std::isnan(a)) m = a;
    if (std::isnan(m)) return m;
  }
  return m;
}

void sortvc(long N, const double* Key, long* Order) {
  if (N <= 0) return;
  std::iota(Order, Order + N, 0L);
  std::stable_sort(Order, Order + N, [Key](long a, long b) { return Key[a] < Key[b]; });
}

}  // namespace mrv
