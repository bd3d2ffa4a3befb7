// Quadratures of the one-electron kernels: Rys roots and weights, and
// Gauss-Hermite points.
#pragma once

#include <vector>

namespace mrv {

// Most roots of a Rys quadrature: the second derivatives of a quartet of f
// shells need 8.
constexpr int RysMax = 8;
// Most points of a Gauss-Hermite rule kept (the overlap and kinetic factors
// of a pair of g shells need 6; the large-argument Rys rule takes 2 RysMax).
constexpr int HerMax = 2 * RysMax;

// The N-root Rys quadrature of argument T >= 0 (N from 1 to RysMax): roots
// U (= t^2, in (0, 1)) and weights W with
//   sum over i of W(i) f(U(i)) = integral over t from 0 to 1 of f(t^2) exp(-T t^2)
// for every polynomial f of degree below 2N; with f(u) = u^m the right side
// is the Boys function F_m(T).  Roots ascend.  Computed to full double
// precision: for T up to 80 from Chebyshev expansions of each root and
// weight over intervals of T (made on the first call for N from rysref),
// above from the half-range Hermite rule, which the weight's tail beyond
// t = 1 (below exp(-80)) no longer changes.
void rpolx(int N, double T, double* U, double* W);

// The Chebyshev expansions rpolx sums for the N-root rule, made afresh from
// rysref (a few milliseconds a root).  The programs hold them made once, when the
// suite is built (rystab; a test compares the two to the bit), since a link
// that made them at its start would spend tens of milliseconds on them.
std::vector<double> ryscheb(int N);
// The built-in expansions of the N-root rule, or null in a program built
// without them (the one that makes them): rpolx then makes them on first use.
const double* rystab(int N);

// The same rule by the slow reference procedure for T up to 60: the
// recurrence of the orthogonal polynomials of the weight (Stieltjes'
// procedure over a Gauss-Legendre rule fine enough for it; one root
// directly from F0 and F1); above 80 the Hermite rule as rpolx.
void rysref(int N, double T, double* U, double* W);
// (T may also be slightly negative, the weight exp(|T| t^2) growing in t:
// link 307 tabulates two such points before T = 0.)

// The N-point Gauss-Hermite rule (N from 1 to HerMax): points X and
// weights W with sum over i of W(i) f(X(i)) = integral of f(x) exp(-x^2)
// over the real line for polynomials f of degree below 2N.  Points ascend.
void gauher(int N, const double*& X, const double*& W);

// The 1-D overlap factors of a primitive pair, O(i, j) = integral of
// (x - A)^i (x - B)^j exp(-p (x - P)^2) over the real line for i <= IMax
// and j <= JMax, by the Gauss-Hermite rule of (IMax + JMax) / 2 + 1 points
// at x = P + t / sqrt(p) (PA = P - A, PB = P - B): O(i, j) at O[i * LD + j].
void ovl1d(int IMax, int JMax, double p, double PA, double PB, double* O, int LD);

}  // namespace mrv
