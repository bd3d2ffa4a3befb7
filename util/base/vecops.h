// Element-wise operations on vectors of reals.
#pragma once

namespace mrv {

// R = A + B, R = A - B and B = S * A over N elements; the result may be
// one of the inputs.
void aadd(long N, const double* A, const double* B, double* R);
void asub(long N, const double* A, const double* B, double* R);
void ascale(long N, double S, const double* A, double* B);
// R = A + B * C element by element; R may be one of the inputs.
void amula(long N, const double* A, const double* B, const double* C, double* R);

// The largest element of A(1..N): the largest value when Abs is false, the
// largest magnitude when it is true; not a number when one of them is not.
// 0.0 for N <= 0.
double arrmax(const double* A, long N, bool Abs);

// The order that sorts the N keys ascending: Key[Order[0]] <= Key[Order[1]]
// <= ...; Order holds 0-based indices.  Equal keys keep their index order
// (a stable sort).
void sortvc(long N, const double* Key, long* Order);

}  // namespace mrv
