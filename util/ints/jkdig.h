// The contraction of one block of integrals with the densities, the inner
// loop of the Coulomb and exchange build (fockjs).
#pragma once

namespace mrv {

// Adds the contributions of one block of integrals (1 2|3 4) to the J and K
// accumulators of every density.  The block holds the functions O1 ..
// O1+N1-1 of the first index (slowest) to O4 .. O4+N4-1 of the fourth
// (fastest) of the N6 Cartesian components; the ND densities D and the
// accumulators are full N6 x N6 squares, one after the other.  The block
// stands for all its index permutations through Fac; the accumulators are
// symmetrised afterwards (antisymmetrised, for the exchange matrices of
// antisymmetric densities).
template <bool DoJ, bool DoK>
void jkdig(int ND, int N6, const double* Buf, double Fac, int O1, int N1, int O2, int N2, int O3, int N3, int O4,
           int N4, const double* D, double* J, double* K) {
  const long nsq = static_cast<long>(N6) * N6;
  for (int d = 0; d < ND; ++d) {
    const double* P = D + d * nsq;
    double* Jd = DoJ ? J + d * nsq : nullptr;
    double* Kd = DoK ? K + d * nsq : nullptr;
    const double* b = Buf;
    for (int f1 = 0; f1 < N1; ++f1) {
      const long r1 = static_cast<long>(O1 + f1) * N6;
      for (int f2 = 0; f2 < N2; ++f2) {
        const int bf2 = O2 + f2;
        const long r2 = static_cast<long>(bf2) * N6;
        const double d12 = P[r1 + bf2];
        double j12 = 0.0;
        for (int f3 = 0; f3 < N3; ++f3, b += N4) {
          const int bf3 = O3 + f3;
          const long r3 = static_cast<long>(bf3) * N6;
          const double d13 = P[r1 + bf3], d23 = P[r2 + bf3];
          const double* p34 = P + r3 + O4;
          const double* p24 = P + r2 + O4;
          const double* p14 = P + r1 + O4;
          double k13 = 0.0, k23 = 0.0;
          double* j34 = DoJ ? Jd + r3 + O4 : nullptr;
          double* k24 = DoK ? Kd + r2 + O4 : nullptr;
          double* k14 = DoK ? Kd + r1 + O4 : nullptr;
          // Coulomb and exchange in one pass over the ket functions: the
          // three sums run side by side, each taking its terms in order.
          for (int f4 = 0; f4 < N4; ++f4) {
            const double v = b[f4] * Fac;
            if constexpr (DoJ) {
              j12 += p34[f4] * v;
              j34[f4] += d12 * v;
            }
            if constexpr (DoK) {
              k13 += p24[f4] * v;
              k24[f4] += d13 * v;
              k23 += p14[f4] * v;
              k14[f4] += d23 * v;
            }
          }
          if constexpr (DoK) {
            Kd[r1 + bf3] += k13;
            Kd[r2 + bf3] += k23;
          }
        }
        if (DoJ) Jd[r1 + bf2] += j12;
      }
    }
  }
}

// The exchange terms of one integral block (ket functions O4 to O4 + N4 -
// 1 of bra pair (r1, r2) and function bf3) for densities D0 to D0 + B - 1
// of a batch held interleaved (ND apart): the accumulators and the two
// density elements that stay the same over the block in registers.
// Each element takes its terms in the order jkdigi gives them.
template <int B>
[[gnu::always_inline]] inline void jkdigk(long ND, long D0, const double* b0, double Fac, long r1, long r2, int bf3,
                                          int O4, int N4, const double* D, double* K) {
  double a13[B], a23[B], x13[B], x23[B];
  for (int e = 0; e < B; ++e) {
    a13[e] = a23[e] = 0.0;
    x13[e] = D[(r1 + bf3) * ND + D0 + e];
    x23[e] = D[(r2 + bf3) * ND + D0 + e];
  }
  for (int f4 = 0; f4 < N4; ++f4) {
    const double v = b0[f4] * Fac;
    const long c4 = O4 + f4;
    const double* p24 = D + (r2 + c4) * ND + D0;
    const double* p14 = D + (r1 + c4) * ND + D0;
    double* k24 = K + (r2 + c4) * ND + D0;
    double* k14 = K + (r1 + c4) * ND + D0;
    for (int e = 0; e < B; ++e) {
      a13[e] += p24[e] * v;
      k24[e] += x13[e] * v;
      a23[e] += p14[e] * v;
      k14[e] += x23[e] * v;
    }
  }
  double* a = K + (r1 + bf3) * ND + D0;
  double* c = K + (r2 + bf3) * ND + D0;
  for (int e = 0; e < B; ++e) {
    a[e] += a13[e];
    c[e] += a23[e];
  }
}

// The same for a batch held interleaved: element (a, b) of density d at
// (a N6 + b) ND + d, the densities innermost, so that the work on one
// integral runs over contiguous memory for every density of the batch; the
// exchange accumulators of all ND densities alike, the Coulomb
// accumulators of the first NJ of them at (a N6 + b) NJ + d.  Each
// accumulator element takes its terms in the order jkdig gives them (the
// exchange terms four densities at a time, jkdigk, which changes no
// element's order).  W holds ND reals of scratch.
template <bool DoJ, bool DoK>
[[gnu::always_inline]] inline void jkdigi(int ND, int NJ, int N6, const double* Buf, double Fac, int O1, int N1,
                                          int O2, int N2, int O3, int N3, int O4, int N4, const double* D, double* J,
                                          double* K, double* W) {
  const long nd = ND, nj = NJ;
  double* j12 = W;
  const double* b0 = Buf;
  for (int f1 = 0; f1 < N1; ++f1) {
    const long r1 = static_cast<long>(O1 + f1) * N6;
    for (int f2 = 0; f2 < N2; ++f2) {
      const int bf2 = O2 + f2;
      const long r2 = static_cast<long>(bf2) * N6;
      const double* d12 = D + (r1 + bf2) * nd;
      if (DoJ)
        for (long d = 0; d < nj; ++d) j12[d] = 0.0;
      for (int f3 = 0; f3 < N3; ++f3, b0 += N4) {
        const int bf3 = O3 + f3;
        const long r3 = static_cast<long>(bf3) * N6;
        if (DoJ)
          for (int f4 = 0; f4 < N4; ++f4) {
            const double v = b0[f4] * Fac;
            const long c4 = O4 + f4;
            const double* p34 = D + (r3 + c4) * nd;
            double* j34 = J + (r3 + c4) * nj;
            for (long d = 0; d < nj; ++d) {
              j12[d] += p34[d] * v;
              j34[d] += d12[d] * v;
            }
          }
        if (DoK) {
          long d = 0;
          for (; d + 4 <= nd; d += 4) jkdigk<4>(nd, d, b0, Fac, r1, r2, bf3, O4, N4, D, K);
          for (; d < nd; ++d) jkdigk<1>(nd, d, b0, Fac, r1, r2, bf3, O4, N4, D, K);
        }
      }
      if (DoJ) {
        double* a = J + (r1 + bf2) * nj;
        for (long d = 0; d < nj; ++d) a[d] += j12[d];
      }
    }
  }
}

}  // namespace mrv
