// All two-electron integrals as an N**4 array (interi), for tests and small
// molecules: libint2's Cartesian blocks taken to the basis as used index by
// index.
#include "util/ints/interi.h"

#include <algorithm>
#include <vector>

#include "util/ints/cvbas.h"
#include "util/ints/lbint.h"

namespace mrv {

namespace {

// Transforms the middle index of src (row-major with the last index
// fastest: src[(g*Q + q)*A + a]) with Cv (Q x R, row-major) into
// dst[(g*R + r)*A + a].
void tr1(int A, int Q, int R, int Bn, const double* cv, const double* src, double* dst) {
  for (int g = 0; g < Bn; ++g)
    for (int r = 0; r < R; ++r) {
      double* d = dst + (static_cast<long>(g) * R + r) * A;
      std::fill(d, d + A, 0.0);
      for (int q = 0; q < Q; ++q) {
        double c = cv[q * R + r];
        if (c == 0.0) continue;
        const double* s = src + (static_cast<long>(g) * Q + q) * A;
        for (int a = 0; a < A; ++a) d[a] += c * s[a];
      }
    }
}

}  // namespace

void interi(int IPurD, int IPurF, real8* ERI) {
  const CvBas& cb = cvbas(IPurD, IPurF);
  LbEng e(cb, LbOp::Coul);
  e.setprec(0.0);
  const long n = cb.N;
  std::vector<double> a, b;
  for (int s1 = 0; s1 < cb.NSh; ++s1)
    for (int s2 = 0; s2 < cb.NSh; ++s2)
      for (int s3 = 0; s3 < cb.NSh; ++s3)
        for (int s4 = 0; s4 < cb.NSh; ++s4) {
          const double* res = e.two(s1, s2, s3, s4);
          int c1 = cb.NC[s1], c2 = cb.NC[s2], c3 = cb.NC[s3], c4 = cb.NC[s4];
          int f1 = cb.NF[s1], f2 = cb.NF[s2], f3 = cb.NF[s3], f4 = cb.NF[s4];
          a.assign(static_cast<size_t>(c1) * c2 * c3 * c4, 0.0);
          if (res != nullptr) std::copy(res, res + a.size(), a.begin());
          // index 4 (fastest), then 3, 2, 1
          b.resize(static_cast<size_t>(c1) * c2 * c3 * f4);
          tr1(1, c4, f4, c1 * c2 * c3, cb.Cv[s4].data(), a.data(), b.data());
          a.resize(static_cast<size_t>(c1) * c2 * f3 * f4);
          tr1(f4, c3, f3, c1 * c2, cb.Cv[s3].data(), b.data(), a.data());
          b.resize(static_cast<size_t>(c1) * f2 * f3 * f4);
          tr1(f3 * f4, c2, f2, c1, cb.Cv[s2].data(), a.data(), b.data());
          a.resize(static_cast<size_t>(f1) * f2 * f3 * f4);
          tr1(f2 * f3 * f4, c1, f1, 1, cb.Cv[s1].data(), b.data(), a.data());
          const double* v = a.data();
          for (int i = 0; i < f1; ++i)
            for (int j = 0; j < f2; ++j)
              for (int k = 0; k < f3; ++k)
                for (int l = 0; l < f4; ++l)
                  ERI[(((cb.Off[s1] + i) * n + cb.Off[s2] + j) * n + cb.Off[s3] + k) * n + cb.Off[s4] + l] = *v++;
        }
}

}  // namespace mrv
