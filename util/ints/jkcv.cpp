#include "util/ints/jkcv.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "util/linalg/linalg.h"

namespace mrv {

void jkin(const CvBas& C, int NDen, const real8* P, double* D, double* DM) {
  const int nsh = C.NSh, n = C.N, n6 = C.N6;
  const long ntt = static_cast<long>(n) * (n + 1) / 2;
  const long nsq6 = static_cast<long>(n6) * n6;
  std::vector<double> sq(static_cast<size_t>(n) * n), t;
  for (int d = 0; d < NDen; ++d) {
    const real8* p = P + d * ntt;
    square(p, sq.data(), n, n, 0);
    double* D6 = D + d * nsq6;
    for (int s1 = 0; s1 < nsh; ++s1)
      for (int s2 = 0; s2 < nsh; ++s2) {
        int c1 = C.NC[s1], c2 = C.NC[s2], f1 = C.NF[s1], f2 = C.NF[s2];
        const double* a = C.Cv[s1].data();
        const double* b = C.Cv[s2].data();
        // D6 block = Cv1 Pblk Cv2^T: t = Pblk Cv2^T (f1 x c2)
        t.assign(f1 * c2, 0.0);
        for (int i = 0; i < f1; ++i)
          for (int j = 0; j < f2; ++j) {
            double x = sq[(C.Off[s1] + i) * static_cast<long>(n) + C.Off[s2] + j];
            if (x == 0.0) continue;
            for (int k = 0; k < c2; ++k) t[i * c2 + k] += x * b[k * f2 + j];
          }
        double m = 0.0;
        for (int r = 0; r < c1; ++r)
          for (int k = 0; k < c2; ++k) {
            double s = 0.0;
            for (int i = 0; i < f1; ++i) s += a[r * f1 + i] * t[i * c2 + k];
            D6[(C.Off6[s1] + r) * static_cast<long>(n6) + C.Off6[s2] + k] = s;
            m = std::max(m, std::abs(s));
          }
        DM[s1 * nsh + s2] = std::max(DM[s1 * nsh + s2], m);
      }
  }
}

void jkout(const CvBas& C, int NDen, double* A, double Scale, real8* Out) {
  const int nsh = C.NSh, n6 = C.N6;
  const long ntt = static_cast<long>(C.N) * (C.N + 1) / 2;
  const long nsq6 = static_cast<long>(n6) * n6;
  std::vector<double> t;
  for (int d = 0; d < NDen; ++d) {
    double* M6 = A + d * nsq6;
    for (long i = 0; i < n6; ++i)
      for (long j = 0; j <= i; ++j) {
        double v = Scale * (M6[i * n6 + j] + M6[j * n6 + i]);
        M6[i * n6 + j] = M6[j * n6 + i] = v;
      }
    real8* o = Out + d * ntt;
    for (int s1 = 0; s1 < nsh; ++s1)
      for (int s2 = 0; s2 <= s1; ++s2) {
        int c1 = C.NC[s1], c2 = C.NC[s2], f1 = C.NF[s1], f2 = C.NF[s2];
        const double* a = C.Cv[s1].data();
        const double* b = C.Cv[s2].data();
        t.assign(c1 * f2, 0.0);
        for (int r = 0; r < c1; ++r)
          for (int k = 0; k < c2; ++k) {
            double x = M6[(C.Off6[s1] + r) * static_cast<long>(n6) + C.Off6[s2] + k];
            if (x == 0.0) continue;
            for (int j = 0; j < f2; ++j) t[r * f2 + j] += x * b[k * f2 + j];
          }
        for (int i = 0; i < f1; ++i) {
          long gi = C.Off[s1] + i;
          for (int j = 0; j < f2; ++j) {
            long gj = C.Off[s2] + j;
            if (gj > gi) continue;
            double s = 0.0;
            for (int r = 0; r < c1; ++r) s += a[r * f1 + i] * t[r * f2 + j];
            o[gi * (gi + 1) / 2 + gj] = s;
          }
        }
      }
  }
}

}  // namespace mrv
