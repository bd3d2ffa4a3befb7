#include "util/base/vecops.h"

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

}  // namespace mrv
