/*
 * Takes the NDen densities from the basis to its Cartesian components and takes results back
 * again, shell block by shell block. jkin fills each component square through cvin and records the
 * largest magnitude of every shell block. jkout first makes its squares symmetric or antisymmetric
 * in place. It then converts only the blocks with s2 <= s1 through cvout and mirrors them into the
 * upper triangle.
 */
#include "util/ints/jkcv.h"

#include <algorithm>
#include <cmath>

namespace mrv {

void jkin(const CvBas& C, int NDen, const real8* P, double* D, double* DM) {
  const int nsh = C.NSh, n = C.N, n6 = C.N6;
  const long nsq = static_cast<long>(n) * n, nsq6 = static_cast<long>(n6) * n6;
  double y[CvMax * CvMax];
  for (int d = 0; d < NDen; ++d) {
    const real8* p = P + d * nsq;
    double* D6 = D + d * nsq6;
    for (int s1 = 0; s1 < nsh; ++s1)
      for (int s2 = 0; s2 < nsh; ++s2) {
        const int c1 = C.NC[s1], c2 = C.NC[s2];
        // The (s1, s2) block of the column-major square starts at row Off[s1] and column Off[s2],
        // with row stride 1 and column stride n.
        cvin(C, s1, s2, p + C.Off[s1] + C.Off[s2] * static_cast<long>(n), 1, n, y);
        double m = 0.0;
        for (int r = 0; r < c1; ++r)
          for (int k = 0; k < c2; ++k) {
            const double s = y[r * c2 + k];
            D6[(C.Off6[s1] + r) * static_cast<long>(n6) + C.Off6[s2] + k] = s;
            m = std::max(m, std::abs(s));
          }
        // Keeps the largest value over all densities, so DM must start at zero.
        DM[s1 * nsh + s2] = std::max(DM[s1 * nsh + s2], m);
      }
  }
}

void jkout(const CvBas& C, int NDen, double* A, double Scale, double Sign, real8* Out) {
  const int nsh = C.NSh, n = C.N, n6 = C.N6;
  const long nsq = static_cast<long>(n) * n, nsq6 = static_cast<long>(n6) * n6;
  double y[CvMax * CvMax];
  for (int d = 0; d < NDen; ++d) {
    double* M6 = A + d * nsq6;
    for (long i = 0; i < n6; ++i)
      for (long j = 0; j <= i; ++j) {
        // The diagonal with Sign -1 gives Scale (a - a) = 0, and each off-diagonal pair is read
        // before either entry is overwritten.
        double v = Scale * (M6[i * n6 + j] + Sign * M6[j * n6 + i]);
        M6[j * n6 + i] = Sign * v;
        M6[i * n6 + j] = v;
      }
    real8* o = Out + d * nsq;
    for (int s1 = 0; s1 < nsh; ++s1)
      for (int s2 = 0; s2 <= s1; ++s2) {
        const int f1 = C.NF[s1], f2 = C.NF[s2];
        cvout(C, s1, s2, M6 + C.Off6[s1] * static_cast<long>(n6) + C.Off6[s2], n6, 1, y);
        for (int i = 0; i < f1; ++i) {
          const long gi = C.Off[s1] + i;
          for (int j = 0; j < f2; ++j) {
            const long gj = C.Off[s2] + j;
            // Within the diagonal shell blocks this skips the upper entries, which the mirror
            // fills.
            if (gj > gi) continue;
            o[gj * n + gi] = y[i * f2 + j];
            o[gi * n + gj] = gi == gj && Sign < 0.0 ? 0.0 : Sign * y[i * f2 + j];
          }
        }
      }
  }
}

}  // namespace mrv
