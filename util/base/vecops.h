// Element-wise operations on vectors of reals.
#pragma once

namespace mrv {

// R = A + B, R = A - B and B = S * A over N elements; the result may be
// one of the inputs.
void aadd(long N, const double* A, const double* B, double* R);
void asub(long N, const double* A, const double* B, double* R);
void ascale(long N, double S, const double* A, double* B);

}  // namespace mrv
